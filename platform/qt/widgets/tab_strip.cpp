// The tab strip service.
#include "platform/tab_strip.h"

#include "platform/qt/widgets/controls.h"
#include "platform/qt/widgets/elements.h"

namespace {

// When the lookup gives null, the setters below do nothing, and TabCount and RemoveTab return 0.
TabStrip* stripOf(ElementId id) { return elements::widgetAs<TabStrip>(id, "tab strip"); }

}  // namespace

// The third argument is ignored; the caption is converted with fromText and appended through
// addQuietly.
void AddTab(ElementId tabStrip, std::string_view caption, int)
{
    if (TabStrip* strip = stripOf(tabStrip))
        strip->addQuietly(fromText(caption));
}

int RemoveTab(ElementId tabStrip, int index)
{
    TabStrip* strip = stripOf(tabStrip);
    // 1 only when the strip exists and removeQuietly reports success, otherwise 0.
    return strip && strip->removeQuietly(index) ? 1 : 0;
}

int TabCount(ElementId tabStrip)
{
    TabStrip* strip = stripOf(tabStrip);
    return strip ? strip->tabBar()->count() : 0;
}

void SetTabCaption(ElementId tabStrip, int index, std::string_view caption)
{
    if (TabStrip* strip = stripOf(tabStrip))
        strip->setCaption(index, fromText(caption));
}

void TabStripMethod51(ElementId tabStrip, int index, std::string_view text)
{
    TabStrip* strip = stripOf(tabStrip);
    // The tip is set only when it differs from the current one, so passing the same text again
    // leaves the tab bar untouched.
    if (strip && strip->tabBar()->tabToolTip(index) != fromText(text))
        strip->tabBar()->setTabToolTip(index, fromText(text));
}
