// The modal dialogs: message boxes, and the file dialog component of a window
// definition.
#pragma once

#include <memory>

#include "platform/qt/widgets/elements.h"

// The element of a file dialog component; it has no widget until it shows.
std::unique_ptr<Element> makeFileDialogElement(const ControlDef& def);
