// The tree box: items with a text and two picture numbers from the control's
// image list (the first shown while the item is collapsed, the second while it
// is expanded or has no children), numbered from 0 in the order in which they
// were added. The selected item is the property SelectedItem (-1 for none).
#pragma once

#include <string>
#include <string_view>

#include "window_definition.h"

// Removes every item.
void ClearTree(ElementId tree);
// Adds an item as the last child of the numbered item, or as a top-level
// item when the number names no item; gives the new item's number.
int AddTreeItem(ElementId tree, int parent, std::string_view text, int image, int selectedImage);
int TreeItemCount(ElementId tree);
std::string TreeItemText(ElementId tree, int item);
// An item's depth: 1 for a top-level item, 2 for its children, and so on;
// 0 when the number names no item.
int TreeItemLevel(ElementId tree, int item);
// Opens (expands) the numbered item; the favourites tree opens its root (0)
// once the directories are in.
void TreeBoxMethod12(ElementId tree, int value);
// Shows the items added so far at once and scrolls to the top: the last step
// of filling the tree.
void TreeBoxMethod223(ElementId tree);
