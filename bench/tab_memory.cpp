// Memory over tab life: starts the real main window, opens and closes tabs on a
// local page for several rounds and prints the resident memory of the browser
// and of the engine's helper processes before, with the tabs open, and after.
// Run under an X display (xvfb-run); see bench/README.md.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

#include "app/globals.h"
#include "browser_window/handlers.h"
#include "platform/application.h"
#include "platform/qt/system/paths.h"
#include "platform/qt/widgets/elements.h"
#include "platform/testing.h"
#include "platform/windows.h"
#include "resources/main_window.h"
#include "support/local_server.h"
#include "support/wait.h"

namespace {

// Lets the event loop run for a while: the engine frees memory and ends its
// renderer processes some time after a page goes.
void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    waitFor([&] { return timer.elapsed() > milliseconds; }, milliseconds + 1000);
}

// A "Key:   1234 kB" line of a /proc file, in kB; 0 when missing.
long procValue(const QString& file, const QByteArray& key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLong();
    return 0;
}

long rssOf(pid_t pid) { return procValue(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS"); }
// Proportional share: pages shared among the helper processes counted once overall.
long pssOf(pid_t pid) { return procValue(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), "Pss"); }

// Every process below this one (the engine's zygote forks its renderers, so
// they are grandchildren).
std::set<pid_t> descendants()
{
    std::multimap<pid_t, pid_t> children;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const pid_t pid = name.toInt(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The parent is the second field after the command name, which may hold blanks.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children.emplace(pid_t(fields[1].toInt()), pid);
    }
    std::set<pid_t> found;
    std::vector<pid_t> queue{::getpid()};
    while (!queue.empty()) {
        const pid_t parent = queue.back();
        queue.pop_back();
        for (auto [it, end] = children.equal_range(parent); it != end; ++it)
            if (found.insert(it->second).second)
                queue.push_back(it->second);
    }
    return found;
}

void report(const char* round, const char* moment)
{
    long childRss = 0, childPss = 0;
    const std::set<pid_t> helpers = descendants();
    for (pid_t pid : helpers) {
        childRss += rssOf(pid);
        childPss += pssOf(pid);
    }
    const pid_t self = ::getpid();
    std::printf("%-7s %-14s %7zu %10.1f %10.1f %9zu %12.1f %12.1f %12.1f\n", round, moment, browsers.size(),
                rssOf(self) / 1024.0, pssOf(self) / 1024.0, helpers.size(), childRss / 1024.0, childPss / 1024.0,
                (pssOf(self) + childPss) / 1024.0);
    std::fflush(stdout);
}

QWebEngineView* viewOf(std::size_t tab)
{
    const Element* e = tab < browsers.size() ? elements::find(browsers[tab].element) : nullptr;
    return e ? qobject_cast<QWebEngineView*>(e->widget()) : nullptr;
}

bool allLoaded(const QString& address)
{
    for (std::size_t tab = 1; tab < browsers.size(); ++tab) {
        QWebEngineView* view = viewOf(tab);
        if (!view || view->page()->isLoading() || view->url().toString() != address)
            return false;
    }
    return true;
}

QByteArray testPage()
{
    QByteArray body =
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>内存测试页</title>"
        "</head><body><h1>内存测试页</h1>";
    for (int i = 0; i < 200; ++i)
        body += "<p>第 " + QByteArray::number(i) + " 段：Morvane tab memory benchmark text.</p>";
    return body + "<script>document.body.dataset.ready = '1';</script></body></html>";
}

int argument(int argc, char** argv, int index, int fallback)
{
    return argc > index ? std::max(1, std::atoi(argv[index])) : fallback;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argument(argc, argv, 1, 5);
    const int tabs = argument(argc, argv, 2, 20);
    // The program's own arguments would be read as addresses to open.
    int platformArgc = 1;
    StartPlatform(platformArgc, argv);

    // Every file of the program in a folder of its own, as in the tests.
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString programDir = dir.path() + QStringLiteral("/program");
    QDir().mkpath(programDir);
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8() + "/config");
    qputenv("XDG_DATA_HOME", dir.path().toUtf8() + "/data");
    testing_hooks::setProgramDirectory(programDir.toStdString());
    QFile setup(programDir + QStringLiteral("/setup.ini"));
    if (!setup.open(QIODevice::WriteOnly))
        return 1;
    setup.write("[setup]\r\nno\r\n");
    setup.close();

    LocalServer server;
    server.addPage(QStringLiteral("/page.html"), testPage());
    const QString address = server.url(QStringLiteral("/page.html"));

    InitGlobals();
    RegisterExitRoutine(ReleaseGlobals);
    LoadStartWindow(kMainWindowDefinition);
    WriteProperty(MainWindow, Property::Width, 1024);
    WriteProperty(MainWindow, Property::Height, 750);
    if (!waitFor([] { return viewOf(0) && !viewOf(0)->page()->isLoading(); }, 60000)) {
        std::fprintf(stderr, "the first tab did not settle\n");
        return 1;
    }
    settle(1000);

    std::printf("%d rounds of %d tabs on %s; sizes in MiB\n", rounds, tabs, qPrintable(address));
    std::printf("%-7s %-14s %7s %10s %10s %9s %12s %12s %12s\n", "round", "moment", "tabs", "main RSS", "main PSS",
                "helpers", "helpers RSS", "helpers PSS", "total PSS");
    report("start", "");
    for (int round = 1; round <= rounds; ++round) {
        const std::string name = std::to_string(round);
        report(name.c_str(), "before");
        for (int i = 0; i < tabs; ++i)
            OpenInNewTab(address.toStdString());
        if (!waitFor([&] { return allLoaded(address); }, 120000)) {
            std::fprintf(stderr, "round %d: the tabs did not load\n", round);
            return 1;
        }
        settle(1500);
        report(name.c_str(), "opened");
        // The new tabs are the last ones, and the last stays current as each closes.
        for (int i = 0; i < tabs; ++i)
            CloseCurrentTab();
        settle(3000);
        report(name.c_str(), "closed");
        // What the allocator keeps for reuse, told apart from what is still in use.
        malloc_trim(0);
        report(name.c_str(), "closed+trim");
    }
    std::printf("requests served: %d\n", int(server.requests.size()));
    std::fflush(stdout);

    testing_hooks::resetWindows();
    ReleaseGlobals();
    QCoreApplication::processEvents();
    return 0;
}
