// Making a window from its definition: the frame, the controls with their
// stored properties, the menus and the event bindings.
#pragma once

#include "platform/window_definition.h"

class Frame;

// The window's frame, hidden, with every control and menu of the definition
// made and bound; the window's element is registered under its identifier.
Frame* buildWindow(const WindowDef& window);
