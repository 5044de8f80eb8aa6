// The status bar service.
#include "platform/status_bar.h"

#include "platform/qt/widgets/controls.h"
#include "platform/qt/widgets/elements.h"

namespace {

// When the lookup gives null, the setters below do nothing and the four readers return 0, the
// sides of an empty QRect.
StatusBar* barOf(ElementId id) { return elements::widgetAs<StatusBar>(id, "status bar"); }

QRect paneRect(ElementId statusBar, int pane)
{
    StatusBar* bar = barOf(statusBar);
    return bar ? bar->paneRect(pane) : QRect();
}

}  // namespace

void SetStatusPaneText(ElementId statusBar, int pane, std::string_view text)
{
    if (StatusBar* bar = barOf(statusBar))
        bar->setPaneText(pane, fromText(text));
}

void SetStatusPaneWidth(ElementId statusBar, int pane, int width)
{
    if (StatusBar* bar = barOf(statusBar))
        bar->setPaneWidth(pane, width);
}

// Each reader looks the bar up again, so a bar that is gone reads as zero rather than as its last
// place.
int StatusPaneLeft(ElementId statusBar, int pane) { return paneRect(statusBar, pane).left(); }
int StatusPaneTop(ElementId statusBar, int pane) { return paneRect(statusBar, pane).top(); }
int StatusPaneWidth(ElementId statusBar, int pane) { return paneRect(statusBar, pane).width(); }
int StatusPaneHeight(ElementId statusBar, int pane) { return paneRect(statusBar, pane).height(); }
