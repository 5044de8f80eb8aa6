// The favourites window and its tree: the root, one item per directory, and
// under every item the favourites filed under that item's text.
//
// The tree is built in one pass over each table. Every item's children follow
// from its text alone, so the favourites are grouped by directory name once
// and the items are then walked in the order in which they are added. A
// favourite's name may lead back to a name above it (a favourite filed under
// its own name, say); such an item gets no children, or the tree would never
// end.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/globals.h"
#include "browser_window/handlers.h"
#include "favourites/handlers.h"
#include "favourites/store.h"
#include "platform/tables.h"
#include "platform/tree_box.h"
#include "platform/windows.h"
#include "resources/favourites_window.h"

namespace {

// A tree past this many items is cut short, so that names that cross-refer
// in great numbers cannot exhaust memory; no store that people keep comes near.
constexpr std::size_t kMaxTreeItems = 2'000'000;

// The names that items can have children under (the root's, the directories'
// and every favourite's directory name), each held once and known by its number.
struct Names {
    std::unordered_map<std::string, int> numbers;
    std::vector<const std::string*> texts;

    int number(std::string text)
    {
        const auto [entry, added] = numbers.try_emplace(std::move(text), int(texts.size()));
        if (added)
            texts.push_back(&entry->first);
        return entry->second;
    }
    // -1 for a text that no favourite is filed under and no item above can have.
    int find(const std::string& text) const
    {
        const auto entry = numbers.find(text);
        return entry == numbers.end() ? -1 : entry->second;
    }
};

// The favourites as the tree needs them, in table order.
struct Favourites {
    std::vector<std::string> pages;  // 网页名
    std::vector<int> pageNames;      // the page name's number, or -1
    // By name number: the favourites filed under that name.
    std::vector<std::vector<int>> filed;
};

// An item of the tree below the root and the directories; items that share a
// parent are contiguous.
struct Node {
    int name;            // number of the item's text, or -1
    int favourite = -1;  // -1 for the root or a directory item
    int firstChild = 0;
    int childCount = 0;
};

// A text field's value, moved out rather than copied.
std::string TakeText(FieldValue value)
{
    if (auto* text = std::get_if<std::string>(&value))
        return std::move(*text);
    return FieldText(value);
}

// The directory items under the root; false when the directories cannot be read.
bool ReadDirectoryItems(StoreAction& action, Names& names, std::vector<int>& directories)
{
    if (!action.Open(kDirectoriesTable))
        return false;
    const int count = RecordCount();
    for (int record = 0; record < count; ++record) {
        const std::string name = TakeText(ReadField(field::目录名称));
        AddTreeItem(树型框1, 0, name, 0, 1);
        directories.push_back(names.number(name));
        NextRecord();
    }
    TreeBoxMethod12(树型框1, 0);
    action.Close();
    return true;
}

Favourites ReadFavourites(Names& names)
{
    Favourites favourites;
    std::vector<int> directories;
    const int count = RecordCount();
    favourites.pages.reserve(std::size_t(count));
    directories.reserve(std::size_t(count));
    for (int record = 0; record < count; ++record) {
        directories.push_back(names.number(TakeText(ReadField(1))));
        favourites.pages.push_back(TakeText(ReadField(2)));
        NextRecord();
    }
    favourites.filed.resize(names.texts.size());
    for (int record = 0; record < count; ++record) {
        favourites.filed[std::size_t(directories[std::size_t(record)])].push_back(record);
        favourites.pageNames.push_back(names.find(favourites.pages[std::size_t(record)]));
    }
    return favourites;
}

// The tree below the root and the directories, depth first: an item's
// children are laid out together, then each is entered in turn. A favourite
// whose name is on the way back to its root or directory item gets no
// children; the names on that way are marked in onWay.
class TreeGrowth {
public:
    TreeGrowth(const Favourites& favourites, std::size_t nameCount) : favourites_(favourites), onWay_(nameCount) {}

    std::vector<Node> nodes;

    // The root or a directory item, with everything below it.
    void growTop(int name)
    {
        const int top = int(nodes.size());
        nodes.push_back({name});
        onWay_[std::size_t(name)] = true;
        layOutChildren(top);
        std::vector<std::pair<int, int>> way{{top, 0}};  // item, its next child
        while (!way.empty()) {
            const auto [item, next] = way.back();
            if (next == nodes[std::size_t(item)].childCount) {
                onWay_[std::size_t(nodes[std::size_t(item)].name)] = false;
                way.pop_back();
                continue;
            }
            ++way.back().second;
            const int child = nodes[std::size_t(item)].firstChild + next;
            const int childName = nodes[std::size_t(child)].name;
            if (childName < 0 || onWay_[std::size_t(childName)] || !layOutChildren(child))
                continue;
            onWay_[std::size_t(childName)] = true;
            way.emplace_back(child, 0);
        }
    }

private:
    bool layOutChildren(int item)
    {
        const std::vector<int>& filed = favourites_.filed[std::size_t(nodes[std::size_t(item)].name)];
        if (filed.empty() || nodes.size() + filed.size() > kMaxTreeItems)
            return false;
        nodes[std::size_t(item)].firstChild = int(nodes.size());
        nodes[std::size_t(item)].childCount = int(filed.size());
        for (int favourite : filed)
            nodes.push_back({favourites_.pageNames[std::size_t(favourite)], favourite});
        return true;
    }

    const Favourites& favourites_;
    std::vector<bool> onWay_;
};

// Adds the favourite items in the order of a walk over the items as they are
// added: the root's and each directory's first, then their children's, and so on.
void AddFavouriteItems(const std::vector<Node>& nodes, const std::vector<int>& tops, const Favourites& favourites)
{
    std::vector<int> order = tops;  // the item numbered i is nodes[order[i]]
    for (std::size_t item = 0; item < order.size(); ++item) {
        const Node& node = nodes[std::size_t(order[item])];
        for (int child = node.firstChild; child < node.firstChild + node.childCount; ++child) {
            const std::string& page = favourites.pages[std::size_t(nodes[std::size_t(child)].favourite)];
            AddTreeItem(树型框1, int(item), page, 1, 2);
            order.push_back(child);
        }
    }
}

// The visit count as a 32-bit whole number, whatever numeric kind the file
// holds: a whole number by its low 32 bits, a fraction cut off toward zero.
std::int64_t VisitCount(const FieldValue& value)
{
    if (const auto* whole = std::get_if<std::int64_t>(&value))
        return std::int32_t(std::uint32_t(std::uint64_t(*whole)));
    const double number = std::trunc(FieldNumber(value));
    if (std::isnan(number))
        return 0;
    return std::int32_t(std::clamp(number, double(std::numeric_limits<std::int32_t>::min()),
                                   double(std::numeric_limits<std::int32_t>::max())));
}

// The level of the last selection outlives the window, while a tree opened
// again selects nothing: its commands wait for the user to select an item.
bool AnItemIsSelected() { return ReadNumber(树型框1, Property::SelectedItem) >= 0; }

// The selected favourite's address, its visit counted and committed unless
// the browser refuses the address (no tab opens then); false when the
// favourites cannot be read.
bool VisitSelectedFavourite(std::string& address)
{
    StoreAction action;
    if (!action.Open(kFavouritesTable))
        return false;
    if (FindRecord(MatchPageNameToSelectedItem)) {
        address = FieldText(ReadField(field::网址));
        if (KindOfAddress(address) != AddressKind::Refused)
            WriteField(field::热度, double(VisitCount(ReadField(field::热度)) + 1));
    }
    return true;
}

}  // namespace

// A store that cannot be read leaves the tree empty, after the message: the
// directories without their favourites would look like empty directories.
bool RebuildFavouritesTree()
{
    StoreAction action;
    Names names;
    ClearTree(树型框1);
    AddTreeItem(树型框1, 0, kRootText, 0, 1);
    std::vector<int> topNames{names.number(std::string(kRootText))};
    // The tree shows names only: the addresses and counts stay in the file.
    const TablePart shown{.fields = {field::目录名, field::网页名}, .numberField = {}, .numberAbove = std::nullopt};
    if (!ReadDirectoryItems(action, names, topNames) || !action.Open(kFavouritesTable, &shown)) {
        ClearTree(树型框1);
        return false;
    }
    const Favourites favourites = ReadFavourites(names);
    TreeGrowth growth(favourites, names.texts.size());
    std::vector<int> tops;
    for (int name : topNames) {
        tops.push_back(int(growth.nodes.size()));
        growth.growTop(name);
    }
    AddFavouriteItems(growth.nodes, tops, favourites);
    TreeBoxMethod223(树型框1);
    return true;
}

// The window shows only a tree that holds every favourite.
void OnFavouritesWindowCreated()
{
    if (!RebuildFavouritesTree())
        CloseWindow(FavouritesWindow);
}

// The tree fills what the frame leaves inside: sized to the outer size, its
// last rows and the ends of its scroll bars would hang under the frame.
void OnFavouritesWindowResized()
{
    WriteProperty(树型框1, Property::Width, ClientWidth(FavouritesWindow));
    WriteProperty(树型框1, Property::Height, ClientHeight(FavouritesWindow));
}

void OnFavouritesTreeSelectionChanged()
{
    selectedItemLevel = TreeItemLevel(树型框1, ReadNumber(树型框1, Property::SelectedItem));
}

// Directories and favourites have commands; items of other levels have none.
void OnFavouritesTreeRightClick()
{
    if ((selectedItemLevel != kFavouriteLevel && selectedItemLevel != kDirectoryLevel) || !AnItemIsSelected())
        return;
    contextItemLevel = selectedItemLevel;
    PopupMenu(FavouritesWindow, ItemContextMenu);
}

// Opens the selected favourite in a new tab and counts the visit. A favourite
// no longer in the table still opens a tab, on the empty address; a store
// that cannot be read, or an address that the browser refuses, opens none.
void OnFavouritesTreeDoubleClick()
{
    if (selectedItemLevel != kFavouriteLevel || !AnItemIsSelected())
        return;
    std::string address;
    if (VisitSelectedFavourite(address))
        OpenInNewTab(address);
}

void OnMenuMyFavourites() { ShowWindow(kFavouritesWindowDefinition, false); }

void OnMenuOrganiseFavourites() { ShowWindow(kFavouritesWindowDefinition, true); }
