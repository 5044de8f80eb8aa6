// Repaints that wait for the window's next paint; see next_paint.h.
//
// The web views draw through OpenGL, so every paint of the main window
// composes the whole window again, which in software takes several
// milliseconds of the main thread and of every core. A page that loads
// reports its address, its status, its progress and its title one after the
// other, and the engine needs the main thread in the same moments: painting
// each report on its own made the page itself load later. Waiting, the
// reports are painted together with the page's first picture, which is
// composed anyway, or a moment later if the page is slow to show one. A
// user's own input paints at once and takes every waiting repaint with it.
#include "platform/qt/widgets/next_paint.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace {

struct Waiting {
    QPointer<QWidget> widget;
    QRect area;
};

std::vector<Waiting>& waiting()
{
    static std::vector<Waiting> list;
    return list;
}

// Widgets whose own updates are held until the next paint.
std::vector<QPointer<QWidget>>& held()
{
    static std::vector<QPointer<QWidget>> list;
    return list;
}

QTimer& latest()
{
    static QTimer* timer = [] {
        auto* t = new QTimer;
        t->setSingleShot(true);
        t->setInterval(next_paint::kLatestMilliseconds);
        QObject::connect(t, &QTimer::timeout, &next_paint::takeWaiting);
        return t;
    }();
    return *timer;
}

void startLatest()
{
    if (!latest().isActive())
        latest().start();
}

}  // namespace

namespace next_paint {

void request(QWidget* widget, const QRect& area)
{
    waiting().push_back({widget, area});
    startLatest();
}

void change(QWidget* widget, const std::function<void()>& makeChange)
{
    // A hidden widget paints nothing now, and one whose updates are off
    // (held here already, or by Qt) repaints when they are turned on again.
    if (!widget->isVisible() || !widget->updatesEnabled()) {
        makeChange();
        return;
    }
    widget->setUpdatesEnabled(false);
    makeChange();
    held().emplace_back(widget);
    startLatest();
}

void takeWaiting()
{
    latest().stop();
    std::vector<Waiting> areas;
    areas.swap(waiting());
    std::vector<QPointer<QWidget>> widgets;
    widgets.swap(held());
    // Turning updates on again repaints the whole widget.
    for (const QPointer<QWidget>& widget : widgets)
        if (widget)
            widget->setUpdatesEnabled(true);
    for (const Waiting& w : areas)
        if (w.widget)
            w.widget->update(w.area);
}

}  // namespace next_paint
