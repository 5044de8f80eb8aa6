// The tab strip: a band of tab headers over an area in which the program
// places its browsers itself.
#pragma once

#include <string_view>

#include "window_definition.h"

// Appends a tab; the number is kept for compatibility and has no effect.
void AddTab(ElementId tabStrip, std::string_view caption, int number);
// 0 when it refused: the only tab, or an index that names no tab.
int RemoveTab(ElementId tabStrip, int index);
int TabCount(ElementId tabStrip);
void SetTabCaption(ElementId tabStrip, int index, std::string_view caption);
// Sets the tab's second text, which the strip shows as the tab's tool tip;
// the captions are cut short, so this holds a page's whole title.
void TabStripMethod51(ElementId tabStrip, int index, std::string_view text);
