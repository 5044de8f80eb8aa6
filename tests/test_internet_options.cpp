// The Internet options panel's window: the home page it reads from and writes
// to the registry store, and the confirmed request to delete browsing data.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "options_dialog.h"
#include "platform/registry.h"
#include "platform/testing.h"
#include "support/test_support.h"

namespace {

constexpr char kStartPage[] = "Software\\Microsoft\\Internet Explorer\\Main\\Start Page";

class InternetOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(QStringLiteral("data"))));
        testing_hooks::setRegistryWriteObserver([this](int, const std::string& path, const std::string& text) {
            writes << QString::fromStdString(path + "=" + text);
        });
    }
    void TearDown() override { testing_hooks::setRegistryWriteObserver({}); }

    static std::string startPage() { return ReadRegistryText(kCurrentUser, kStartPage).value_or("<none>"); }
    static QLineEdit* homePageBox(const OptionsDialog& dialog) { return dialog.findChild<QLineEdit*>(); }
    static QPushButton* button(const QWidget& parent, const QString& text)
    {
        for (QPushButton* b : parent.findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    // Clicks the button of the next message box to come up (with no text,
    // just closes it); the box is modal, so the click comes from its own loop.
    void answerNextMessageBox(const QString& buttonText = {})
    {
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, buttonText] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll->deleteLater();
            poll->stop();
            messageBoxTexts << box->text();
            if (buttonText.isEmpty())
                box->accept();
            else if (QPushButton* b = button(*box, buttonText))
                b->click();
            else
                box->reject();
        });
        poll->start(20);
    }

    QStringList writes;
    QStringList messageBoxTexts;

private:
    QTemporaryDir home_;
};

}  // namespace

TEST_F(InternetOptions, ShowsTheStartPageAndOkWritesTheNewOne)
{
    ASSERT_TRUE(WriteRegistryText(kCurrentUser, kStartPage, "http://127.0.0.1:9/旧 主页.html"));
    writes.clear();
    OptionsDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Internet 选项");
    ASSERT_NE(homePageBox(dialog), nullptr);
    EXPECT_EQ(homePageBox(dialog)->text(), "http://127.0.0.1:9/旧 主页.html");

    homePageBox(dialog)->setText("  http://127.0.0.1:9/新主页.html ");
    button(dialog, "确定")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(startPage(), "http://127.0.0.1:9/新主页.html");
    EXPECT_EQ(writes.size(), 1);
    EXPECT_FALSE(dialog.browsingDataToBeCleared());
}

TEST_F(InternetOptions, CancelOrAnUnchangedPageWritesNothing)
{
    ASSERT_TRUE(WriteRegistryText(kCurrentUser, kStartPage, "http://127.0.0.1:9/a.html"));
    writes.clear();
    {
        OptionsDialog dialog;
        dialog.show();
        homePageBox(dialog)->setText("http://127.0.0.1:9/changed.html");
        button(dialog, "取消")->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    {
        OptionsDialog dialog;
        dialog.show();
        button(dialog, "确定")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(writes.isEmpty()) << writes.join("; ").toStdString();
    EXPECT_EQ(startPage(), "http://127.0.0.1:9/a.html");
}

TEST_F(InternetOptions, BlankPageAndApplyWriteBeforeTheWindowCloses)
{
    OptionsDialog dialog;
    dialog.show();
    EXPECT_EQ(homePageBox(dialog)->text(), "");  // no store yet
    button(dialog, "使用空白页(&B)")->click();
    EXPECT_EQ(homePageBox(dialog)->text(), "about:blank");
    button(dialog, "应用(&A)")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(startPage(), "about:blank");
    // What was applied stays when the window is then cancelled.
    button(dialog, "取消")->click();
    EXPECT_EQ(startPage(), "about:blank");
    EXPECT_EQ(writes.size(), 1);
}

TEST_F(InternetOptions, DeletingHistoryNeedsConfirmation)
{
    const struct {
        const char* answer;
        bool cleared;
    } cases[] = {{"取消", false}, {"删除(&D)", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        messageBoxTexts.clear();
        OptionsDialog dialog;
        dialog.show();
        answerNextMessageBox(QString::fromUtf8(c.answer));
        button(dialog, "删除(&D)...")->click();
        ASSERT_EQ(messageBoxTexts.size(), 1);
        EXPECT_TRUE(messageBoxTexts.first().contains("Cookie"));
        // It names each button where it is: 删除 on itself, 确定 on the panel.
        EXPECT_TRUE(messageBoxTexts.first().contains("单击“删除”")) << messageBoxTexts.first().toStdString();
        EXPECT_TRUE(messageBoxTexts.first().contains("“Internet 选项”的“确定”"));
        EXPECT_EQ(dialog.browsingDataToBeCleared(), c.cleared);
        EXPECT_TRUE(dialog.isVisible());  // the browser clears only after OK
    }
    EXPECT_TRUE(writes.isEmpty());
}

TEST_F(InternetOptions, UnwritableStoreKeepsTheWindowOpen)
{
    // A file where the config folder should be: nothing can be read or written.
    QFile blocker(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/morvane"));
    ASSERT_TRUE(QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    OptionsDialog dialog;
    dialog.show();
    EXPECT_EQ(homePageBox(dialog)->text(), "");
    homePageBox(dialog)->setText("http://127.0.0.1:9/new.html");
    answerNextMessageBox();
    button(dialog, "确定")->click();
    EXPECT_EQ(messageBoxTexts, QStringList{"无法保存主页。"});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}
