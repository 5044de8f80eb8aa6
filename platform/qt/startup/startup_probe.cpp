// Start-up marks; see startup_probe.h.
#include "platform/qt/startup/startup_probe.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QWebEnginePage>
#include <QWidget>
#include <QWindow>
#include <ctime>
#include <set>
#include <string>

namespace {

// The category's threshold defaults to info, so its debug output, and with it every mark, stays
// off until a logging rule turns debug on.
Q_LOGGING_CATEGORY(startupLog, "morvane.startup", QtInfoMsg)

bool enabled() { return startupLog().isDebugEnabled(); }

long long monotonicNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // The LL constant makes the product 64-bit, so 2 s and 5 ns give 2000000005 without overflow.
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// Sees the window's first expose, then lets go of it. The window system's
// window exists once the widget is shown, so the watch moves to it then.
class ExposeWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The filter stays on the widget until it is shown with a window handle, then moves to
        // that window, where Expose events arrive.
        if (widget && event->type() == QEvent::Show && widget->windowHandle()) {
            widget->removeEventFilter(this);
            widget->windowHandle()->installEventFilter(this);
        } else if (event->type() == QEvent::Expose) {
            // An Expose also comes when a window is hidden, with isExposed false; only a real
            // first showing counts.
            if (auto* window = qobject_cast<QWindow*>(watched); window && window->isExposed()) {
                startup_probe::mark("exposed");
                window->removeEventFilter(this);
                // The watcher is deleted later, not inside its own event filter.
                deleteLater();
            }
        }
        // Returning false lets every event go on to the widget or window as usual.
        return false;
    }
};

}  // namespace

namespace startup_probe {

void mark(const char* phase)
{
    static std::set<std::string> seen;
    // Checking enabled first keeps the set empty while marks are off; insert fails on a repeated
    // name, so each phase prints once.
    if (!enabled() || !seen.insert(phase).second)
        return;
    qCDebug(startupLog, "%s %lld", phase, monotonicNanoseconds());
}

void watchWindow(QWidget* window)
{
    if (!enabled())
        return;
    // The watcher is a child of the window, so it goes with the window if that is never exposed.
    window->installEventFilter(new ExposeWatcher(window));
}

void watchFirstPage(QWebEnginePage* page)
{
    static bool watched = false;
    // Only the first page passed in is watched; later pages are ignored.
    if (!enabled() || watched)
        return;
    watched = true;
    // The page is the connections' context, so they end with it; because mark prints each phase
    // once, only the first progress is printed.
    QObject::connect(page, &QWebEnginePage::loadStarted, page, [] { mark("page-started"); });
    QObject::connect(page, &QWebEnginePage::loadProgress, page, [](int) { mark("page-progress"); });
    QObject::connect(page, &QWebEnginePage::loadFinished, page, [](bool) { mark("page-loaded"); });
}

}  // namespace startup_probe
