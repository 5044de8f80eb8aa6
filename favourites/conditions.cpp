// The search conditions: each tests the open table's current record against
// the program's state, byte for byte, and changes nothing.
#include <optional>
#include <string>

#include "app/globals.h"
#include "favourites/handlers.h"
#include "favourites/store.h"
#include "platform/tables.h"
#include "platform/tree_box.h"
#include "platform/windows.h"
#include "resources/favourite_dialog.h"
#include "resources/favourites_window.h"

namespace {

// A missing field reads as "", so an empty field equals the empty text.
bool fieldEquals(TableField field, const std::string& text) { return FieldText(ReadField(field)) == text; }

// The selected item's text, or nothing while no item is selected. A level
// from an earlier selection outlives the window, so its commands can run on a
// tree opened again with nothing selected: they must find no record then, not
// the ones whose name is empty.
std::optional<std::string> selectedItemText()
{
    const int item = ReadNumber(树型框1, Property::SelectedItem);
    if (item < 0)
        return std::nullopt;
    return TreeItemText(树型框1, item);
}

bool fieldEqualsSelectedItem(TableField field)
{
    const std::optional<std::string> text = selectedItemText();
    return text && fieldEquals(field, *text);
}

std::string dialogText(ElementId editBox) { return ReadText(editBox, Property::Text); }

}  // namespace

bool MatchHeatAboveTen() { return FieldNumber(ReadField(field::热度)) > 10; }

bool MatchPageNameToEditKey() { return fieldEquals(field::网页名, editKey); }

bool MatchPageNameToTitleEdit() { return fieldEquals(field::网页名, dialogText(favourite_dialog::编辑框1)); }

bool MatchAddressToAddressEdit() { return fieldEquals(field::网址, dialogText(favourite_dialog::编辑框2)); }

bool MatchPageNameToSelectedItem() { return fieldEqualsSelectedItem(field::网页名); }

bool MatchDirectoryToSelectedItem() { return fieldEqualsSelectedItem(field::目录名); }

bool MatchDirectoryNameToSelectedItem() { return fieldEqualsSelectedItem(field::目录名称); }

bool MatchDirectoryNameToEditKey() { return fieldEquals(field::目录名称, editKey); }

bool MatchDirectoryToEditKey() { return fieldEquals(field::目录名, editKey); }
