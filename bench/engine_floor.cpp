// The least a Qt WebEngine program does to show pages: the floor that the
// browser's start-up and memory are measured against (bench/compare.py).
//
//   engine_floor ADDRESS           one bare view showing ADDRESS
//   engine_floor --tabs ADDRESS    the same view in a tab widget; the line
//                                  "close" on standard input closes every
//                                  tab but the first, any other line opens
//                                  one more tab on that address and shows it
//
// The views use the engine's default profile, which keeps nothing on disk.
// With MORVANE_FLOOR_PROFILE=FOLDER in the environment they use a profile
// kept in FOLDER instead, as the browser's is: cookies, history and caches
// on disk.
#include <QApplication>
#include <QSocketNotifier>
#include <QTabWidget>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "platform/qt/startup/startup_probe.h"

namespace {

// The profile that MORVANE_FLOOR_PROFILE asks for, or none.
QWebEngineProfile* diskProfile()
{
    static QWebEngineProfile* profile = []() -> QWebEngineProfile* {
        const QString folder = qEnvironmentVariable("MORVANE_FLOOR_PROFILE");
        if (folder.isEmpty())
            return nullptr;
        auto* p = new QWebEngineProfile(QStringLiteral("floor"), qApp);
        p->setPersistentStoragePath(folder + QStringLiteral("/profile"));
        p->setCachePath(folder + QStringLiteral("/cache"));
        p->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        return p;
    }();
    return profile;
}

QWebEngineView* makeView(QWidget* parent)
{
    auto* view = new QWebEngineView(parent);
    if (QWebEngineProfile* profile = diskProfile())
        view->setPage(new QWebEnginePage(profile, view));
    return view;
}

QWebEngineView* newView(QWidget* parent, const QUrl& address)
{
    auto* view = makeView(parent);
    startup_probe::watchFirstPage(view->page());
    startup_probe::mark("profile");
    startup_probe::mark("navigate");
    view->load(address);
    return view;
}

// Reads lines from standard input: "close" closes every tab but the first,
// any other line opens one more tab.
void openTabsFromInput(QTabWidget* tabs, const QUrl& address)
{
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, tabs);
    auto pending = std::make_shared<QByteArray>();
    QObject::connect(notifier, &QSocketNotifier::activated, tabs, [=] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            notifier->setEnabled(false);
            return;
        }
        pending->append(buffer, got);
        for (qsizetype end = pending->indexOf('\n'); end >= 0; end = pending->indexOf('\n')) {
            const QByteArray line = pending->left(end).trimmed();
            pending->remove(0, end + 1);
            if (line == "close") {
                while (tabs->count() > 1) {
                    QWidget* view = tabs->widget(1);
                    tabs->removeTab(1);
                    delete view;
                }
            } else {
                tabs->setCurrentIndex(tabs->addTab(newView(nullptr, address), address.toString()));
            }
        }
    });
}

}  // namespace

int main(int argc, char** argv)
{
    startup_probe::mark("main");
    // Started as root, as the browser may be, the engine needs its sandbox off.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    startup_probe::mark("application");
    const bool withTabs = argc > 2 && std::strcmp(argv[1], "--tabs") == 0;
    const QUrl address = QUrl::fromUserInput(QString::fromLocal8Bit(argv[argc - 1]));
    QWidget* window = nullptr;
    if (withTabs) {
        auto* tabs = new QTabWidget;
        window = tabs;
        startup_probe::mark("window-built");
        tabs->addTab(newView(nullptr, address), address.toString());
        openTabsFromInput(tabs, address);
    } else {
        window = makeView(nullptr);
        startup_probe::mark("window-built");
        auto* view = static_cast<QWebEngineView*>(window);
        startup_probe::watchFirstPage(view->page());
        startup_probe::mark("profile");
        startup_probe::mark("navigate");
        if (argc > 1)
            view->load(address);
    }
    window->resize(1024, 750);
    startup_probe::watchWindow(window);
    window->show();
    startup_probe::mark("window-shown");
    startup_probe::mark("start-sequence-done");
    startup_probe::mark("event-loop");
    const int code = app.exec();
    delete window;
    return code;
}
