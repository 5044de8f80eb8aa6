// The combo box: its text is a property; these act on the box itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "window_definition.h"

// Shows the start of the box's text, after the program has written an address.
void AddressBoxMethod226(ElementId comboBox);
// Selects the box's whole text and gives the box the keyboard focus, so that
// the next key typed replaces the text.
void SelectComboText(ElementId comboBox);
// Appends an entry to the drop-down list.
void AddComboItem(ElementId comboBox, std::string_view text);
// Appends the entries to the drop-down list, in their order, as one change:
// what AddComboItem with each in turn does, at the cost of one.
void AddComboItems(ElementId comboBox, const std::vector<std::string>& texts);
// Removes every entry of the drop-down list.
void ClearComboItems(ElementId comboBox);
// Chooses the first entry whose text equals the given text exactly; gives its
// index, or -1 when no entry has that text (the choice then stays as it was).
int ComboBoxMethod245(ElementId comboBox, std::string_view text);
