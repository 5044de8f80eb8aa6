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

bool StoreAction::OpenSilently(const StoreTable& table, const TablePart* part)
{
    Close();
    open_ = &table;
    return part ? OpenTable(table.path(), table.alias, *part) : OpenTable(table.path(), table.alias);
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
        CloseTable(open_->alias);
    open_ = nullptr;
}
