// The favourites tree's pop-up commands: edit and delete the selected item.
// An item is found again by its text alone; an item of the favourite level is
// a favourite, any other a directory.
#include <string>

#include "app/globals.h"
#include "favourites/handlers.h"
#include "favourites/store.h"
#include "platform/tables.h"
#include "platform/text.h"
#include "platform/tree_box.h"
#include "platform/windows.h"
#include "resources/favourite_dialog.h"
#include "resources/favourites_window.h"
#include "resources/rename_directory_dialog.h"

namespace {

// The first favourite of the selected item's name goes. False when the
// favourites cannot be read: nothing changed, and the tree stays.
bool DeleteFavourite()
{
    StoreAction action;
    if (!action.Open(kFavouritesTable))
        return false;
    if (FindRecord(MatchPageNameToSelectedItem)) {
        DeleteRecord();
        PurgeDeletedRecords();
    }
    return true;
}

// Only an empty directory goes, its first record of that name. False when
// nothing changed and the tree stays: the directory holds favourites, or a
// table cannot be read.
bool DeleteDirectory()
{
    StoreAction action;
    if (!action.Open(kFavouritesTable))
        return false;
    if (FindRecord(MatchDirectoryToSelectedItem)) {
        const int favourites = RecordCount();
        MessageBox("该目录中有" + ToText(favourites) + "个网址，只能删除空目录。", kMessageBoxOk, "");
        return false;
    }
    if (!action.Open(kDirectoriesTable))
        return false;
    if (FindRecord(MatchDirectoryNameToSelectedItem)) {
        DeleteRecord();
        PurgeDeletedRecords();
    }
    return true;
}

}  // namespace

// The dialogs empty editKey on every way out and rebuild the tree after a change.
void OnMenuEditTreeItem()
{
    editKey = TreeItemText(树型框1, ReadNumber(树型框1, Property::SelectedItem));
    if (contextItemLevel == kFavouriteLevel)
        ShowWindow(kFavouriteDialogDefinition, true);
    else
        ShowWindow(kRenameDirectoryDialogDefinition, true);
}

// The tree is built again once the change is committed, so that it shows
// what the files hold.
void OnMenuDeleteTreeItem()
{
    if (contextItemLevel == kFavouriteLevel ? DeleteFavourite() : DeleteDirectory())
        RebuildFavouritesTree();
}
