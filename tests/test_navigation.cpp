// Navigation from the address box, the go button and the toolbar, and the
// displays that follow the browsers' events.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include "app/globals.h"
#include "browser_window/handlers.h"
#include "platform/combo_box.h"
#include "platform/qt/widgets/controls.h"
#include "platform/qt/web/web_engine_browser.h"
#include "platform/testing.h"
#include "resources/main_window.h"
#include "support/test_support.h"

namespace {

// Each test starts the program and then empties engine 0's recorded calls, so calls made during
// startup never show up in a test's expectations about what the test itself caused.
class Navigation : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        startProgram();
        engine(0)->calls.clear();
    }
    // The address combo box, looked up by its object name "地址"; typing, Enter and the popup in
    // these tests all go through it.
    QComboBox* box() const { return control<QComboBox>("地址"); }
    void type(const QString& text)
    {
        // Clearing first makes each case start from an empty line, so text from the previous case
        // cannot run into the next one.
        box()->lineEdit()->clear();
        // Key clicks carry only Latin text; the rest is typed as an input method would.
        bool latin = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
        // For example, "example.com" is entirely below code point 128 and goes through keyClicks,
        // while "中文地址" is inserted directly. An empty QString passes all_of with nothing to check
        // and types nothing.
        if (latin)
            QTest::keyClicks(box()->lineEdit(), text);
        else
            box()->lineEdit()->insert(text);
    }
    // The status bar named "状态条1"; tests read pane 0 for the status text and pane 2 for load
    // progress.
    StatusBar* statusBar() const { return control<StatusBar>("状态条1"); }

    // Answers every message box with OK and keeps what it said; the action
    // runs while the box is up.
    void answerMessages(std::function<void()> whileShown = {})
    {
        // The lambda holds this and its own copy of whileShown, so it keeps working after
        // answerMessages returns. Style and title are checked on every box, so a box with other
        // buttons or with a title fails the test.
        testing_hooks::setMessageBoxResponder(
            [this, whileShown](const std::string& text, int style, const std::string& title) {
                messages.push_back(text);
                EXPECT_EQ(style, kMessageBoxOk);
                EXPECT_EQ(title, "");
                // The action runs before kAnswerOk is returned, so the caller is still inside its
                // message box when the action fires.
                if (whileShown)
                    whileShown();
                return kAnswerOk;
            });
    }
    // Texts of every answered box, in order; tests clear it between cases because it accumulates.
    std::vector<std::string> messages;
};

// The three ways of submitting typed text: the Return key, a left click on "超级按钮2" and a right
// click on it. Trace messages print them as 0, 1 and 2.
enum class Road { Enter, GoButton, GoButtonRight };

}  // namespace

// The window system gives keys to the box, the focus widget, which hands them
// to its line edit; a key sent to the line edit itself must act the same.
TEST_F(Navigation, EnterSendsTheTextUnchangedWhereverTheKeyArrives)
{
    // The static_casts give the initializer list a single element type, QWidget*.
    for (QWidget* target : {static_cast<QWidget*>(box()), static_cast<QWidget*>(box()->lineEdit())}) {
        // The blanks around the first address must survive untrimmed, and the empty string must
        // still produce "navigate:" with nothing after it.
        for (const QString& text : {QStringLiteral("  http://127.0.0.1/a  "), QStringLiteral("example.com"),
                                    QStringLiteral("中文地址"), QString()}) {
            engine(0)->calls.clear();
            type(text);
            QTest::keyClick(target, Qt::Key_Return);
            EXPECT_EQ(engine(0)->calls, QStringList{"navigate:" + text}) << target->metaObject()->className();
            EXPECT_EQ(box()->currentText(), text);
            EXPECT_EQ(box()->count(), 0);  // typed addresses are never remembered
        }
        engine(0)->calls.clear();
        // The last case in the loop above typed an empty QString, so keypad Enter is expected to
        // submit an empty address.
        QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(engine(0)->calls, QStringList{"navigate:"}) << target->metaObject()->className();
    }
}

// Text that gives no page is answered where it was typed: the page is left
// alone, no tab opens, and the text is back in the box, selected, also when
// a title event reset the box while the message was up.
TEST_F(Navigation, TypedTextThatLoadsNoPageIsAnsweredAndStaysToBeCorrected)
{
    // Each reason is appended after the quoted typed text, so the expected message is the prefix,
    // then the text exactly as typed, then the reason.
    const std::string noAddress = "：这不是网址，也不是存在的文件。";
    const std::string debug = "：这是让浏览器崩溃或停止响应的调试地址。";
    // Blank text, "..", and text with a space in it give no address. The two debug addresses are
    // refused even when written with surrounding blanks, capitals and a trailing slash.
    const struct {
        QString typed;
        std::string why;
    } cases[] = {
        {"python tutorial", noAddress}, {"   ", noAddress},           {"..", noAddress},
        {"中文 地址", noAddress},       {"chrome://gpucrash", debug}, {" About:Kill/ ", debug},
    };
    answerMessages([this] { engine(0)->finishLoad("http://x/page", "页"); });
    for (Road road : {Road::Enter, Road::GoButton, Road::GoButtonRight}) {
        for (const auto& c : cases) {
            // The trace joins the typed text with the road's number, so a failure shows which pair
            // of case and road broke.
            SCOPED_TRACE(c.typed.toStdString() + " by road " + std::to_string(int(road)));
            messages.clear();
            engine(0)->calls.clear();
            type(c.typed);
            if (road == Road::Enter)
                QTest::keyClick(box(), Qt::Key_Return);
            else
                QTest::mouseClick(control("超级按钮2"), road == Road::GoButton ? Qt::LeftButton : Qt::RightButton);
            EXPECT_EQ(messages, std::vector<std::string>{"无法打开“" + c.typed.toStdString() + "”" + c.why});
            EXPECT_TRUE(engine(0)->calls.isEmpty());
            // The count staying at one shows that even a right click, which opens a tab for a real
            // address, opens none here.
            EXPECT_EQ(browsers.size(), 1u);
            EXPECT_EQ(box()->currentText(), c.typed);
            // All of the typed text is expected to be selected, so the next keystrokes replace it.
            EXPECT_EQ(box()->lineEdit()->selectedText(), c.typed);
        }
    }
}

// Whatever the address rule takes as an address still goes to the browser,
// a word that may be a host and the empty text included.
TEST_F(Navigation, TextTakenAsAnAddressStillNavigates)
{
    // No action runs while a box is up; any box that does appear is still recorded, so the final
    // check that messages is empty catches it.
    answerMessages();
    // None of these is refused: two words that could be host names, the empty text, an engine page
    // that is not a debug address, and an http host that only shares a debug name.
    for (const QString& text : {QStringLiteral("python"), QStringLiteral("no-such-host.invalid"), QString(),
                                QStringLiteral("chrome://version"), QStringLiteral("http://crash/")}) {
        engine(0)->calls.clear();
        type(text);
        QTest::keyClick(box(), Qt::Key_Return);
        EXPECT_EQ(engine(0)->calls, QStringList{"navigate:" + text});
    }
    // Empty text submitted by a right click still opens a second tab, and that tab's engine gets
    // "navigate:" with nothing after it.
    type(QString());
    QTest::mouseClick(control("超级按钮2"), Qt::RightButton);
    ASSERT_EQ(browsers.size(), 2u);
    EXPECT_EQ(engine(1)->calls, QStringList{"navigate:"});
    EXPECT_TRUE(messages.empty());
}

// The engine's debug addresses, however written; its other pages and
// addresses that only look alike are no debug addresses.
TEST(DebugAddresses, AreRefusedHoweverWrittenAndOnlyThey)
{
    // Every listed debug name is refused under both schemes. The same names are also refused when
    // disguised with capitals, a trailing slash, a query or fragment, one or three slashes,
    // surrounding blanks, a percent escape, an extra path, or a view-source: prefix.
    const char* refused[] = {"chrome://crash",
                             "chrome://kill",
                             "chrome://hang",
                             "chrome://shorthang",
                             "chrome://gpucrash",
                             "chrome://gpuhang",
                             "chrome://gpuclean",
                             "chrome://memory-exhaust",
                             "chrome://inducebrowsercrashforrealz",
                             "chrome://crashdump",
                             "chrome://quit",
                             "chrome://restart",
                             "chrome://uithreadhang",
                             "about:crash",
                             "about:gpucrash",
                             "about:inducebrowsercrashforrealz",
                             "CHROME://GpuCrash",
                             "chrome://crash/",
                             "chrome://kill?now",
                             "chrome://hang/?x#y",
                             "chrome:crash",
                             "chrome:///gpucrash",
                             "about://kill",
                             "  chrome://crash  ",
                             "chrome://%63rash",
                             "chrome://crash/rust",
                             "view-source:chrome://crash"};
    // KindOfAddress is called on its own, without the window, which is why this is a plain TEST
    // with no fixture.
    for (const char* text : refused)
        EXPECT_EQ(KindOfAddress(text), AddressKind::Refused) << text;
    // Only exact debug names count. A longer name that starts with one, a debug address inside
    // another address's path, a debug name under another page, a bare word and the empty text all
    // count as pages.
    const char* pages[] = {"chrome://version",
                           "chrome://gpu",
                           "about:blank",
                           "http://crash/",
                           "crash",
                           "chrome://crashes",
                           "http://127.0.0.1/chrome://crash",
                           "chrome://gpu/crash",
                           ""};
    for (const char* text : pages)
        EXPECT_EQ(KindOfAddress(text), AddressKind::Page) << text;
}

// After "abc" and one Backspace the box holds "ab"; Tab and Escape must leave that text alone and
// must not navigate, whichever widget receives the keys.
TEST_F(Navigation, OtherKeysOnlyType)
{
    for (QWidget* target : {static_cast<QWidget*>(box()), static_cast<QWidget*>(box()->lineEdit())}) {
        box()->lineEdit()->clear();
        QTest::keyClicks(target, "abc");
        QTest::keyClick(target, Qt::Key_Backspace);
        QTest::keyClick(target, Qt::Key_Tab);
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_TRUE(engine(0)->calls.isEmpty()) << target->metaObject()->className();
        EXPECT_EQ(box()->currentText(), "ab") << target->metaObject()->className();
    }
}

// Clicking an entry in the popup navigates to the entry's text, not to the different text typed in
// the box before.
TEST_F(Navigation, ChoosingAnEntryNavigatesToIt)
{
    AddComboItem(地址, "http://127.0.0.1/popular");
    type("something else");
    box()->showPopup();
    QAbstractItemView* view = box()->view();
    // The click lands on the center of row 0's rectangle inside the view's viewport, which is the
    // widget that receives mouse input in the popup.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    EXPECT_EQ(engine(0)->calls, QStringList{"navigate:http://127.0.0.1/popular"});
}

// A left click navigates the current tab. A right click opens a second tab, makes it current and
// navigates it to the text still in the box, without touching engine 0.
TEST_F(Navigation, GoButtonLeftNavigatesRightOpensANewTab)
{
    type("http://127.0.0.1/go");
    QTest::mouseClick(control("超级按钮2"), Qt::LeftButton);
    EXPECT_EQ(engine(0)->calls, QStringList{"navigate:http://127.0.0.1/go"});

    engine(0)->calls.clear();
    QTest::mouseClick(control("超级按钮2"), Qt::RightButton);
    ASSERT_EQ(browsers.size(), 2u);
    EXPECT_EQ(tabBar()->currentIndex(), 1);
    EXPECT_EQ(engine(1)->calls, QStringList{"navigate:http://127.0.0.1/go"});
    EXPECT_TRUE(engine(0)->calls.isEmpty());
}

TEST_F(Navigation, ToolbarButtonsActOnTheCurrentBrowser)
{
    // A second tab is opened so that calls reaching tab 1 and not tab 0 show that the buttons act
    // on the current tab.
    OpenInNewTab("about:blank");
    // This drops the navigation to about:blank that was recorded when the tab opened.
    engine(1)->calls.clear();
    for (const char* name : {"BackButton", "ForwardButton", "StopButton", "RefreshButton", "HomeButton"})
        QTest::mouseClick(control<QToolButton>(name), Qt::LeftButton);
    EXPECT_EQ(engine(1)->calls, (QStringList{"back", "forward", "stop", "reload", "home"}));
    EXPECT_TRUE(engine(0)->calls.isEmpty());
    // Indexes outside the buttons' range are ignored, so the count stays at the five calls made by
    // the clicks.
    for (int index : {-1, 5, 100})
        OnNavToolbarButtonClick(index);
    EXPECT_EQ(engine(1)->calls.size(), 5);
}

// The bar receives each value unchanged, including -5 and 150. Pane 2 shows the value with an
// upper cap only: 100 and 150 both read "已载入 99%", while -5 shows as given.
TEST_F(Navigation, ProgressGoesToTheBarAndBelowHundredToPaneTwo)
{
    const struct {
        int value;
        const char* pane;
    } cases[] = {{-5, "已载入 -5%"}, {0, "已载入 0%"},    {37, "已载入 37%"},
                 {99, "已载入 99%"}, {100, "已载入 99%"}, {150, "已载入 99%"}};
    for (const auto& c : cases) {
        engine(0)->reportProgress(c.value);
        EXPECT_EQ(control<ProgressBar>("多功能条1")->position(), c.value);
        EXPECT_EQ(statusBar()->paneText(2), c.pane) << c.value;
    }
    // Only a finished load replaces the percentage in pane 2, with "已载入完毕".
    engine(0)->finishLoad("http://x/", "t");
    EXPECT_EQ(statusBar()->paneText(2), "已载入完毕");
}

// Pane 0 follows the status text of the current tab, which is tab 1 after OpenInNewTab.
TEST_F(Navigation, StatusPaneShowsTheCurrentTabsStatusText)
{
    OpenInNewTab("about:blank");
    engine(1)->setStatus("http://x/link");
    EXPECT_EQ(statusBar()->paneText(0), "http://x/link");
    // A background tab's event shows the current tab's text, never its own.
    engine(0)->setStatus("http://x/background");
    EXPECT_EQ(statusBar()->paneText(0), "http://x/link");
    // An empty status clears pane 0 instead of leaving the previous link shown.
    engine(1)->setStatus("");
    EXPECT_EQ(statusBar()->paneText(0), "");
}

// The tab caption is the title cut to 16 characters, the tab tip is the full title, the window
// caption is the full title plus a fixed suffix, and the box shows the loaded address.
TEST_F(Navigation, TitlesBecomeCaptionsTipsAndWindowCaption)
{
    // Exactly 16 characters, so it is kept whole; adding "g" makes 17, and the caption drops the
    // "g".
    const QString sixteen = QStringLiteral("0123456789abcdef");
    // Eighteen characters, each one UTF-16 unit, so the caption keeps sixteen characters; the
    // limit counts characters, not bytes.
    const QString chinese = QStringLiteral("中文标题一二三四五六七八九十甲乙丙丁");
    const struct {
        QString title, caption;
    } cases[] = {{"", ""}, {sixteen, sixteen}, {sixteen + "g", sixteen}, {chinese, chinese.left(16)}};
    for (const auto& c : cases) {
        engine(0)->finishLoad("http://x/page", c.title);
        EXPECT_EQ(tabBar()->tabText(0), c.caption);
        EXPECT_EQ(tabBar()->tabToolTip(0), c.title);
        EXPECT_EQ(window_->windowTitle(), c.title + " - Morvane简洁浏览器 V2.0");
        EXPECT_EQ(box()->currentText(), "http://x/page");
    }
}

TEST_F(Navigation, ATitleThatLooksLikeMarkupShowsInItsTipAsText)
{
    // Tags and an ampersand must show as literal text in the tip; the expected text is the title
    // run through convertFromPlainText.
    const QString title = QStringLiteral("<b>bold</b> & <img src=x>");
    engine(0)->finishLoad("http://x/page", title);
    // A ToolTip help event at the center of tab 0, with both the local and the global position, as
    // hovering would send; sendEvent delivers it before returning.
    QHelpEvent help(QEvent::ToolTip, tabBar()->tabRect(0).center(),
                    tabBar()->mapToGlobal(tabBar()->tabRect(0).center()));
    QCoreApplication::sendEvent(tabBar(), &help);
    EXPECT_EQ(QToolTip::text(), Qt::convertFromPlainText(title, Qt::WhiteSpaceNormal));
    // Hiding the tip keeps it from staying open into later tests.
    QToolTip::hideText();
}

// A title from background tab 0 still renames tab 0. It also resets the box to the current tab's
// address, dropping the text being typed, and leaves the window caption on the current tab.
TEST_F(Navigation, BackgroundTitleResetsTheBoxToTheCurrentPage)
{
    engine(0)->finishLoad("http://x/first", "first");
    OpenInNewTab("second");
    engine(1)->finishLoad("http://x/second", "second");
    type("being typed");
    engine(0)->setTitle("first, renamed");
    EXPECT_EQ(box()->currentText(), "http://x/second");
    EXPECT_EQ(window_->windowTitle(), "second - Morvane简洁浏览器 V2.0");
    EXPECT_EQ(tabBar()->tabText(0), "first, renamed");
}

// Typed text becomes an address: a relative name is a local file only when a
// file of that name exists where the program started.
TEST(TypedAddress, RelativeNamesAreFilesOnlyWhenAFileExists)
{
    // "example.com" is made a folder, not a file, so it is expected to stay a host name; only an
    // existing file turns a relative name into a file address.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkdir(QStringLiteral("example.com"));
    QFile page(folder.filePath(QStringLiteral("page.html")));
    // Opening for writing creates the empty file; only its existence matters here.
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    const QString before = QDir::currentPath();
    // addressFromText resolves relative names against the process's current directory, which is
    // shared by every test, so it is saved and set here.
    QDir::setCurrent(folder.path());
    const struct {
        QString typed;
        QUrl address;
    } cases[] = {
        {"example.com", QUrl("http://example.com")},
        {"page.html", QUrl::fromLocalFile(folder.filePath("page.html"))},
        {"missing.html", QUrl("http://missing.html")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(addressFromText(c.typed), c.address) << c.typed.toStdString();
    // The directory is restored before the QTemporaryDir is destroyed, so the process is not left
    // in a deleted folder.
    QDir::setCurrent(before);
}
