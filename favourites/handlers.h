// The favourites' handlers and shared routines, bound in the definitions of
// the main window and the three favourites windows.
#pragma once

// The store and the popular address list.
void PopularAddressList();
// Starts reading what PopularAddressList reads, while the window is built.
void PrefetchPopularAddresses();

// Search conditions over the current record of the open table.
bool MatchHeatAboveTen();
bool MatchPageNameToEditKey();
bool MatchPageNameToTitleEdit();
bool MatchAddressToAddressEdit();
bool MatchPageNameToSelectedItem();
bool MatchDirectoryToSelectedItem();
bool MatchDirectoryNameToSelectedItem();
bool MatchDirectoryNameToEditKey();
bool MatchDirectoryToEditKey();

// The favourites window and its tree.
// The levels of the tree's items, as TreeItemLevel gives them.
enum : int { kRootLevel = 1, kDirectoryLevel = 2, kFavouriteLevel = 3 };
// False when the store could not be read: the tree is then left empty.
bool RebuildFavouritesTree();
void OnFavouritesWindowCreated();
void OnFavouritesWindowResized();
void OnFavouritesTreeSelectionChanged();
void OnFavouritesTreeRightClick();
void OnFavouritesTreeDoubleClick();
void OnMenuMyFavourites();
void OnMenuOrganiseFavourites();

// The favourite dialog.
void OnMenuAddToFavourites();
void OnFavouriteDialogCreated();
void OnDirectoryComboEntryChosen();
void OnFavouriteDialogOk();
void OnFavouriteDialogCancel();
void OnFavouriteDialogClosing();

// Editing and deleting from the tree.
void OnMenuEditTreeItem();
void OnMenuDeleteTreeItem();

// The rename-directory dialog.
void OnRenameDirectoryDialogCreated();
void OnRenameDirectoryDialogOk();
void OnRenameDirectoryDialogCancel();
void OnRenameDirectoryDialogClosing();
