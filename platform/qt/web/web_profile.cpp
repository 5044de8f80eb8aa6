// The program's one persistent web profile.
#include "platform/qt/web/web_profile.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "platform/qt/system/paths.h"
#include "platform/qt/startup/startup_probe.h"

namespace web_profile {

namespace {

QWebEngineProfile* shared = nullptr;

// Answers every request with an empty page, for the cache probe below.
class ProbeServer : public QTcpServer {
public:
    ProbeServer()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 0\r\n"
                        "Cache-Control: no-store\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
};

bool probeLoads(QWebEnginePage& probe, const QUrl& url)
{
    QEventLoop loop;
    bool loaded = false;
    QObject::connect(&probe, &QWebEnginePage::loadFinished, &loop, [&](bool ok) {
        loaded = ok;
        loop.quit();
    });
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    probe.load(url);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return loaded;
}

// The engine says nothing when clearing its HTTP cache has finished, and a
// load that starts before then can stall for good. So we wait, still
// painting, until a throw-away page loads through the profile again.
void waitForHttpCache()
{
    ProbeServer server;
    QWebEnginePage probe(profile());
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/probe-%2").arg(server.serverPort()).arg(attempt));
        if (probeLoads(probe, url))
            return;
    }
    qWarning("the web engine's cache did not settle after it was cleared");
}

}  // namespace

QWebEngineProfile* profile()
{
    if (!shared) {
        auto* p = new QWebEngineProfile(QStringLiteral("morvane"));
        p->setPersistentStoragePath(paths::dataFolder() + QStringLiteral("/profile"));
        p->setCachePath(paths::dataFolder() + QStringLiteral("/cache"));
        p->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        // A page opens a window only for a click or a key press, never on its
        // own: the engine allows it by default, and a loop of window.open()
        // would open tab after tab.
        p->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        shared = p;
        startup_probe::mark("profile");
    }
    return shared;
}

void shutdown()
{
    delete shared;
    shared = nullptr;
}

void clearBrowsingData()
{
    profile()->cookieStore()->deleteAllCookies();
    profile()->clearAllVisitedLinks();
    profile()->clearHttpCache();
    waitForHttpCache();
}

}  // namespace web_profile
