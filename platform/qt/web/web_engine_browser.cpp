// Browser engine on Qt WebEngine.
#include "platform/qt/web/web_engine_browser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <map>

#include "platform/plain_text.h"
#include "platform/qt/system/paths.h"
#include "platform/qt/utf8.h"
#include "platform/qt/web/browser_commands.h"
#include "platform/qt/web/debug_addresses.h"
#include "platform/qt/web/print_commands.h"
#include "platform/qt/web/renderer_watch.h"
#include "platform/qt/startup/startup_probe.h"
#include "platform/qt/web/web_page.h"
#include "platform/qt/web/web_profile.h"
#include "platform/registry.h"

namespace {

// New-window requests live only while the engine's signal runs; the program
// hands one to a fresh browser by number before that signal returns.
std::map<int, QWebEngineNewWindowRequest*> pendingRequests;
int lastRequest = 0;
// The page made ahead of the first browser, until that browser takes it.
QPointer<QWebEnginePage> preparedPage;

bool hasScheme(const QString& text)
{
    // "localhost:8080/a.html" is a host and a port, as every browser reads it.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:(?!\\d+(?:[/?#]|$))"));
    return scheme.match(text).hasMatch();
}

}  // namespace

// The home page that the prepared page loads while the window is built, so
// that the first tab's page is on its way as early as the engine is. The
// page reports nothing while the program runs on without its event loop, so
// its browser hears the whole load after taking it over. A page that has
// reported before that (a question shown before the window runs the event
// loop) is not taken over.
class Preload : public QObject {
public:
    Preload(QWebEnginePage* page, const QUrl& address) : QObject(page), address_(address)
    {
        const auto reported = [this] { reported_ = true; };
        connect(page, &QWebEnginePage::loadingChanged, this, reported);
        connect(page, &QWebEnginePage::loadProgress, this, reported);
        connect(page, &QWebEnginePage::titleChanged, this, reported);
        connect(page, &QWebEnginePage::urlChanged, this, reported);
        connect(page, &QWebEnginePage::loadFinished, this, reported);
        connect(page, &QWebEnginePage::renderProcessTerminated, this, reported);
        connect(page, &QWebEnginePage::newWindowRequested, this, reported);
    }

    bool reported() const { return reported_; }
    // Whether a navigation to the address may take this load over. Nothing
    // of the load has happened yet, so a load of another address replaces it
    // without a trace in the history.
    bool serves(const QUrl& address) const { return !reported_ && address == address_; }

private:
    QUrl address_;
    bool reported_ = false;
};

QUrl addressFromText(const QString& text)
{
    if (text.isEmpty())
        return QUrl(QStringLiteral("about:blank"));
    if (plain_text::isDrivePath(toText(text)))
        return QUrl::fromLocalFile(paths::localPath(toText(text)));
    if (text.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(text);
    if (hasScheme(text) && !text.contains(QLatin1Char(' ')))
        return QUrl(text);
    // A relative name is a local file only when such a file exists: a folder
    // that happens to share a host's name ("example.com") leaves it a host.
    const QFileInfo relative(QDir(paths::workingFolder()), text);
    if (relative.isFile())
        return QUrl::fromLocalFile(relative.absoluteFilePath());
    return QUrl::fromUserInput(text.trimmed());
}

WebEngineBrowser::WebEngineBrowser(QWidget* parent) : BrowserEngine(nullptr), view_(new QWebEngineView(parent))
{
    QWebEnginePage* page = preparedPage;
    preparedPage = nullptr;
    if (page) {
        preload_ = page->findChild<Preload*>(QString(), Qt::FindDirectChildrenOnly);
        // Reports made before this browser listened are lost to it, and a page
        // loaded again reports no title that it already has: a fresh page
        // loads the home page instead.
        if (preload_ && preload_->reported()) {
            delete page;
            page = nullptr;
        }
    }
    if (!page)
        page = new WebPage(web_profile::profile());
    page->setParent(view_);
    view_->setPage(page);
    startup_probe::watchFirstPage(page);
    connect(page, &QWebEnginePage::titleChanged, this, &BrowserEngine::titleChanged);
    connect(page, &QWebEnginePage::loadProgress, this, &BrowserEngine::progressChanged);
    connect(page, &QWebEnginePage::loadFinished, this, &BrowserEngine::loadComplete);
    // The status text is a browser's status line: the address of the link
    // under the pointer, and otherwise what the page's load is doing.
    connect(page, &QWebEnginePage::linkHovered, this,
            [this](const QString& url) { updateStatusText([&] { hoveredLink_ = url; }); });
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        updateStatusText([&] {
            loadState_ = info.status() == QWebEngineLoadingInfo::LoadStartedStatus
                             ? QStringLiteral("正在打开网页 %1...").arg(info.url().toDisplayString())
                             : QStringLiteral("完成");
        });
    });
    connect(page, &QWebEnginePage::newWindowRequested, this, &WebEngineBrowser::onNewWindowRequested);
    // A page's link, form, script or redirect to a debug address goes nowhere.
    connect(page, &QWebEnginePage::navigationRequested, this, [](QWebEngineNavigationRequest& request) {
        if (debug_addresses::isDebugAddress(request.url()))
            request.reject();
    });
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        if (!url.isEmpty())
            requested_.clear();
    });
    renderer_watch::watch(page);
}

WebEngineBrowser::~WebEngineBrowser()
{
    // The page goes with its view; deleting now stops its scripts at once,
    // unless a printer still needs the view.
    if (!view_)
        return;
    renderer_watch::pageClosing(view_->page());
    if (!print_commands::releaseWhenPrinted(view_))
        delete view_;
}

void WebEngineBrowser::prepareFirstPage()
{
    if (preparedPage)
        return;
    const QUrl home = addressFromText(fromText(ReadRegistryText(kCurrentUser, kStartPageValue).value_or("")));
    if (debug_addresses::isDebugAddress(home))
        return;  // the first browser refuses it as well
    preparedPage = new WebPage(web_profile::profile(), QCoreApplication::instance());
    startup_probe::watchFirstPage(preparedPage);
    new Preload(preparedPage, home);
    startup_probe::mark("navigate");
    preparedPage->load(home);
}

QWidget* WebEngineBrowser::view() { return view_; }

void WebEngineBrowser::navigate(const QString& text)
{
    startup_probe::mark("navigate");
    const QUrl address = addressFromText(text);
    // Refused before the engine sees it: the engine acts on a debug address
    // at once, and the page stays as it was.
    if (debug_addresses::isDebugAddress(address))
        return;
    requested_ = address;
    renderer_watch::loading(view_->page(), address);
    const bool loading = preload_ && preload_->serves(address);
    delete preload_;
    if (!loading)
        view_->load(address);
}
void WebEngineBrowser::back()
{
    requested_.clear();
    view_->back();
}
void WebEngineBrowser::forward()
{
    requested_.clear();
    view_->forward();
}
void WebEngineBrowser::stop() { view_->stop(); }
void WebEngineBrowser::reload() { view_->reload(); }

void WebEngineBrowser::home() { navigate(fromText(ReadRegistryText(kCurrentUser, kStartPageValue).value_or(""))); }

void WebEngineBrowser::execCommand(int command) { browser_commands::exec(view_, command); }

void WebEngineBrowser::adoptNewWindowRequest(int request)
{
    const auto found = pendingRequests.find(request);
    if (found == pendingRequests.end()) {
        qWarning("no pending new-window request %d", request);
        return;
    }
    found->second->openIn(view_->page());
    pendingRequests.erase(found);
}

// The engine reports an address only once its load has started, which a slow
// server may put off for long: until then the address asked for is the tab's.
QString WebEngineBrowser::address() const
{
    return requested_.isEmpty() ? view_->url().toString() : requested_.toString();
}

QString WebEngineBrowser::title() const
{
    // The engine shows the address while a page has no title of its own; the
    // program wants the page's title only.
    const QString title = view_->title();
    return title == view_->url().toString(QUrl::RemoveScheme | QUrl::RemoveAuthority) ||
                   title == view_->url().toString() || title == view_->url().toString(QUrl::RemoveScheme).mid(2)
               ? QString()
               : title;
}

QString WebEngineBrowser::statusText() const { return hoveredLink_.isEmpty() ? loadState_ : hoveredLink_; }

template <typename Change>
void WebEngineBrowser::updateStatusText(Change change)
{
    const QString before = statusText();
    change();
    if (statusText() != before)
        emit statusTextChanged();
}

void WebEngineBrowser::onNewWindowRequested(QWebEngineNewWindowRequest& request)
{
    const int number = ++lastRequest;
    pendingRequests[number] = &request;
    emit newWindowRequested(number);
    pendingRequests.erase(number);
}
