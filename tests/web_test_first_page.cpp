// The first tab's home page on the real engine: the page starts loading while
// the window is built, and the program still hears every report of its load.
#include <QComboBox>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "app/globals.h"
#include "platform/qt/widgets/controls.h"
#include "platform/registry.h"
#include "platform/testing.h"
#include "platform/windows.h"
#include "support/local_server.h"
#include "support/test_support.h"
#include "support/wait.h"

namespace {

const QString kHomeTitle = QStringLiteral("主页：首页测试");

class FirstPage : public WebWindowTest {
protected:
    void SetUp() override
    {
        WebWindowTest::SetUp();
        server_.addPage(QStringLiteral("/home.html"), htmlPage(kHomeTitle));
        ASSERT_TRUE(
            WriteRegistryText(kCurrentUser, kStartPageValue, server_.url(QStringLiteral("/home.html")).toStdString()));
    }
    void TearDown() override
    {
        testing_hooks::setMessageBoxResponder({});
        WebWindowTest::TearDown();
    }

    // The displays that follow the first tab's load show its end: the events
    // of title, status text and load's end have all reached the program.
    bool showsTheLoadedHomePage() const
    {
        const auto* bar = control<StatusBar>("状态条1");
        return tabBar()->count() == 1 && tabBar()->tabText(0) == kHomeTitle &&
               window_->window()->windowTitle().startsWith(kHomeTitle) && bar->paneText(0) == QStringLiteral("完成") &&
               bar->paneText(2) == QStringLiteral("已载入完毕");
    }

    LocalServer server_;
};

}  // namespace

TEST_F(FirstPage, HomePageLoadsOnceAndTheDisplaysFollowIt)
{
    startProgram();
    ASSERT_TRUE(waitFor([&] { return showsTheLoadedHomePage(); }, kSlow));
    EXPECT_EQ(server_.count(QStringLiteral("/home.html")), 1);
    EXPECT_EQ(control<QComboBox>("地址")->currentText(), server_.url(QStringLiteral("/home.html")));
}

// The question whether to become the default browser comes before the window,
// and its event loop lets the engine report the home page's load before any
// browser listens. The first tab then loads the page afresh, so the program
// hears the whole load, its title too.
TEST_F(FirstPage, ReportsMadeBeforeTheWindowAreNotLost)
{
    testing_hooks::setMessageBoxResponder([this](const std::string&, int, const std::string&) {
        EXPECT_TRUE(waitFor([&] { return server_.count(QStringLiteral("/home.html")) == 1; }, kSlow));
        // Time for the engine to report the load's end, still before the window.
        waitFor([] { return false; }, 1000);
        return kAnswerNo;
    });
    startProgram(std::nullopt);  // no setup file: the question comes
    ASSERT_TRUE(waitFor([&] { return showsTheLoadedHomePage(); }, kSlow));
    EXPECT_EQ(server_.count(QStringLiteral("/home.html")), 2);
}

// A home page that is one of the engine's debug addresses is refused on the
// way the first page is made ahead of the window and when the first tab is
// navigated: the program lives on with an empty first tab.
TEST_F(FirstPage, ADebugAddressAsHomePageIsNotLoaded)
{
    ASSERT_TRUE(WriteRegistryText(kCurrentUser, kStartPageValue, "chrome://inducebrowsercrashforrealz"));
    startProgram();
    QWebEngineView* first = view(0);
    ASSERT_TRUE(first);
    waitFor([] { return false; }, 1000);
    EXPECT_TRUE(first->url().isEmpty()) << first->url().toString().toStdString();
    Navigate(browsers[0], server_.url(QStringLiteral("/home.html")).toStdString());
    EXPECT_TRUE(waitFor([&] { return showsTheLoadedHomePage(); }, kSlow));
}
