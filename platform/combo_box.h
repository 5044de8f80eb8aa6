// The combo box: its text is a property; these act on the box itself.
#pragma once

#include <string_view>

#include "window_definition.h"

// Shows the start of the box's text, after the program has written an address.
void AddressBoxMethod226(ElementId comboBox);
// Appends an entry to the drop-down list.
void AddComboEntry(ElementId comboBox, std::string_view text);
