// Browsing on the real engine through the real widgets: typed addresses, links,
// back and forward, pages that open windows, closing a busy tab, and the
// address forms the browser completes (bare host names, relative file names).
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>

#include "app/globals.h"
#include "browser_window/handlers.h"
#include "platform/qt/widgets/controls.h"
#include "platform/qt/widgets/elements.h"
#include "platform/registry.h"
#include "support/local_server.h"
#include "support/test_support.h"

namespace {

const QString kCaptionSuffix = QStringLiteral(" - Morvane简洁浏览器 V2.0");
const QString kOpening = QStringLiteral("正在打开……");

// 20 characters, so the tab shows only the first 16.
const QString kTitleA = QStringLiteral("甲页面：Morvane浏览测试第一页");
const QString kTitleB = QStringLiteral("乙页");
const QString kTitleC = QStringLiteral("丙页");

}  // namespace

class Browsing : public WebWindowTest {
protected:
    void SetUp() override
    {
        WebWindowTest::SetUp();
        server_.addPage(QStringLiteral("/a.html"),
                        htmlPage(kTitleA, QStringLiteral("<a id=\"l\" href=\"/b.html\" style=\"display:block;"
                                                         "height:100vh\">to B</a>")));
        server_.addPage(QStringLiteral("/b.html"), htmlPage(kTitleB));
        server_.addPage(QStringLiteral("/c.html"), htmlPage(kTitleC));
        startProgram();
        ASSERT_TRUE(window_);
        ASSERT_TRUE(window_->window()->isVisible());
        ASSERT_TRUE(addressBox() && addressBox()->lineEdit());
        // The first tab starts on the (empty) home page; let it settle so its
        // late events do not land in the middle of a test.
        ASSERT_TRUE(waitFor([&] { return view(0) && !view(0)->page()->isLoading(); }, kSlow));
    }

    QComboBox* addressBox() const { return control<QComboBox>("地址"); }
    QString addressText() const { return addressBox()->currentText(); }
    QString windowCaption() const { return window_->window()->windowTitle(); }
    QString loadState() const { return control<StatusBar>("状态条1")->paneText(2); }
    QString statusText() const { return control<StatusBar>("状态条1")->paneText(0); }

    // Types into the address box as a user does and presses Enter.
    void typeAddress(const QString& text)
    {
        QLineEdit* edit = addressBox()->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    void clickToolButton(const char* name)
    {
        auto* button = window_->findChild<QToolButton*>(QString::fromUtf8(name));
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // A mouse click on the element "l" of the tab's page: the engine lets a
    // page open a window only in answer to real input, never to a script's click().
    // The engine drops input that reaches a page before the page's first
    // paint, so a test clicks only once the page has painted.
    bool waitForFirstPaint(std::size_t tab)
    {
        auto painted = std::make_shared<bool>(false);
        return waitFor(
            [&] {
                if (!*painted && view(tab))
                    view(tab)->page()->runJavaScript(
                        QStringLiteral("performance.getEntriesByName('first-paint').length > 0"),
                        [painted](const QVariant& result) { *painted = *painted || result.toBool(); });
                return *painted;
            },
            kSlow);
    }

    void clickLink(std::size_t tab)
    {
        ASSERT_TRUE(view(tab));
        ASSERT_TRUE(waitForFirstPaint(tab));
        auto centre = std::make_shared<QVariantList>();
        view(tab)->page()->runJavaScript(
            QStringLiteral("(() => { const r = document.getElementById('l').getBoundingClientRect();"
                           " return [r.left + r.width / 2, r.top + r.height / 2]; })()"),
            [centre](const QVariant& result) { *centre = result.toList(); });
        ASSERT_TRUE(waitFor([&] { return centre->size() == 2; }, kSlow));
        QWidget* surface = view(tab)->focusProxy();
        ASSERT_TRUE(surface);
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(centre->at(0).toInt(), centre->at(1).toInt()));
    }

    // The tab's page has the address and title, and the window shows them.
    bool waitForCurrentPage(std::size_t tab, const QString& address, const QString& title)
    {
        return waitFor(
            [&] {
                QWebEngineView* v = view(tab);
                return v && !v->page()->isLoading() && v->url().toString() == address && v->title() == title &&
                       windowCaption() == title + kCaptionSuffix && addressText() == address;
            },
            kSlow);
    }

    int pollCount() const
    {
        return int(std::count_if(server_.requests.begin(), server_.requests.end(),
                                 [](const QString& r) { return r.startsWith(QStringLiteral("/poll?")); }));
    }

    LocalServer server_;
};

// The first pane is a status line: the load's state, and a link's address
// while the pointer rests on it.
TEST_F(Browsing, StatusPaneShowsTheLoadAndTheLinkUnderThePointer)
{
    const QString a = server_.url(QStringLiteral("/a.html"));
    typeAddress(a);
    ASSERT_TRUE(waitForCurrentPage(0, a, kTitleA));
    EXPECT_TRUE(waitFor([&] { return statusText() == QStringLiteral("完成"); })) << statusText().toStdString();
    QTest::mouseMove(view(0)->focusProxy(), QPoint(20, 20));  // the link fills the page
    const QString b = server_.url(QStringLiteral("/b.html"));
    EXPECT_TRUE(waitFor([&] { return statusText() == b; }, kSlow)) << statusText().toStdString();
}

TEST_F(Browsing, TypedAddressLinkBackAndForwardInTheCurrentTab)
{
    const QString a = server_.url(QStringLiteral("/a.html"));
    const QString b = server_.url(QStringLiteral("/b.html"));
    const QString c = server_.url(QStringLiteral("/c.html"));

    typeAddress(a);
    ASSERT_TRUE(waitForCurrentPage(0, a, kTitleA)) << windowCaption().toStdString();
    EXPECT_EQ(tabBar()->tabText(0), kTitleA.left(16));
    EXPECT_EQ(tabBar()->tabText(0), QStringLiteral("甲页面：Morvane浏览测试第"));
    EXPECT_TRUE(waitFor([&] { return loadState() == QStringLiteral("已载入完毕"); }));

    // A real click: the engine skips, on the way back, a page that left by a
    // script without the user's gesture.
    ASSERT_TRUE(view(0)->focusProxy());
    ASSERT_TRUE(waitForFirstPaint(0));
    QTest::mouseClick(view(0)->focusProxy(), Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_TRUE(waitForCurrentPage(0, b, kTitleB));
    EXPECT_EQ(tabBar()->tabText(0), kTitleB);

    // A second tab with a history of its own, so that back and forward must
    // pick the current tab's browser, not the first or the last.
    OnMenuNewTab();
    ASSERT_EQ(tabBar()->count(), 2);
    typeAddress(c);
    ASSERT_TRUE(waitForCurrentPage(1, c, kTitleC));
    QTest::mouseClick(tabBar(), Qt::LeftButton, {}, tabBar()->tabRect(0).center());
    ASSERT_EQ(tabBar()->currentIndex(), 0);
    ASSERT_TRUE(waitForCurrentPage(0, b, kTitleB));

    clickToolButton("BackButton");
    ASSERT_TRUE(waitForCurrentPage(0, a, kTitleA)) << addressText().toStdString();
    EXPECT_EQ(tabBar()->tabText(0), kTitleA.left(16));
    clickToolButton("ForwardButton");
    ASSERT_TRUE(waitForCurrentPage(0, b, kTitleB)) << addressText().toStdString();

    EXPECT_EQ(view(1)->url().toString(), c);
    EXPECT_EQ(tabBar()->tabText(1), kTitleC);
}

TEST_F(Browsing, LinkWithBlankTargetOpensALastTabThatTakesTheRequestOver)
{
    server_.addPage(QStringLiteral("/opener.html"),
                    htmlPage(QStringLiteral("开启页"),
                             QStringLiteral("<a id=\"l\" href=\"/target.html\" target=\"_blank\">new</a>")));
    server_.addPage(QStringLiteral("/target.html"), htmlPage(QStringLiteral("新窗口页")));
    const QString opener = server_.url(QStringLiteral("/opener.html"));
    const QString target = server_.url(QStringLiteral("/target.html"));
    OpenInNewTab(opener.toStdString());
    ASSERT_TRUE(waitForCurrentPage(1, opener, QStringLiteral("开启页")));

    // Look at the window the moment the program has handled the request:
    // this slot is connected after the engine's own, so it runs right after.
    struct Moment {
        bool seen = false;
        int tabs = 0, current = -1;
        QString caption, address;
        std::size_t browserCount = 0;
    } moment;
    const auto watch = QObject::connect(view(1)->page(), &QWebEnginePage::newWindowRequested, window_, [&] {
        moment = {true,          tabBar()->count(), tabBar()->currentIndex(), tabBar()->tabText(tabBar()->count() - 1),
                  addressText(), browsers.size()};
    });

    clickLink(1);
    const bool seen = waitFor([&] { return moment.seen; }, kSlow);
    QObject::disconnect(watch);
    ASSERT_TRUE(seen);
    EXPECT_EQ(moment.tabs, 3);
    EXPECT_EQ(moment.current, 2);
    EXPECT_EQ(moment.browserCount, 3u);
    EXPECT_EQ(moment.caption, kOpening);
    EXPECT_EQ(moment.address, opener);

    ASSERT_TRUE(waitForCurrentPage(2, target, QStringLiteral("新窗口页")));
    EXPECT_EQ(server_.count(QStringLiteral("/target.html")), 1);
    EXPECT_TRUE(waitFor([&] { return tabBar()->tabText(2) == QStringLiteral("新窗口页"); }));
    // The opener stays where it was.
    EXPECT_EQ(view(1)->url().toString(), opener);
    EXPECT_EQ(tabBar()->tabText(1), QStringLiteral("开启页"));
}

TEST_F(Browsing, WindowOpenKeepsTheOpener)
{
    server_.addPage(QStringLiteral("/opener.html"),
                    htmlPage(QStringLiteral("开启页"),
                             QStringLiteral("<button id=\"l\" onclick=\"window.open('/popup.html')\">open</button>")));
    server_.addPage(QStringLiteral("/popup.html"),
                    htmlPage(QStringLiteral("弹出页"),
                             QStringLiteral("<script>window.opener.document.title = 'touched';</script>")));
    const QString opener = server_.url(QStringLiteral("/opener.html"));
    typeAddress(opener);
    ASSERT_TRUE(waitForCurrentPage(0, opener, QStringLiteral("开启页")));

    clickLink(0);
    ASSERT_TRUE(waitFor([&] { return tabBar()->count() == 2; }, kSlow));
    EXPECT_EQ(tabBar()->currentIndex(), 1);
    ASSERT_TRUE(waitForCurrentPage(1, server_.url(QStringLiteral("/popup.html")), QStringLiteral("弹出页")));
    EXPECT_TRUE(waitFor(
        [&] {
            return view(0)->title() == QStringLiteral("touched") && tabBar()->tabText(0) == QStringLiteral("touched");
        },
        kSlow))
        << view(0)->title().toStdString();
    EXPECT_EQ(tabBar()->tabText(1), QStringLiteral("弹出页"));
}

TEST_F(Browsing, ClosingATabStopsItsPage)
{
    server_.addPage(QStringLiteral("/poll"), "ok", "text/plain");
    server_.addPage(QStringLiteral("/poller.html"),
                    htmlPage(QStringLiteral("轮询页"),
                             QStringLiteral("<script>let n = 0;"
                                            "setInterval(() => fetch('/poll?' + (n++)), 100);</script>")));
    OpenInNewTab(server_.url(QStringLiteral("/poller.html")).toStdString());
    ASSERT_EQ(tabBar()->count(), 2);
    ASSERT_TRUE(waitFor([&] { return pollCount() >= 3; }, kSlow));

    QPointer<QWebEngineView> closedView = view(1);
    QPointer<QWebEnginePage> closedPage = closedView->page();
    ASSERT_EQ(tabBar()->currentIndex(), 1);
    CloseCurrentTab();
    const int atClose = pollCount();
    EXPECT_EQ(tabBar()->count(), 1);
    EXPECT_EQ(browsers.size(), 1u);
    EXPECT_TRUE(closedView.isNull());
    EXPECT_TRUE(closedPage.isNull());

    // Absence can only be seen over time: let the event loop (and the server)
    // run well past many poll intervals.
    QElapsedTimer since;
    since.start();
    waitFor([&] { return since.elapsed() > 1500; });
    EXPECT_LE(pollCount(), atClose + 1) << "polls at close: " << atClose;
}

TEST_F(Browsing, TypedHostWithoutSchemeLoadsOverHttp)
{
    const QString port = QString::number(QUrl(server_.url({})).port());
    struct Case {
        QString typed;
        QString loaded;
    };
    // clang-format off
    const Case cases[] = {
        {QStringLiteral("127.0.0.1:%1/a.html").arg(port), server_.url(QStringLiteral("/a.html"))},
        {QStringLiteral("localhost:%1/c.html").arg(port), QStringLiteral("http://localhost:%1/c.html").arg(port)},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QString path = QUrl(c.loaded).path();
        typeAddress(c.typed);
        EXPECT_TRUE(waitForCurrentPage(0, c.loaded, path == QStringLiteral("/a.html") ? kTitleA : kTitleC))
            << addressText().toStdString() << " / " << view(0)->url().toString().toStdString();
        EXPECT_EQ(server_.count(path), 1);
    }
}

TEST_F(Browsing, RelativeFileNameLoadsFromTheCurrentDirectory)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("page.html")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(htmlPage(QStringLiteral("本地文件")));
    file.close();
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));

    OpenInNewTab("page.html");
    const bool loaded = waitForCurrentPage(
        1, QUrl::fromLocalFile(QDir(folder.path()).canonicalPath() + QStringLiteral("/page.html")).toString(),
        QStringLiteral("本地文件"));
    QDir::setCurrent(previous);
    EXPECT_TRUE(loaded) << view(1)->url().toString().toStdString();
    EXPECT_EQ(tabBar()->tabText(1), QStringLiteral("本地文件"));
}

// The engine acts on its debug addresses before a page is asked, some of
// them inside this very process. Typed or passed, from the home button or
// from a link on the page, they leave the tab as it was.
TEST_F(Browsing, DebugAddressesLeaveTheTabAsItWas)
{
    server_.addPage(QStringLiteral("/links.html"),
                    htmlPage(QStringLiteral("链接页"),
                             QStringLiteral("<a id=\"l\" href=\"chrome://kill\" style=\"display:block;height:100vh\" "
                                            "onclick=\"setTimeout(() => fetch('/after-click'), 300)\">kill</a>")));
    const QString links = server_.url(QStringLiteral("/links.html"));
    typeAddress(links);
    ASSERT_TRUE(waitForCurrentPage(0, links, QStringLiteral("链接页")));
    int ended = 0;
    QObject::connect(view(0)->page(), &QWebEnginePage::renderProcessTerminated, [&ended] { ++ended; });

    for (const char* address : {"chrome://kill", "chrome://crash", "chrome://hang", "chrome://shorthang",
                                "chrome://gpucrash", "chrome://gpuhang", "chrome://gpuclean", "chrome://memory-exhaust",
                                "chrome://crashdump", "chrome://inducebrowsercrashforrealz", "chrome://uithreadhang",
                                "about:kill", "CHROME://KILL/?x", "chrome:kill", "view-source:chrome://kill"})
        Navigate(browsers[0], address);
    ASSERT_TRUE(WriteRegistryText(kCurrentUser, kStartPageValue, "chrome://kill"));
    clickToolButton("HomeButton");
    clickLink(0);
    EXPECT_TRUE(waitFor([&] { return server_.count(QStringLiteral("/after-click")) == 1; }, kSlow));
    EXPECT_EQ(view(0)->url().toString(), links);
    EXPECT_EQ(view(0)->page()->history()->count(), 1);

    Navigate(browsers[0], "chrome://version");  // the engine's other pages stay reachable
    EXPECT_TRUE(waitFor(
        [&] {
            return view(0)->url().toString() == QStringLiteral("chrome://version/") && !view(0)->page()->isLoading();
        },
        kSlow));
    EXPECT_EQ(ended, 0);
}
