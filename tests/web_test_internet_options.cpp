// What the Internet options panel changes in the running browser, on the real
// engine: the home page the Home button loads, and the deleted cookies.
#include <QSignalSpy>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QTest>

#include "app/globals.h"
#include "browser_window/handlers.h"
#include "platform/qt/widgets/elements.h"
#include "platform/registry.h"
#include "support/files.h"
#include "support/local_server.h"
#include "support/test_support.h"

namespace {

constexpr char kStartPage[] = "Software\\Microsoft\\Internet Explorer\\Main\\Start Page";

QByteArray titled(const char* title, const char* script = "")
{
    return htmlPage(QString::fromUtf8(title), QStringLiteral("<script>%1</script>").arg(QString::fromUtf8(script)));
}

class PanelEffects : public WebWindowTest {
protected:
    bool waitForTitle(const QString& title)
    {
        QWebEngineView* view = currentView();
        return view && waitFor([&] { return view->title() == title; }, kSlow);
    }
    // What the page that shows its cookies shows once loaded anew.
    QString cookiesShown(int milliseconds = kSlow)
    {
        QWebEngineView* view = currentView();
        QSignalSpy loaded(view->page(), &QWebEnginePage::loadFinished);
        view->load(QUrl(server_.url(QStringLiteral("/show.html"))));
        if (!waitFor([&] { return !loaded.isEmpty() && view->title().startsWith("cookies="); }, milliseconds))
            return QStringLiteral("<not loaded>");
        return view->title();
    }
    void addPanel(const QByteArray& output)
    {
        writeScript(programDir() + QStringLiteral("/morvane-inetcpl"), "printf '" + output + "'\n");
    }

    LocalServer server_;
};

}  // namespace

TEST_F(PanelEffects, HomeButtonLoadsTheStartPageAsItIsNow)
{
    server_.addPage(QStringLiteral("/first.html"), titled("first"));
    server_.addPage(QStringLiteral("/new-home.html"), titled("新的主页"));
    ASSERT_TRUE(WriteRegistryText(kCurrentUser, kStartPage, server_.url("/first.html").toStdString()));
    startProgram();
    ASSERT_TRUE(waitForTitle("first"));

    // As the panel leaves it when the user changed the home page.
    const QString newHome = server_.url(QStringLiteral("/new-home.html"));
    ASSERT_TRUE(WriteRegistryText(kCurrentUser, kStartPage, newHome.toStdString()));
    QTest::mouseClick(control<QToolButton>("HomeButton"), Qt::LeftButton);
    ASSERT_TRUE(waitForTitle("新的主页"));
    EXPECT_EQ(server_.count(QStringLiteral("/new-home.html")), 1);
    EXPECT_EQ(server_.count(QStringLiteral("/first.html")), 1);
    EXPECT_EQ(browsers.size(), 1u);
}

TEST_F(PanelEffects, BrowsingDataIsDeletedOnlyWhenThePanelAsks)
{
    server_.addPage(QStringLiteral("/set.html"),
                    titled("set", "document.cookie = 'morvane=1; max-age=3600'; document.title = 'cookie set';"));
    server_.addPage(QStringLiteral("/show.html"), titled("", "document.title = 'cookies=[' + document.cookie + ']';"));
    startProgram();
    OpenInNewTab(server_.url(QStringLiteral("/set.html")).toStdString());
    ASSERT_TRUE(waitForTitle("cookie set"));
    ASSERT_EQ(cookiesShown(), "cookies=[morvane=1]");

    addPanel("nothing to do\\n");
    OnMenuInternetOptions();
    EXPECT_EQ(cookiesShown(), "cookies=[morvane=1]");

    addPanel("clear-browsing-data\\n");
    OnMenuInternetOptions();
    // The profile deletes in the background, and a load started meanwhile can
    // stall for good (see below), so each try is a fresh load.
    QString shown;
    EXPECT_TRUE(waitFor([&] { return (shown = cookiesShown(5000)) == "cookies=[]"; }, kSlow)) << shown.toStdString();
}

// Fails on Qt WebEngine 6.4: a page load started while the profile is still
// clearing its HTTP cache never reaches the server and never finishes, until
// another load replaces it. Enable once clearing browsing data waits for the
// cache or no longer clears it that way.
TEST_F(PanelEffects, APageOpenedRightAfterDeletingLoads)
{
    server_.addPage(QStringLiteral("/show.html"), titled("", "document.title = 'cookies=[' + document.cookie + ']';"));
    startProgram();
    OpenInNewTab(server_.url(QStringLiteral("/show.html")).toStdString());
    ASSERT_TRUE(waitForTitle("cookies=[]"));
    addPanel("clear-browsing-data\\n");
    OnMenuInternetOptions();
    EXPECT_EQ(cookiesShown(), "cookies=[]");
    EXPECT_EQ(server_.count(QStringLiteral("/show.html")), 2);
}
