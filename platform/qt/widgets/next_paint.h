// Repaints that wait for the window's next paint, so that the displays that
// follow a loading page do not each cost a paint of their own.
#pragma once

#include <QRect>
#include <functional>

class QWidget;

namespace next_paint {

// The area of the widget is painted with the window's next paint, or at the
// latest kLatestMilliseconds from the first waiting request.
void request(QWidget* widget, const QRect& area);
// Makes a change to a Qt widget that repaints itself (a tab caption, the
// text of a box): the change is made at once and reads back at once, and
// the widget is painted as request() paints an area.
void change(QWidget* widget, const std::function<void()>& makeChange);
// Marks every waiting area dirty; called as a window's paint begins, so
// that they are painted with it.
void takeWaiting();

// How long a waiting repaint may wait for the window's next paint.
inline constexpr int kLatestMilliseconds = 100;

}  // namespace next_paint
