// Tabs and their browsers: new tabs, new-window requests, the command line,
// the window's layout, and closing and switching tabs.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <map>

#include "app/globals.h"
#include "browser_window/handlers.h"
#include "platform/qt/widgets/controls.h"
#include "platform/qt/widgets/elements.h"
#include "platform/testing.h"
#include "platform/windows.h"
#include "resources/main_window.h"
#include "support/test_support.h"
#include "support/wait.h"

namespace {

// What a tab header shows of its text: Qt draws "&&" as "&", and takes a lone
// "&" as the mark of a shortcut letter, which it does not draw.
QString shown(const QString& text)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        result += text[i];
    }
    return result;
}

// Counts the paint events of the widgets it filters.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(std::map<QObject*, int>& counts) : counts_(counts) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++counts_[watched];
        return false;
    }

private:
    std::map<QObject*, int>& counts_;
};

class Tabs : public MainWindowTest {
protected:
    QString address() const { return control<QComboBox>("地址")->currentText(); }
    QStringList captions() const
    {
        QStringList result;
        for (int i = 0; i < tabBar()->count(); ++i)
            result << tabBar()->tabText(i);
        return result;
    }
    // Indices of the tabs whose browser is visible.
    // The browsers on screen once the handler has returned to the event loop.
    std::vector<std::size_t> visible() const
    {
        QCoreApplication::sendPostedEvents();
        std::vector<std::size_t> result;
        for (std::size_t i = 0; i < browsers.size(); ++i)
            if (engine(i)->view()->isVisibleTo(control("高级选择夹1")))
                result.push_back(i);
        return result;
    }
    // Opens tabs "page1", "page2", ... and loads each so that its browser has
    // an address and a title of its own.
    void openPages(int count)
    {
        for (int i = 1; i <= count; ++i) {
            const QString name = QStringLiteral("page%1").arg(i);
            OpenInNewTab(name.toStdString());
            engine(browsers.size() - 1)->finishLoad("http://x/" + name, name);
        }
    }
    void clickTab(int index) { QTest::mouseClick(tabBar(), Qt::LeftButton, {}, tabBar()->tabRect(index).center()); }
    // Runs the action of the pop-up menu that shows next, by its caption.
    void answerPopup(const QString& caption)
    {
        QTimer::singleShot(50, [caption] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions())
                if (action->text() == caption) {
                    menu->close();
                    action->trigger();
                }
        });
    }
};

}  // namespace

TEST_F(Tabs, NewTabComesLastCurrentAndAloneVisible)
{
    startProgram();
    for (int n = 1; n <= 4; ++n) {
        const std::string text = "http://127.0.0.1/一个相当长的标签页标题超过十六个字符 " + std::to_string(n);
        OpenInNewTab(text);
        ASSERT_EQ(browsers.size(), std::size_t(n + 1));
        EXPECT_EQ(tabBar()->count(), n + 1);
        EXPECT_EQ(tabBar()->currentIndex(), n);
        EXPECT_EQ(tabBar()->tabText(n).toStdString(), text);
        EXPECT_EQ(visible(), std::vector<std::size_t>{std::size_t(n)});
        EXPECT_EQ(address().toStdString(), text);
        EXPECT_EQ(engine(std::size_t(n))->calls, QStringList{"navigate:" + QString::fromStdString(text)});
    }
}

TEST_F(Tabs, CaptionsShowAnAmpersandAsItIs)
{
    startProgram();
    OpenInNewTab("http://127.0.0.1/?a=1&b=2");
    engine(0)->setTitle("Tom & Jerry &&");
    for (const auto& [tab, text] : {std::pair{0, QStringLiteral("Tom & Jerry &&")}, std::pair{1, QStringLiteral("")}}) {
        EXPECT_EQ(shown(tabBar()->tabText(tab)), text);
        EXPECT_TRUE(QKeySequence::mnemonic(tabBar()->tabText(tab)).isEmpty()) << tab;
    }
    OpenInNewTab("a&b");
    EXPECT_EQ(shown(tabBar()->tabText(2)), "a&b");
}

TEST_F(Tabs, EmptyTextGivesAnEmptyCaptionAndAddress)
{
    startProgram();
    OpenInNewTab("");
    EXPECT_EQ(tabBar()->tabText(1), "");
    EXPECT_EQ(address(), "");
    EXPECT_EQ(engine(1)->calls, QStringList{"navigate:"});
}

// A page's reports set the tab caption and the address box; their repaints
// wait for the window's next paint, but the values read back at once and the
// widgets do paint them.
TEST_F(Tabs, CaptionAndAddressFollowAPageAndArePainted)
{
    startProgram();
    openPages(1);
    QLineEdit* edit = control<QComboBox>("地址")->lineEdit();
    std::map<QObject*, int> paints;
    PaintCounter counter(paints);
    tabBar()->installEventFilter(&counter);
    edit->installEventFilter(&counter);

    engine(1)->finishLoad("http://x/a-long-address/that-keeps-going", "标题一");
    engine(1)->setTitle("标题二");
    EXPECT_EQ(captions()[1], "标题二");
    EXPECT_EQ(address(), "http://x/a-long-address/that-keeps-going");
    EXPECT_EQ(edit->cursorPosition(), 0);
    ASSERT_TRUE(waitFor([&] { return paints[tabBar()] > 0 && paints[edit] > 0; }));
    EXPECT_TRUE(tabBar()->updatesEnabled());
    EXPECT_TRUE(edit->updatesEnabled());

    // Another change after that paint is painted in its turn.
    paints.clear();
    engine(1)->setTitle("标题三");
    EXPECT_EQ(captions()[1], "标题三");
    EXPECT_TRUE(waitFor([&] { return paints[tabBar()] > 0; }));
}

TEST_F(Tabs, HundredthTabIsMadeLikeTheFirst)
{
    startProgram();
    for (int i = 0; i < 100; ++i)
        OpenInNewTab("about:blank");
    EXPECT_EQ(browsers.size(), 101u);
    EXPECT_EQ(tabBar()->count(), 101);
    EXPECT_EQ(tabBar()->currentIndex(), 100);
    EXPECT_EQ(visible(), std::vector<std::size_t>{100});
    EXPECT_EQ(engine(100)->view()->geometry(), engine(1)->view()->geometry());
}

TEST_F(Tabs, TabsKeepTheirBrowsersWhenOpenedFromOtherTabs)
{
    startProgram();
    openPages(3);
    clickTab(1);
    OpenInNewTab("page4");
    clickTab(0);
    OpenInNewTab("page5");
    ASSERT_EQ(browsers.size(), 6u);
    EXPECT_EQ(tabBar()->currentIndex(), 5);
    for (std::size_t i = 1; i < browsers.size(); ++i)
        EXPECT_TRUE(engine(i)->calls.contains(QStringLiteral("navigate:page%1").arg(i))) << i;
}

TEST_F(Tabs, NewTabMenusOpenBlankPages)
{
    startProgram();
    control<QAction>("NewTabItem")->trigger();
    EXPECT_EQ(engine(1)->calls, QStringList{"navigate:about:blank"});
    EXPECT_EQ(address(), "about:blank");
    control<QAction>("NewTabPageItem")->trigger();
    EXPECT_EQ(browsers.size(), 3u);
    EXPECT_EQ(tabBar()->currentIndex(), 2);
}

TEST_F(Tabs, NewWindowRequestOpensItsOwnTab)
{
    startProgram();
    openPages(1);
    control<QComboBox>("地址")->setEditText("typed by the user");
    engine(0)->requestNewWindow("http://x/popup");
    ASSERT_EQ(browsers.size(), 3u);
    EXPECT_EQ(tabBar()->tabText(2), "正在打开……");
    EXPECT_EQ(tabBar()->currentIndex(), 2);
    EXPECT_EQ(visible(), std::vector<std::size_t>{2});
    // Taken over before the request's signal returned, and never navigated.
    EXPECT_EQ(engine(2)->calls.size(), 1);
    EXPECT_TRUE(engine(2)->calls[0].startsWith("adopt:"));
    EXPECT_EQ(engine(2)->address(), "http://x/popup");
    EXPECT_EQ(address(), "typed by the user");
}

TEST_F(Tabs, FirstCommandLineArgumentOpensInASecondTab)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"page.html"}, {"page.html", "second", "third"}}) {
        startProgram("[setup]\r\nno\r\n", arguments);
        ASSERT_EQ(browsers.size(), 2u);
        EXPECT_EQ(tabBar()->count(), 2);
        EXPECT_EQ(tabBar()->currentIndex(), 1);
        EXPECT_EQ(address(), "page.html");
        EXPECT_EQ(engine(1)->calls, QStringList{"navigate:page.html"});
        EXPECT_EQ(visible(), std::vector<std::size_t>{1});
        testing_hooks::resetWindows();
    }
}

// A debug address that the browser refuses opens no tab by any road that
// opens one, and a refused command-line argument is not shown in the box.
TEST_F(Tabs, ARefusedAddressOpensNoTab)
{
    startProgram("[setup]\r\nno\r\n", {"chrome://inducebrowsercrashforrealz"});
    ASSERT_EQ(browsers.size(), 1u);
    EXPECT_EQ(tabBar()->count(), 1);
    EXPECT_EQ(address(), "");
    OpenInNewTab("about:GpuCrash/");
    EXPECT_EQ(browsers.size(), 1u);
    EXPECT_EQ(visible(), std::vector<std::size_t>{0});
    OpenInNewTab("chrome://version");
    EXPECT_EQ(browsers.size(), 2u);
}

TEST_F(Tabs, LayoutAtTheDesignSize)
{
    startProgram();
    openPages(2);
    clickTab(1);
    LayoutMainWindow();
    EXPECT_EQ(control("高级选择夹1")->size(), QSize(1022, 638));
    for (std::size_t i = 0; i < browsers.size(); ++i)
        EXPECT_EQ(engine(i)->view()->geometry(), QRect(0, 24, 1014, 614)) << i;
    EXPECT_EQ(visible(), std::vector<std::size_t>{1});

    auto* bar = control<StatusBar>("状态条1");
    EXPECT_EQ(bar->width(), ClientWidth(MainWindow));
    EXPECT_EQ(bar->paneWidth(0), bar->width() - 304);
    auto* progress = control<ProgressBar>("多功能条1");
    EXPECT_EQ(progress->parentWidget(), bar);
    const QRect pane = bar->paneRect(1);
    EXPECT_EQ(progress->geometry(), QRect(pane.left() + 2, pane.top(), pane.width() - 4, pane.height()));
    EXPECT_EQ(progress->position(), 0);
}

TEST_F(Tabs, ResizeLaysEverythingOutAgain)
{
    startProgram();
    openPages(1);
    OnBrowserProgressChanged(60);
    WriteProperty(MainWindow, Property::Width, 800);
    WriteProperty(MainWindow, Property::Height, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(control("高级选择夹1")->size(), QSize(798, 488));
    EXPECT_EQ(engine(1)->view()->geometry(), QRect(0, 24, 790, 464));
    EXPECT_EQ(control<StatusBar>("状态条1")->paneWidth(0), ClientWidth(MainWindow) - 304);
    EXPECT_EQ(control<ProgressBar>("多功能条1")->position(), 0);
}

TEST_F(Tabs, RestoringAMinimisedWindowLaysItOutAgain)
{
    startProgram();
    window_->showMinimized();
    QCoreApplication::processEvents();
    OnBrowserProgressChanged(60);
    window_->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(control<ProgressBar>("多功能条1")->position(), 0);  // every layout empties the bar
    EXPECT_EQ(engine(0)->view()->geometry(), QRect(0, 24, 1014, 614));
}

TEST_F(Tabs, LayoutWithoutBrowsersOrRoomDoesNotFail)
{
    startProgram();
    const std::vector<BrowserRef> kept = browsers;
    browsers.clear();
    LayoutMainWindow();
    EXPECT_EQ(control("高级选择夹1")->size(), QSize(1022, 638));
    browsers = kept;
    WriteProperty(MainWindow, Property::Width, 5);
    WriteProperty(MainWindow, Property::Height, 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(engine(0)->view()->size(), QSize(0, 0));
}

TEST_F(Tabs, ClosingTheThirdOfFiveShowsTheSecond)
{
    startProgram();
    openPages(4);
    const BrowserRef fourth = browsers[3];
    clickTab(2);
    CloseCurrentTab();
    ASSERT_EQ(browsers.size(), 4u);
    EXPECT_EQ(tabBar()->count(), 4);
    EXPECT_EQ(tabBar()->currentIndex(), 1);
    EXPECT_EQ(visible(), std::vector<std::size_t>{1});
    EXPECT_EQ(address(), "http://x/page1");
    EXPECT_EQ(browsers[2].element, fourth.element);
    EXPECT_EQ(tabBar()->tabText(2), "page3");
    EXPECT_EQ(window_->windowTitle(), "page1 - Morvane简洁浏览器 V2.0");
}

TEST_F(Tabs, ClosingTheFirstShowsTheNextOne)
{
    startProgram();
    openPages(2);
    clickTab(0);
    CloseCurrentTab();
    ASSERT_EQ(browsers.size(), 2u);
    EXPECT_EQ(tabBar()->currentIndex(), 0);
    EXPECT_EQ(visible(), std::vector<std::size_t>{0});
    EXPECT_EQ(address(), "http://x/page1");
}

TEST_F(Tabs, TheLastTabIsSentToTheStartAddressInstead)
{
    startProgram();
    const BrowserRef only = browsers[0];
    OnBrowserProgressChanged(40);
    CloseCurrentTab();
    ASSERT_EQ(browsers.size(), 1u);
    EXPECT_EQ(browsers[0].element, only.element);
    EXPECT_EQ(tabBar()->count(), 1);
    EXPECT_TRUE(engine(0)->calls.last().startsWith("navigate:http"));
    EXPECT_EQ(control<ProgressBar>("多功能条1")->position(), 0);
}

TEST_F(Tabs, ClosedBrowsersAreDestroyed)
{
    startProgram();
    openPages(2);
    QPointer<QWidget> closedView = engine(2)->view();
    CloseCurrentTab();
    EXPECT_TRUE(closedView.isNull());
    EXPECT_EQ(elements::find(browsers.back().element) != nullptr, true);
    EXPECT_EQ(ScriptedEngine::all().size(), 2u);
}

TEST_F(Tabs, CloseAllPagesKeepsTheFirstTab)
{
    startProgram();
    engine(0)->finishLoad("http://x/home", "home");
    openPages(3);
    clickTab(2);
    control<QAction>("CloseAllPagesItem")->trigger();
    ASSERT_EQ(browsers.size(), 1u);
    EXPECT_EQ(tabBar()->count(), 1);
    EXPECT_EQ(visible(), std::vector<std::size_t>{0});
    EXPECT_EQ(address(), "http://x/home");

    const QStringList before = engine(0)->calls;
    control<QAction>("CloseAllPagesItem")->trigger();
    EXPECT_EQ(browsers.size(), 1u);
    EXPECT_EQ(engine(0)->calls, before);
}

TEST_F(Tabs, DoubleClicks)
{
    startProgram();
    openPages(2);
    // On a header: the current tab closes.
    QTest::mouseDClick(tabBar(), Qt::LeftButton, {}, tabBar()->tabRect(2).center());
    EXPECT_EQ(browsers.size(), 2u);
    EXPECT_FALSE(tabHeaderHit);
    // On the empty part of the strip: a blank tab opens.
    QTest::mouseDClick(control("高级选择夹1"), Qt::LeftButton, {}, QPoint(1018, 300));
    EXPECT_EQ(browsers.size(), 3u);
    EXPECT_EQ(engine(2)->calls, QStringList{"navigate:about:blank"});
    // A header hit that no double click followed makes the next one close.
    clickTab(1);
    EXPECT_TRUE(tabHeaderHit);
    QTest::mouseDClick(control("高级选择夹1"), Qt::LeftButton, {}, QPoint(1018, 300));
    EXPECT_EQ(browsers.size(), 2u);
    EXPECT_FALSE(tabHeaderHit);
}

TEST_F(Tabs, RightClickMenuClosesTheCurrentTabNotTheOneUnderThePointer)
{
    startProgram();
    openPages(2);
    const BrowserRef first = browsers[1];
    answerPopup("关闭当前页");
    QTest::mouseClick(tabBar(), Qt::RightButton, {}, tabBar()->tabRect(1).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(browsers.size(), 2u);
    EXPECT_EQ(browsers[1].element, first.element);
    EXPECT_EQ(tabBar()->currentIndex(), 1);
}

TEST_F(Tabs, SwitchingShowsThatTabsPage)
{
    startProgram();
    openPages(2);
    control<QComboBox>("地址")->setEditText("typed");
    clickTab(1);
    EXPECT_EQ(visible(), std::vector<std::size_t>{1});
    EXPECT_EQ(address(), "http://x/page1");
    EXPECT_EQ(window_->windowTitle(), "page1 - Morvane简洁浏览器 V2.0");
    EXPECT_EQ(captions(), (QStringList{"", "page1", "page2"}));
}
