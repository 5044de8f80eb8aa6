// View source on the real engine: the current page's own address is fetched
// again into c:\qvtemp.txt and the text viewer is started on that file; a
// message says so first when nothing came.
#include <QComboBox>
#include <QFileInfo>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "app/globals.h"
#include "browser_window/handlers.h"
#include "platform/network.h"
#include "platform/qt/widgets/elements.h"
#include "platform/testing.h"
#include "platform/windows.h"
#include "support/files.h"
#include "support/local_server.h"
#include "support/test_support.h"

namespace {

const QString kTitle = QStringLiteral("源文件测试");

// Chinese UTF-8, CR LF line ends and a marker that no other page holds.
const QByteArray kPage = QStringLiteral(
                             "<!doctype html>\r\n<html><head><meta charset=\"utf-8\">"
                             "<title>源文件测试</title></head>\r\n"
                             "<body><p>Zephyrine-源码-标记 ✓</p></body></html>\r\n")
                             .toUtf8();
const QByteArray kOtherPage = "<html><head><title>other</title></head><body>other page</body></html>";

class ViewSource : public WebWindowTest {
protected:
    void SetUp() override
    {
        WebWindowTest::SetUp();
        server_.addPage(QStringLiteral("/page.html"), kPage);
        server_.addPage(QStringLiteral("/other.html"), kOtherPage);
        testing_hooks::setMessageBoxResponder([this](const std::string& text, int, const std::string& title) {
            messages_.push_back(title + "|" + text);
            return kAnswerOk;
        });
        startProgram();
    }
    void TearDown() override
    {
        qunsetenv("MORVANE_DOWNLOAD_TIMEOUT_MS");
        WebWindowTest::TearDown();
    }

    // Opens the address in a new tab and waits until it has loaded (and shows
    // the title, unless that is null).
    bool openPage(const QString& address, const QString& title = {})
    {
        OpenInNewTab(address.toStdString());
        QWebEngineView* view = currentView();
        if (!view)
            return false;
        QSignalSpy loaded(view->page(), &QWebEnginePage::loadFinished);
        return waitFor([&] { return !loaded.isEmpty() && (title.isNull() || view->title() == title); }, kSlow);
    }
    bool openTestPage() { return openPage(server_.url(QStringLiteral("/page.html")), kTitle); }

    QString tempFile() const { return dataDir() + QStringLiteral("/morvane/drive-c/qvtemp.txt"); }
    void writeTempFile(const QByteArray& bytes) const { writeFile(tempFile(), bytes); }

    // A stand-in viewer that notes each start's arguments in a log and keeps
    // a copy of the file as it found it.
    void addViewer()
    {
        writeScript(programDir() + QStringLiteral("/morvane-notepad"),
                    "cat \"$1\" > \"$0.seen.tmp\"; mv \"$0.seen.tmp\" \"$0.seen\"\n"
                    "printf '%s\\n' \"$*\" >> \"$0.log\"\n");
    }
    QStringList viewerStarts() const
    {
        QFile file(programDir() + QStringLiteral("/morvane-notepad.log"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool waitForViewerStarts(int count)
    {
        return waitFor([&] { return viewerStarts().size() >= count; }, kSlow);
    }
    QByteArray viewerSaw() const { return readFile(programDir() + QStringLiteral("/morvane-notepad.seen")); }

    LocalServer server_;
    // Each message box shown, as its title, "|" and its text.
    std::vector<std::string> messages_;
};

const std::vector<std::string> kNothingCame = {"|没有取得网页源文件。"};

}  // namespace

TEST_F(ViewSource, FetchesThePagesOwnAddressNotTheAddressBox)
{
    addViewer();
    ASSERT_TRUE(openTestPage());
    control<QComboBox>("地址")->setEditText(server_.url(QStringLiteral("/other.html")));
    const int fetchesBefore = server_.count(QStringLiteral("/page.html"));

    OnMenuViewSource();
    EXPECT_EQ(readFile(tempFile()), kPage);
    EXPECT_EQ(server_.count(QStringLiteral("/page.html")), fetchesBefore + 1);
    EXPECT_EQ(server_.count(QStringLiteral("/other.html")), 0);
    ASSERT_TRUE(waitForViewerStarts(1));
    EXPECT_EQ(viewerStarts(), QStringList{tempFile()});
    EXPECT_EQ(viewerSaw(), kPage);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(ViewSource, EachTimeOverwritesTheFileAndStartsAViewer)
{
    addViewer();
    ASSERT_TRUE(openTestPage());
    OnMenuViewSource();
    EXPECT_EQ(readFile(tempFile()), kPage);

    // Shorter than the first, so that left-over bytes would show.
    const QByteArray changed = "<p>第二次</p>\r\n";
    server_.addPage(QStringLiteral("/page.html"), changed);
    OnMenuViewSource();
    EXPECT_EQ(readFile(tempFile()), changed);
    ASSERT_TRUE(waitForViewerStarts(2));
    EXPECT_EQ(viewerStarts(), (QStringList{tempFile(), tempFile()}));
}

TEST_F(ViewSource, SilentServerGivesAnEmptyFileAfterTheTimeOut)
{
    qputenv("MORVANE_DOWNLOAD_TIMEOUT_MS", "1500");
    addViewer();
    ASSERT_TRUE(openTestPage());
    writeTempFile("old content");
    server_.addSilentPath(QStringLiteral("/page.html"));
    const int fetchesBefore = server_.count(QStringLiteral("/page.html"));

    OnMenuViewSource();
    EXPECT_EQ(server_.count(QStringLiteral("/page.html")), fetchesBefore + 1);
    EXPECT_TRUE(QFileInfo(tempFile()).isFile());
    EXPECT_EQ(readFile(tempFile()), QByteArray());
    EXPECT_EQ(messages_, kNothingCame);
    ASSERT_TRUE(waitForViewerStarts(1));
    EXPECT_EQ(viewerStarts(), QStringList{tempFile()});
}

TEST_F(ViewSource, APageLargerThanTheLimitGivesItsFirstBytesAndSaysSo)
{
    addViewer();
    ASSERT_TRUE(openTestPage());
    const QByteArray larger = kPage.repeated(qsizetype(kDownloadLimit) / kPage.size() + 2);
    server_.addPage(QStringLiteral("/page.html"), larger);

    OnMenuViewSource();
    EXPECT_TRUE(readFile(tempFile()) == larger.left(qsizetype(kDownloadLimit)));
    EXPECT_EQ(messages_, std::vector<std::string>{"|网页源文件超过 32 MB，只取得了前 32 MB。"});
    ASSERT_TRUE(waitForViewerStarts(1));
}

TEST_F(ViewSource, BlankPageGivesAnEmptyFile)
{
    addViewer();
    ASSERT_TRUE(openPage(QStringLiteral("about:blank")));
    ASSERT_EQ(currentView()->url().toString(), "about:blank");
    writeTempFile("old content");

    OnMenuViewSource();
    EXPECT_EQ(readFile(tempFile()), QByteArray());
    EXPECT_EQ(messages_, kNothingCame);
    ASSERT_TRUE(waitForViewerStarts(1));
}

TEST_F(ViewSource, ALinkInPlaceOfTheFileIsReplacedNotFollowed)
{
    addViewer();
    const QString victim = dataDir() + QStringLiteral("/elsewhere.txt");
    writeFile(victim, "must stay");
    QDir().mkpath(QFileInfo(tempFile()).absolutePath());
    ASSERT_TRUE(QFile::link(victim, tempFile()));
    ASSERT_TRUE(openTestPage());

    OnMenuViewSource();
    EXPECT_EQ(readFile(victim), "must stay");
    EXPECT_FALSE(QFileInfo(tempFile()).isSymLink());
    EXPECT_EQ(readFile(tempFile()), kPage);
    ASSERT_TRUE(waitForViewerStarts(1));
}

TEST_F(ViewSource, WithoutAViewerTheFileIsStillWritten)
{
    ASSERT_TRUE(openTestPage());
    OnMenuViewSource();
    EXPECT_EQ(readFile(tempFile()), kPage);
    // The window goes on working.
    OnMenuViewSource();
    EXPECT_EQ(readFile(tempFile()), kPage);
    EXPECT_EQ(browsers.size(), 2u);
    EXPECT_TRUE(window_->isVisible());
}
