// The favourites' two table files, in the program directory, the aliases
// they are opened under, and the bracket of a user action on them.
#pragma once

#include <string>
#include <string_view>

#include "platform/tables.h"

inline constexpr std::string_view kFavouritesAlias = "收藏库";
inline constexpr std::string_view kDirectoriesAlias = "目录库";

// Built afresh at every open, from the program directory as it is now.
std::string FavouritesTablePath();
std::string DirectoriesTablePath();

// A table of the favourites: its alias and where its file is.
struct StoreTable {
    std::string_view alias;
    std::string (*path)();
};
inline constexpr StoreTable kFavouritesTable{kFavouritesAlias, FavouritesTablePath};
inline constexpr StoreTable kDirectoriesTable{kDirectoriesAlias, DirectoriesTablePath};

// What a command says when a table cannot be read now; it then changes nothing.
inline constexpr std::string_view kStoreUnreadable = "收藏夹文件暂时无法读取（可能正被其他程序使用），请稍后再试。";

// One user action on the favourites, for as long as it is in scope: one
// table open at a time, closed on every path, and what the action changed in
// both files committed together when it ends, or nothing of it. A table
// opened again within it sees its changes.
class StoreAction {
public:
    StoreAction();
    ~StoreAction();
    StoreAction(const StoreAction&) = delete;
    StoreAction& operator=(const StoreAction&) = delete;

    // Opens the table, closing the one open first. False when it cannot be
    // read (locked past the wait, unreadable, not a file): the user is told,
    // and nothing of the action will be committed.
    // Only the part of it, when given (see TablePart).
    bool Open(const StoreTable& table, const TablePart* part = nullptr);
    // The same, telling the user nothing.
    bool OpenSilently(const StoreTable& table, const TablePart* part = nullptr);
    void Close();

private:
    const StoreTable* open_ = nullptr;
};
