// The default-browser setting: the start-up check of the settings file, the
// question, and the registry writes of both directions.
#include <QAction>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "app/globals.h"
#include "browser_window/handlers.h"
#include "favourites/handlers.h"
#include "platform/files.h"
#include "platform/qt/system/paths.h"
#include "platform/registry.h"
#include "platform/testing.h"
#include "platform/windows.h"
#include "resources/main_window.h"
#include "support/files.h"
#include "support/test_support.h"

namespace {

struct Write {
    int root;
    std::string path, text;
    bool operator==(const Write&) const = default;
};

class DefaultBrowser : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        testing_hooks::setRegistryWriteObserver([this](int root, const std::string& path, const std::string& text) {
            writes.push_back({root, path, text});
        });
        placeProgram(programDir());
        testing_hooks::setMessageBoxResponder([this](const std::string& text, int style, const std::string& title) {
            asked.push_back(text + "|" + std::to_string(style) + "|" + title);
            // The main window is still hidden while the question waits.
            if (style == kMessageBoxYesNo) {
                EXPECT_EQ(ReadNumber(MainWindow, Property::Visible), 0);
            }
            return answer;
        });
    }
    void TearDown() override
    {
        testing_hooks::setRegistryWriteObserver({});
        MainWindowTest::TearDown();
    }
    bool checked() const { return control<QAction>("SetDefaultBrowserItem")->isChecked(); }
    QByteArray setupFile() const
    {
        QFile file(programDir() + QStringLiteral("/setup.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    std::string command() const { return (programDir() + "\\").toStdString() + ProgramFileName() + " %1"; }
    std::vector<Write> takeRoleWrites() const
    {
        std::vector<Write> expected;
        for (const char* name : {"htmlfile", "HTTP", "https", "InternetShortcut", "mhtmlfile"}) {
            expected.push_back({1, std::string(name) + "\\shell\\", "e"});
            expected.push_back({1, std::string(name) + "\\shell\\e\\command\\", command()});
        }
        return expected;
    }

    // An executable where the registered command names the program, so that
    // the desktop follows the registry; it notes how it was started.
    QString placeProgram(const QString& folder) const
    {
        return writeScript(folder + "/" + QString::fromStdString(ProgramFileName()),
                           "printf '%s\\n' \"$0 $*\" >\"$0.started\"\n");
    }
    QString mimeApps() const { return configDir() + QStringLiteral("/mimeapps.list"); }
    QString desktopEntry() const { return dataDir() + QStringLiteral("/applications/morvane.desktop"); }

    std::vector<Write> writes;
    std::vector<std::string> asked;
    int answer = 6;
};

}  // namespace

TEST_F(DefaultBrowser, StartUpReadsTheSettingsFileWithoutAskingOrWriting)
{
    const struct {
        QByteArray content;
        bool mark;
    } cases[] = {
        {"[setup]\r\nyes\r\n", true},
        {"[setup]\r\nno\r\n", false},
        {"[setup]\r\nyes", true},
        {"[setup]\r\nYes\r\n", false},
        {"[setup]\r\n yes\r\n", false},
        {"[setup]\r\nyes \r\n", false},
        {"[setup]\nyes\n", false},
        {"anything before it[setup]\r\nyes\r\n", true},
        {"[setup]\r\nno\r\n[setup]\r\nyes\r\n", false},
        {"[setup]\r\nyes[setup]\r\nno\r\n", true},
        {"", false},
        {"[setup]\r\n", false},
        {QByteArray("\xff\xfe\x00garbage", 10), false},
    };
    for (const auto& c : cases) {
        startProgram(c.content);
        EXPECT_EQ(checked(), c.mark) << c.content.toStdString();
        EXPECT_TRUE(asked.empty());
        EXPECT_TRUE(writes.empty());
        testing_hooks::resetWindows();
    }
}

TEST_F(DefaultBrowser, NoFileAndYesTakesTheRole)
{
    answer = kAnswerYes;
    startProgram(std::nullopt);
    EXPECT_EQ(asked, std::vector<std::string>{"确定将Morvane浏览器设置为默认浏览器吗？|4|友情提示："});
    EXPECT_EQ(writes, takeRoleWrites());
    EXPECT_EQ(setupFile(), QByteArray("[setup]\r\nyes\r\n"));
    EXPECT_TRUE(checked());
    EXPECT_EQ(setupFileText, "");
}

TEST_F(DefaultBrowser, NoFileAndNoWritesNothingAndAsksAgain)
{
    answer = kAnswerNo;
    startProgram(std::nullopt);
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(setupFile(), QByteArray("<none>"));
    EXPECT_FALSE(checked());
    testing_hooks::resetWindows();
    startProgram(std::nullopt);
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(DefaultBrowser, TwoClicksTakeTheRoleAndGiveItBack)
{
    startProgram();
    control<QAction>("SetDefaultBrowserItem")->trigger();
    EXPECT_TRUE(checked());
    EXPECT_EQ(setupFile(), QByteArray("[setup]\r\nyes\r\n"));
    control<QAction>("SetDefaultBrowserItem")->trigger();
    EXPECT_FALSE(checked());
    EXPECT_EQ(setupFile(), QByteArray("[setup]\r\nno\r\n"));

    std::vector<Write> expected = takeRoleWrites();
    for (const char* name : {"htmlfile", "HTTP", "https", "InternetShortcut", "mhtmlfile"})
        expected.push_back({1, std::string(name) + "\\shell\\", "open"});
    EXPECT_EQ(writes, expected);
    for (const char* name : {"htmlfile", "HTTP", "https", "InternetShortcut", "mhtmlfile"}) {
        EXPECT_EQ(ReadRegistryText(1, std::string(name) + "\\shell\\"), "open");
        EXPECT_EQ(ReadRegistryText(1, std::string(name) + "\\shell\\e\\command\\"), command());
    }
}

const std::string kNotStored = "默认浏览器的设置无法保存，刚才的更改没有生效。|0|错误";

TEST_F(DefaultBrowser, UnwritableFoldersReportTheSettingAsNotStored)
{
    // A file where the folders should be makes every write fail, also as root.
    QFile::remove(programDir() + QStringLiteral("/setup.ini"));
    QDir(programDir()).removeRecursively();
    QFile(programDir()).open(QIODevice::WriteOnly);
    QFile(configDir()).open(QIODevice::WriteOnly);
    answer = kAnswerYes;
    startProgram(std::nullopt);
    EXPECT_FALSE(checked());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], kNotStored);
    EXPECT_EQ(readFile(programDir()), "");  // no "yes" anywhere
}

TEST_F(DefaultBrowser, FailedRegistryOrSettingsWriteLeavesNoMarkAndNoYes)
{
    const struct {
        const char* what;
        QString blocked;  // a folder made where this file should be
    } cases[] = {
        {"classes root", configDir() + QStringLiteral("/morvane/HKEY_CLASSES_ROOT.reg")},
        {"settings file", programDir() + QStringLiteral("/setup.ini")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startProgram();
        QFile::remove(c.blocked);
        ASSERT_TRUE(QDir().mkpath(c.blocked + QStringLiteral("/x")));
        asked.clear();
        control<QAction>("SetDefaultBrowserItem")->trigger();
        EXPECT_FALSE(checked());
        EXPECT_EQ(asked, std::vector<std::string>{kNotStored});
        EXPECT_NE(readFile(programDir() + QStringLiteral("/setup.ini")), "[setup]\r\nyes\r\n");
        // Whatever had been stored goes back to the system's own verb.
        EXPECT_NE(ReadRegistryText(kClassesRoot, "htmlfile\\shell\\"), "e");
        QDir(c.blocked).removeRecursively();
        testing_hooks::resetWindows();
    }
}

TEST_F(DefaultBrowser, ProgramDirectoryWithBlanksIsWrittenUnquoted)
{
    const QString blanks = programDir() + QStringLiteral("/my browser dir");
    placeProgram(blanks);
    testing_hooks::setProgramDirectory(blanks.toStdString());
    startProgram(std::nullopt);  // the settings file is looked for in the new folder
    control<QAction>("SetDefaultBrowserItem")->trigger();
    const std::string expected = blanks.toStdString() + "\\" + ProgramFileName() + " %1";
    ASSERT_EQ(writes.size(), 10u);
    for (std::size_t i = 1; i < writes.size(); i += 2)
        EXPECT_EQ(writes[i].text, expected);
    QFile written(blanks + QStringLiteral("/setup.ini"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("[setup]\r\nyes\r\n"));
}

constexpr const char* kWebTypes[] = {"text/html", "x-scheme-handler/http", "x-scheme-handler/https",
                                     "application/x-mswinurl", "application/x-mimearchive"};
const QByteArray kOtherDefault = "[Default Applications]\nx-scheme-handler/http=other.desktop;\n";

TEST_F(DefaultBrowser, ADesktopThatCannotFollowLeavesNoMarkAndEverythingAsItWas)
{
    enum Block { kFile, kFolder, kGone };
    const QString program = programDir() + "/" + QString::fromStdString(ProgramFileName());
    const struct {
        const char* what;
        QString blocked;
        Block block;  // a file or a folder made there, or the file taken away
    } cases[] = {
        {"applications a regular file", dataDir() + QStringLiteral("/applications"), kFile},
        {"mimeapps.list a folder", mimeApps(), kFolder},
        {"no note of the earlier defaults", configDir() + QStringLiteral("/morvane/default-apps-before.txt"), kFolder},
        {"no program where the command names it", program, kGone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.blocked != mimeApps())
            writeFile(mimeApps(), kOtherDefault);
        if (c.block == kFolder)
            ASSERT_TRUE(QDir().mkpath(c.blocked + QStringLiteral("/x")));
        else if (c.block == kFile)
            writeFile(c.blocked, "a file");
        else
            QFile::remove(c.blocked);
        startProgram();
        asked.clear();
        control<QAction>("SetDefaultBrowserItem")->trigger();
        EXPECT_FALSE(checked());
        EXPECT_EQ(asked, std::vector<std::string>{kNotStored});
        EXPECT_EQ(setupFile(), QByteArray("[setup]\r\nno\r\n"));
        for (const char* name : {"htmlfile", "HTTP", "https", "InternetShortcut", "mhtmlfile"})
            EXPECT_EQ(ReadRegistryText(kClassesRoot, std::string(name) + "\\shell\\"), "open") << name;
        EXPECT_FALSE(QFileInfo(desktopEntry()).isFile());
        if (c.blocked != mimeApps()) {
            EXPECT_EQ(readFile(mimeApps()), kOtherDefault);
        }
        QFileInfo(c.blocked).isDir() ? QDir(c.blocked).removeRecursively() : QFile::remove(c.blocked);
        QFile::remove(mimeApps());
        placeProgram(programDir());
        testing_hooks::resetWindows();
    }
}

TEST_F(DefaultBrowser, AGiveBackThatCannotBeStoredKeepsTheRole)
{
    writeFile(mimeApps(), kOtherDefault);
    startProgram();
    control<QAction>("SetDefaultBrowserItem")->trigger();
    ASSERT_TRUE(checked());
    const QByteArray taken = readFile(mimeApps());
    ASSERT_TRUE(taken.contains("x-scheme-handler/http=morvane.desktop;"));

    QFile::remove(programDir() + QStringLiteral("/setup.ini"));
    ASSERT_TRUE(QDir().mkpath(programDir() + QStringLiteral("/setup.ini/x")));
    asked.clear();
    control<QAction>("SetDefaultBrowserItem")->trigger();
    EXPECT_TRUE(checked());
    EXPECT_EQ(asked, std::vector<std::string>{kNotStored});
    EXPECT_EQ(readFile(mimeApps()), taken);
    EXPECT_TRUE(QFileInfo(desktopEntry()).isFile());
    EXPECT_EQ(ReadRegistryText(kClassesRoot, "mhtmlfile\\shell\\"), "e");
}

TEST_F(DefaultBrowser, AProgramFolderWithABackslashIsAFolderLikeAnyOther)
{
    const QString folder = programDir() + QStringLiteral("/my\\browser");
    const QString program = placeProgram(folder);
    testing_hooks::setProgramDirectory(folder.toStdString());
    answer = kAnswerYes;
    startProgram(std::nullopt);
    ASSERT_EQ(asked.size(), 1u);  // the question, and no message after it
    EXPECT_TRUE(checked());

    // Its files stay in it, and nothing goes to a folder "my" beside it.
    OnMenuMyFavourites();  // the favourites window reads both tables
    EXPECT_EQ(readFile(folder + QStringLiteral("/setup.ini")), "[setup]\r\nyes\r\n");
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/sc.edb")).isFile());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/ml.edb")).isFile());
    EXPECT_FALSE(QFileInfo::exists(programDir() + QStringLiteral("/my")));
    EXPECT_EQ(writes[1].text, folder.toStdString() + "\\" + ProgramFileName() + " %1");

    for (const char* type : kWebTypes)
        EXPECT_TRUE(readFile(mimeApps()).contains(QByteArray(type) + "=morvane.desktop;")) << type;
    if (const auto answer = xdgMimeDefault("x-scheme-handler/http")) {
        EXPECT_EQ(*answer, "morvane.desktop");
    }
    // The desktop starts the program there with the address.
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    ASSERT_FALSE(gio.isEmpty()) << "gio (libglib2.0-bin) is not installed";
    QProcess launch;
    launch.start(gio, {QStringLiteral("launch"), desktopEntry(), QStringLiteral("http://127.0.0.1:9/a b")});
    ASSERT_TRUE(launch.waitForFinished(30000));
    EXPECT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().toStdString();
    const QString started = program + QStringLiteral(".started");
    for (int i = 0; i < 300 && !readFile(started).endsWith('\n'); ++i)
        QThread::msleep(100);
    EXPECT_EQ(readFile(started), (program + QStringLiteral(" http://127.0.0.1:9/a b\n")).toUtf8());
}
