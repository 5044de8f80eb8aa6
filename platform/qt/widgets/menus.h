// The menus of a window definition: its menu bar and its hidden pop-up menus.
#pragma once

#include "platform/window_definition.h"

class Frame;

// Makes the window's menus in the frame, each item an element whose click
// runs the handler that the definition gives it.
void buildMenus(const WindowDef& window, Frame* frame);
