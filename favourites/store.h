// The favourites' two table files, in the program directory: their layouts,
// the aliases they are opened under, and the bracket of a user action on them.
#pragma once

#include <string>
#include <string_view>

#include "platform/tables.h"

inline constexpr std::string_view kFavouritesAlias = "收藏库";
inline constexpr std::string_view kDirectoriesAlias = "目录库";

// The fields, by name; every read and write names one of these.
namespace field {
// 收藏库, one record per favourite: the directory it is filed under, its
// name (its key), its address and its visit count.
inline constexpr TableField 目录名{"目录名"};
inline constexpr TableField 网页名{"网页名"};
inline constexpr TableField 网址{"网址"};
inline constexpr TableField 热度{"热度"};
// 目录库, one record per directory: its name.
inline constexpr TableField 目录名称{"目录名称"};
}  // namespace field

inline constexpr TableField kFavouriteFields[] = {field::目录名, field::网页名, field::网址, field::热度};
inline constexpr TableField kDirectoryFields[] = {field::目录名称};
inline constexpr TableLayout kFavouritesLayout{kFavouritesAlias, kFavouriteFields, "收藏夹文件"};
inline constexpr TableLayout kDirectoriesLayout{kDirectoriesAlias, kDirectoryFields, "收藏目录文件"};

// The root's text: favourites filed under it sit under the root, and no
// directory record carries it.
inline constexpr std::string_view kRootText = "我的收藏夹";

// Built afresh at every open, from the program directory as it is now.
std::string FavouritesTablePath();
std::string DirectoriesTablePath();

// A table of the favourites: its layout and where its file is.
struct StoreTable {
    const TableLayout& layout;
    std::string (*path)();
};
inline constexpr StoreTable kFavouritesTable{kFavouritesLayout, FavouritesTablePath};
inline constexpr StoreTable kDirectoriesTable{kDirectoriesLayout, DirectoriesTablePath};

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
