// The favourite dialog: adding the current page, editing a favourite, and
// creating a directory on the way.
//
// The mode is editKey's: empty means add, any other text names the favourite
// being edited. Every way out of the dialog empties editKey again, so that
// the main window's add command always finds it empty.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/globals.h"
#include "browser_window/handlers.h"
#include "favourites/handlers.h"
#include "favourites/store.h"
#include "platform/combo_box.h"
#include "platform/tables.h"
#include "platform/windows.h"
#include "resources/favourite_dialog.h"
#include "resources/main_window.h"

using namespace favourite_dialog;

namespace {

// The last entry of the directory list; choosing it asks for a new name.
constexpr std::string_view NewDirectoryEntry = "新建目录";

constexpr std::string_view kDuplicateName = "我的收藏夹中存在同名网站名称，请不要重复添加！";
constexpr std::string_view kDuplicateAddress = "我的收藏夹中存在同一网址，请不要重复添加！";
constexpr std::string_view kErrorTitle = "错误";
constexpr std::string_view kDirectoryGone = "所选的目录已不存在（可能已被改名或删除），请重新选择。";

// The directory names of knownDirectoryList, one by one. A name may hold the
// bar that separates them there, so whether a name is taken is decided here.
std::vector<std::string> knownDirectoryNames;

// In edit mode, the texts that the directory list and the two boxes showed
// when the dialog opened. A box shows stored bytes that are not UTF-8 as
// other characters, so a field is rewritten only when the user changed what
// it showed: a field left as it was keeps its stored bytes.
std::string shownDirectory, shownName, shownAddress;

bool IsKnownDirectory(const std::string& name)
{
    return std::find(knownDirectoryNames.begin(), knownDirectoryNames.end(), name) != knownDirectoryNames.end();
}

// The directories become the list's entries in table order, "新建目录" last.
void FillDirectoryList()
{
    const int count = RecordCount();
    ClearComboItems(组合框1);
    knownDirectoryList.clear();
    knownDirectoryNames.clear();
    for (int i = 0; i < count; ++i) {
        const std::string name = FieldText(ReadField(field::目录名称));
        AddComboItem(组合框1, name);
        knownDirectoryList += "|" + name + "|";
        knownDirectoryNames.push_back(name);
        NextRecord();
    }
    AddComboItem(组合框1, NewDirectoryEntry);
}

// In edit mode: the favourite's address into 编辑框2, and its directory
// ("" when no favourite has the name any more). False when the favourites
// cannot be read.
bool LoadEditedFavourite(StoreAction& action, std::string& directory)
{
    std::string address;
    if (!action.Open(kFavouritesTable))
        return false;
    if (FindRecord(MatchPageNameToEditKey)) {
        address = FieldText(ReadField(field::网址));
        directory = FieldText(ReadField(field::目录名));
    }
    WriteProperty(编辑框2, Property::Text, address);
    return true;
}

// A confirmation refused: the message, then nothing is stored and the dialog
// stays as the user left it.
void Refuse(std::string_view message, std::string_view title)
{
    MessageBox(message, kMessageBoxOk, title);
    createDirectoryPending = false;
}

// The directory that the favourite goes to; false after a refusal.
bool ChooseDirectory(std::string& directory)
{
    directory = ReadText(组合框1, Property::Text);
    if (directory != NewDirectoryEntry)
        return true;
    directory = ReadText(编辑框3, Property::Text);
    if (directory.empty()) {
        Refuse("新建目录名称未输入", "");
        return false;
    }
    if (IsKnownDirectory(directory)) {
        Refuse("新建的目录名称已存在！", "");
        return false;
    }
    createDirectoryPending = true;
    return true;
}

// Add mode: a new favourite at the end, unless its name or its address is
// taken; false after a refusal.
bool AddFavourite(const std::string& directory)
{
    if (FindRecord(MatchPageNameToTitleEdit)) {
        Refuse(kDuplicateName, kErrorTitle);
        return false;
    }
    if (FindRecord(MatchAddressToAddressEdit)) {
        Refuse(kDuplicateAddress, kErrorTitle);
        return false;
    }
    AppendRecord();
    WriteField(field::目录名, directory);
    WriteField(field::网页名, ReadText(编辑框1, Property::Text));
    WriteField(field::网址, ReadText(编辑框2, Property::Text));
    WriteField(field::热度, std::int64_t{1});
    return true;
}

// Edit mode: the favourite named editKey takes the texts that the user
// changed, its visit count stays. Every command finds a favourite by its name, first in table
// order, so a name that another favourite holds is refused: two of one name
// would let a later delete remove the wrong one. Addresses may repeat.
bool RewriteFavourite(const std::string& directory)
{
    const std::string name = ReadText(编辑框1, Property::Text);
    const std::string address = ReadText(编辑框2, Property::Text);
    if (name != shownName && name != editKey && FindRecord(MatchPageNameToTitleEdit)) {
        Refuse(kDuplicateName, kErrorTitle);
        return false;
    }
    if (!FindRecord(MatchPageNameToEditKey))
        return true;
    if (createDirectoryPending || directory != shownDirectory)
        WriteField(field::目录名, directory);
    if (name != shownName)
        WriteField(field::网页名, name);
    if (address != shownAddress)
        WriteField(field::网址, address);
    return true;
}

// Whether the directory chosen from the list is still there: another program
// may have renamed or deleted it since the dialog opened, and a favourite
// filed under a name that no directory has would not show in the tree. When
// it is gone the add is refused and the list is read again.
bool ChosenDirectoryIsThere(StoreAction& action, const std::string& directory)
{
    if (!action.Open(kDirectoriesTable))
        return false;
    for (int i = 0, count = RecordCount(); i < count; ++i, NextRecord())
        if (FieldText(ReadField(field::目录名称)) == directory)
            return true;
    Refuse(kDirectoryGone, "");
    FirstRecord();
    FillDirectoryList();
    WriteProperty(组合框1, Property::ListIndex, 0);
    return false;
}

// The favourite, and the new directory after the favourite filed under it,
// committed together. False after a refusal, or when a table cannot be read.
bool StoreFavourite(const std::string& directory)
{
    StoreAction action;
    if (editKey.empty() && !createDirectoryPending && !ChosenDirectoryIsThere(action, directory))
        return false;
    if (!action.Open(kFavouritesTable))
        return false;
    if (!(editKey.empty() ? AddFavourite(directory) : RewriteFavourite(directory)))
        return false;
    if (createDirectoryPending) {
        if (!action.Open(kDirectoriesTable))
            return false;
        AppendRecord();
        WriteField(field::目录名称, ReadText(编辑框3, Property::Text));
    }
    return true;
}

// The dialog's texts from the store; false when a table cannot be read.
bool LoadDialog(bool editing)
{
    StoreAction action;
    std::string directory;
    if (editing) {
        WriteProperty(FavouriteDialog, Property::Caption, "修改收藏夹");
        WriteProperty(编辑框1, Property::Text, editKey);
        if (!LoadEditedFavourite(action, directory))
            return false;
    } else {
        WriteProperty(编辑框1, Property::Text, pendingPageTitle);
        WriteProperty(编辑框2, Property::Text, pendingPageAddress);
    }
    if (!action.Open(kDirectoriesTable))
        return false;
    FillDirectoryList();
    // Choosing the first entry shows 编辑框3 at once when it is "新建目录",
    // so that the first directory of all can be made. An edit chooses quietly,
    // so the box is shown here when the favourite's directory reads "新建目录"
    // (a directory renamed so): a confirmation asks for the new name, which
    // the user must be able to see and type.
    if (editing) {
        ComboBoxMethod245(组合框1, directory);
        OnDirectoryComboEntryChosen();
    } else {
        WriteProperty(组合框1, Property::ListIndex, 0);
    }
    shownDirectory = ReadText(组合框1, Property::Text);
    shownName = ReadText(编辑框1, Property::Text);
    shownAddress = ReadText(编辑框2, Property::Text);
    return true;
}

}  // namespace

void OnMenuAddToFavourites()
{
    pendingPageTitle = ReadText(CurrentBrowser().element, Property::PageTitle);
    pendingPageAddress = ReadText(地址, Property::Text);
    ShowWindow(kFavouriteDialogDefinition, true);
}

// A dialog whose store cannot be read closes at once, after the message.
void OnFavouriteDialogCreated()
{
    if (!LoadDialog(!editKey.empty()))
        CloseWindow(FavouriteDialog);
}

void OnDirectoryComboEntryChosen()
{
    WriteProperty(编辑框3, Property::Visible, ReadText(组合框1, Property::Text) == NewDirectoryEntry ? 1 : 0);
}

// After a refusal, or when a table cannot be read, the dialog stays as the
// user left it.
void OnFavouriteDialogOk()
{
    std::string directory;
    if (!ChooseDirectory(directory))
        return;
    if (!StoreFavourite(directory)) {
        createDirectoryPending = false;
        return;
    }
    // After an edit the favourites window shows the change at once; an add
    // shows at its next rebuild.
    if (!editKey.empty()) {
        editKey.clear();
        RebuildFavouritesTree();
    }
    createDirectoryPending = false;
    CloseWindow(FavouriteDialog);
}

void OnFavouriteDialogCancel()
{
    editKey.clear();
    CloseWindow(FavouriteDialog);
}

void OnFavouriteDialogClosing() { editKey.clear(); }
