// Where the favourites' table files are, and the bracket of a user action.
#include "favourites/store.h"

#include "platform/files.h"
#include "platform/tables.h"
#include "platform/windows.h"

std::string FavouritesTablePath() { return ProgramDirectory() + "\\sc.edb"; }

std::string DirectoriesTablePath() { return ProgramDirectory() + "\\ml.edb"; }

StoreAction::StoreAction() { BeginTableAction(); }

StoreAction::~StoreAction()
{
    Close();
    EndTableAction();
}

// A directories file replaced because it was damaged gets a directory for
// each directory that the favourites are filed under, so that none of them
// drops out of the tree.
bool StoreAction::OpenSilently(const StoreTable& table, const TablePart* part)
{
    Close();
    open_ = &table;
    if (part)
        return OpenTable(table.path(), table.layout, *part);
    if (&table.layout != &kDirectoriesLayout)
        return OpenTable(table.path(), table.layout);
    const std::string favourites = FavouritesTablePath();
    const TableRecovery recovery{favourites, kFavouritesLayout, field::目录名, kRootText,
                                 "其中的目录已按收藏夹中各收藏所在的目录恢复。"};
    return OpenTable(table.path(), table.layout, recovery);
}

bool StoreAction::Open(const StoreTable& table, const TablePart* part)
{
    if (OpenSilently(table, part))
        return true;
    MessageBox(kStoreUnreadable, kMessageBoxOk, "错误");
    return false;
}

void StoreAction::Close()
{
    if (open_)
        CloseTable(open_->layout.alias);
    open_ = nullptr;
}
