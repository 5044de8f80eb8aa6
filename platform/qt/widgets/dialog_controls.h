// The controls of the dialogs: edit boxes, labels, push buttons and drop-down
// lists that take no typed text.
#pragma once

#include <QWidget>
#include <memory>

#include "platform/qt/widgets/elements.h"

// The control's widget and its element, as the window definitions make them.
QWidget* makeDialogControl(const ControlDef& def, QWidget* parent);
std::unique_ptr<Element> makeDialogControlElement(const ControlDef& def, QWidget* widget);
