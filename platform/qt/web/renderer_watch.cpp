// Ends a renderer that a closed page left stuck, when other pages share it.
#include "platform/qt/web/renderer_watch.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <memory>
#include <map>
#include <set>
#include <signal.h>
#include <vector>

namespace renderer_watch {

namespace {

// How long the pages left in a closed page's renderer have to run a trivial
// script before the renderer counts as stuck.
constexpr int kAnswerMilliseconds = 3000;

// Every page alive that the watch follows.
std::vector<QPointer<QWebEnginePage>> pages;
// Pages whose renderer the watch ended: they load their page again.
std::set<const QWebEnginePage*> reloading;
// The address each page was last asked to load, until that load ends: a stuck
// renderer holds such a load back, and a reload would forget it.
std::map<const QWebEnginePage*, QUrl> asked;

std::vector<QPointer<QWebEnginePage>> pagesIn(qint64 pid)
{
    std::vector<QPointer<QWebEnginePage>> found;
    for (const QPointer<QWebEnginePage>& page : pages)
        if (page && page->renderProcessPid() == pid)
            found.push_back(page);
    return found;
}

void endIfStuck(qint64 pid)
{
    const std::vector<QPointer<QWebEnginePage>> sharing = pagesIn(pid);
    if (sharing.empty())
        return;  // the engine ends a renderer that no page uses
    auto answered = std::make_shared<bool>(false);
    for (const QPointer<QWebEnginePage>& page : sharing)
        page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                            [answered](const QVariant&) { *answered = true; });
    QTimer::singleShot(kAnswerMilliseconds, qApp, [pid, answered] {
        if (*answered)
            return;
        const std::vector<QPointer<QWebEnginePage>> still = pagesIn(pid);
        if (still.empty())
            return;
        qWarning("ending renderer %lld: a closed page's script keeps it busy", pid);
        for (const QPointer<QWebEnginePage>& page : still)
            reloading.insert(page.data());
        ::kill(pid_t(pid), SIGKILL);
    });
}

void forget(const QWebEnginePage* page)
{
    reloading.erase(page);
    asked.erase(page);
    std::erase_if(pages, [page](const QPointer<QWebEnginePage>& p) { return !p || p == page; });
}

}  // namespace

void watch(QWebEnginePage* page)
{
    pages.emplace_back(page);
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, page, [page] {
        if (!reloading.erase(page))
            return;
        const auto pending = asked.find(page);
        if (pending != asked.end())
            page->load(pending->second);
        else
            page->triggerAction(QWebEnginePage::Reload);
    });
    QObject::connect(page, &QWebEnginePage::loadFinished, page, [page] { asked.erase(page); });
    QObject::connect(page, &QObject::destroyed, [page] { forget(page); });
}

void loading(QWebEnginePage* page, const QUrl& address) { asked[page] = address; }

void pageClosing(QWebEnginePage* page)
{
    const qint64 pid = page->renderProcessPid();
    forget(page);
    if (pid > 0)
        QTimer::singleShot(0, qApp, [pid] { endIfStuck(pid); });
}

void endIfStuck(QWebEnginePage* page)
{
    const qint64 pid = page->renderProcessPid();
    if (pid > 0)
        endIfStuck(pid);
}

}  // namespace renderer_watch
