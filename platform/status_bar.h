// The status bar with its panes.
#pragma once

#include <string_view>

#include "window_definition.h"

void SetStatusPaneText(ElementId statusBar, int pane, std::string_view text);
void SetStatusPaneWidth(ElementId statusBar, int pane, int width);
// The pane's rectangle, in the coordinates of the status bar's children.
int StatusPaneLeft(ElementId statusBar, int pane);
int StatusPaneTop(ElementId statusBar, int pane);
int StatusPaneWidth(ElementId statusBar, int pane);
int StatusPaneHeight(ElementId statusBar, int pane);
