// The rename-directory dialog: the directory and every favourite filed under
// it take the new name. editKey holds the old name while the dialog is open
// and is empty again on every way out.
#include <string>

#include "app/globals.h"
#include "favourites/handlers.h"
#include "favourites/store.h"
#include "platform/tables.h"
#include "platform/windows.h"
#include "resources/rename_directory_dialog.h"

using namespace rename_directory_dialog;

namespace {

// The name that the box showed when the dialog opened. A name left as it was
// renames nothing: the box shows stored bytes that are not UTF-8 as other
// characters, and writing those back would change the name.
std::string shownName;

}  // namespace

void OnRenameDirectoryDialogCreated()
{
    WriteProperty(编辑框1, Property::Text, editKey);
    shownName = ReadText(编辑框1, Property::Text);
}

namespace {

// The first directory record of the old name takes the new one, then every
// favourite filed under the old name follows; the search fixed the selection,
// so rewriting a record's directory does not drop it from the walk. Both
// files change together or not at all. False when a table cannot be read.
bool RenameDirectory(const std::string& newName)
{
    StoreAction action;
    if (!action.Open(kDirectoriesTable))
        return false;
    if (FindRecord(MatchDirectoryNameToEditKey))
        ModifyRecord({newName});
    if (!action.Open(kFavouritesTable))
        return false;
    if (FindRecord(MatchDirectoryToEditKey)) {
        const int count = RecordCount();
        for (int i = 0; i < count; ++i) {
            ModifyRecord({newName});
            NextRecord();
        }
    }
    return true;
}

}  // namespace

// When a table cannot be read the dialog stays, so that the user can try again.
void OnRenameDirectoryDialogOk()
{
    const std::string newName = ReadText(编辑框1, Property::Text);
    if (newName != shownName && !RenameDirectory(newName))
        return;
    editKey.clear();
    RebuildFavouritesTree();
    CloseWindow(RenameDirectoryDialog);
}

void OnRenameDirectoryDialogCancel()
{
    editKey.clear();
    CloseWindow(RenameDirectoryDialog);
}

void OnRenameDirectoryDialogClosing() { editKey.clear(); }
