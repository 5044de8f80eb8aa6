// The favourites window and its tree: the tree built from both tables, the
// clicks on its items, opening a favourite and counting the visit.
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <random>

#include "app/globals.h"
#include "favourites/handlers.h"
#include "favourites/store.h"
#include "platform/qt/widgets/elements.h"
#include "platform/qt/widgets/tree_box.h"
#include "platform/tables.h"
#include "platform/tree_box.h"
#include "platform/windows.h"
#include "resources/favourites_window.h"
#include "support/favourites_support.h"
#include "support/test_support.h"

namespace {

using Favourite = StoredFavourite;

struct Store {
    std::vector<std::string> directories;
    std::vector<Favourite> favourites;
};

// An item as the tests compare it.
struct Item {
    std::string text;
    int parent;
    int level;
    int image, selectedImage;
    bool operator==(const Item&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Item& item)
{
    return out << '"' << item.text << "\" parent " << item.parent << " level " << item.level << " images " << item.image
               << "," << item.selectedImage;
}

// Both tables anew with the store's records.
void WriteStore(const Store& store) { writeStore(store.directories, store.favourites); }

// The favourites' fields in table order.
std::vector<std::vector<FieldValue>> ReadFavourites()
{
    std::vector<std::vector<FieldValue>> records;
    OpenTable(FavouritesTablePath(), kFavouritesLayout);
    for (int i = RecordCount(); i > 0; --i, NextRecord())
        records.push_back({ReadField(field::目录名), ReadField(field::网页名), ReadField(field::网址), ReadField(field::热度)});
    CloseTable(kFavouritesAlias);
    return records;
}

// The tree as the pass over the items would build it one item at a time,
// reading the whole favourites list for every item. An item added by the pass
// gets no children when its text is that of an item above it, up to and
// including its root or directory item.
std::vector<Item> LiteralTree(const Store& store)
{
    std::vector<Item> items{{"我的收藏夹", -1, 1, 0, 1}};
    for (const std::string& name : store.directories)
        items.push_back({name, 0, 2, 0, 1});
    const int tops = int(items.size());
    const auto leadsBack = [&](int item) {
        if (item < tops)
            return false;
        for (int above = items[std::size_t(item)].parent;; above = items[std::size_t(above)].parent) {
            if (items[std::size_t(above)].text == items[std::size_t(item)].text)
                return true;
            if (above < tops)
                return false;
        }
    };
    for (int i = 0; i < int(items.size()); ++i) {
        if (leadsBack(i))
            continue;
        for (const Favourite& favourite : store.favourites)
            if (favourite.directory == items[std::size_t(i)].text)
                items.push_back({favourite.name, i, items[std::size_t(i)].level + 1, 1, 2});
    }
    return items;
}

class FavouritesTree : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        selectedItemLevel = contextItemLevel = 0;
    }

    void start(const Store& store)
    {
        startProgram();
        WriteStore(store);
        OnMenuMyFavourites();
    }

    static TreeBox* box()
    {
        const Element* element = elements::find(树型框1);
        return element ? qobject_cast<TreeBox*>(element->widget()) : nullptr;
    }

    static std::vector<Item> items()
    {
        std::vector<Item> result;
        const TreeModel* model = box()->items();
        for (int n = 0; n < model->count(); ++n) {
            const TreeModel::Item* item = model->item(n);
            result.push_back({item->text, item->parent, TreeItemLevel(树型框1, n), item->image, item->selectedImage});
        }
        return result;
    }

    static std::vector<std::string> texts()
    {
        std::vector<std::string> result;
        for (const Item& item : items())
            result.push_back(item.text);
        return result;
    }

    // A point inside the numbered item's row, scrolled into view.
    static QPoint at(int item)
    {
        QCoreApplication::processEvents();
        const QModelIndex index = box()->items()->indexOf(item);
        box()->scrollTo(index);
        return box()->visualRect(index).center();
    }

    static void click(int item) { QTest::mouseClick(box()->viewport(), Qt::LeftButton, {}, at(item)); }
    static void doubleClick(int item) { QTest::mouseDClick(box()->viewport(), Qt::LeftButton, {}, at(item)); }

    // A point below the last item, on no item.
    static QPoint belowTheItems()
    {
        QCoreApplication::processEvents();
        return QPoint(50, box()->viewport()->height() - 5);
    }

    // A right click at the point; true when a pop-up menu showed. The menu's
    // item of that caption is chosen, or the menu is closed.
    static bool rightClickShowsMenu(QPoint point, const QString& choice = {})
    {
        bool shown = false;
        QTimer::singleShot(100, [&shown, choice] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                shown = true;
                for (QAction* action : menu->actions())
                    if (!choice.isEmpty() && action->text() == choice) {
                        menu->close();
                        action->trigger();
                        return;
                    }
                menu->close();
            }
        });
        QTest::mouseClick(box()->viewport(), Qt::RightButton, {}, point);
        QTest::qWait(150);
        return shown;
    }
    static bool rightClickShowsMenu(int item) { return rightClickShowsMenu(at(item)); }
};

TEST_F(FavouritesTree, BothTablesEmptyGiveTheRootAlone)
{
    start({});
    EXPECT_EQ(items(), (std::vector<Item>{{"我的收藏夹", -1, 1, 0, 1}}));
    EXPECT_EQ(ReadText(FavouritesWindow, Property::Caption), "我的收藏夹");
}

TEST_F(FavouritesTree, DirectoriesInTableOrderThenTheRootsFavouritesThenEachItemsFavourites)
{
    start({{"新闻", "空目录", "新闻"},
           {{"新闻", "人民网", "http://people/"},
            {"无此目录", "隐藏", "http://hidden/"},
            {"我的收藏夹", "根下", "http://root/"},
            {"人民网", "页下页", "http://under/"},
            {"新闻", "新华网", "http://xinhua/"}}});
    const std::vector<Item> expected{
        {"我的收藏夹", -1, 1, 0, 1}, {"新闻", 0, 2, 0, 1},   {"空目录", 0, 2, 0, 1}, {"新闻", 0, 2, 0, 1},
        {"根下", 0, 2, 1, 2},        {"人民网", 1, 3, 1, 2}, {"新华网", 1, 3, 1, 2}, {"人民网", 3, 3, 1, 2},
        {"新华网", 3, 3, 1, 2},      {"页下页", 5, 4, 1, 2}, {"页下页", 7, 4, 1, 2},
    };
    EXPECT_EQ(items(), expected);
}

TEST_F(FavouritesTree, NamesThatLeadBackEndTheirBranch)
{
    start({{"甲", "乙"},
           {{"甲", "甲", "http://self/"},
            {"乙", "丙", "http://c/"},
            {"丙", "乙", "http://b/"},
            {"我的收藏夹", "我的收藏夹", "http://root/"}}});
    EXPECT_EQ(texts(), (std::vector<std::string>{"我的收藏夹", "甲", "乙", "我的收藏夹", "甲", "丙", "乙"}));
    EXPECT_EQ(
        items(),
        LiteralTree({{"甲", "乙"},
                     {{"甲", "甲", "x"}, {"乙", "丙", "x"}, {"丙", "乙", "x"}, {"我的收藏夹", "我的收藏夹", "x"}}}));
}

// Ten names each filed under all the others: every order of them is a branch,
// millions of items, so the tree stops growing at its limit.
TEST_F(FavouritesTree, NamesThatAllReferToOneAnotherGiveATreeCutAtItsLimit)
{
    Store store{{"n0"}, {}};
    for (char a = '0'; a <= '9'; ++a)
        for (char b = '0'; b <= '9'; ++b)
            if (a != b)
                store.favourites.push_back({std::string("n") + a, std::string("n") + b, "x"});
    start(store);
    const int count = TreeItemCount(树型框1);
    EXPECT_GT(count, 1'000'000);
    EXPECT_LE(count, 2'000'002);
    EXPECT_EQ(TreeItemText(树型框1, 2), "n1");
    EXPECT_EQ(TreeItemLevel(树型框1, count - 1), 12);  // under the directory, nine names and a cut leaf
}

// On many small stores with names from a tiny alphabet, so that duplicates,
// empty names, the root's name and names that lead back all occur.
TEST_F(FavouritesTree, GivesTheTreeOfThePassOverEveryItem)
{
    startProgram();
    WriteStore({});
    OnMenuMyFavourites();
    const std::vector<std::string> alphabet{"", "a", "b", "c", "我的收藏夹"};
    std::mt19937 random(11);
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    for (int round = 0; round < 300; ++round) {
        Store store;
        for (std::size_t i = pick(4); i > 0; --i)
            store.directories.push_back(alphabet[pick(alphabet.size())]);
        for (std::size_t i = pick(8); i > 0; --i)
            store.favourites.push_back({alphabet[pick(alphabet.size())], alphabet[pick(alphabet.size())], "x"});
        WriteStore(store);
        RebuildFavouritesTree();
        const std::vector<Item> expected = LiteralTree(store);
        ASSERT_EQ(items(), expected) << "round " << round;
        for (int n = 0; n < int(expected.size()); ++n)
            ASSERT_EQ(TreeItemText(树型框1, n), expected[std::size_t(n)].text);
        ASSERT_EQ(TreeItemCount(树型框1), int(expected.size()));
    }
}

TEST_F(FavouritesTree, DoubleClickOnAFavouriteOpensItInANewTabAndCountsTheVisitEachTime)
{
    start({{"新闻"},
           {{"新闻", "人民网", "http://people/", std::int64_t(1)}, {"新闻", "新华网", "http://xinhua/", 2.75}}});
    doubleClick(2);
    EXPECT_EQ(selectedItemLevel, 3);
    ASSERT_EQ(browsers.size(), 2u);
    EXPECT_EQ(engine(1)->calls, QStringList{"navigate:http://people/"});
    EXPECT_EQ(ReadFavourites()[0][3], FieldValue(2.0));
    doubleClick(2);
    ASSERT_EQ(browsers.size(), 3u);
    EXPECT_EQ(engine(2)->calls, QStringList{"navigate:http://people/"});
    EXPECT_EQ(ReadFavourites()[0][3], FieldValue(3.0));
    doubleClick(3);
    EXPECT_EQ(ReadFavourites()[1][3], FieldValue(3.0));  // 2.75 counts as 2
    EXPECT_NE(elements::find(FavouritesWindow), nullptr);
}

TEST_F(FavouritesTree, AFavouriteOnADebugAddressOpensNoTabAndCountsNoVisit)
{
    start({{"新闻"},
           {{"新闻", "崩溃", "chrome://gpucrash", std::int64_t(1)}, {"新闻", "版本", "chrome://version", 1.0}}});
    doubleClick(2);
    EXPECT_EQ(browsers.size(), 1u);
    EXPECT_EQ(ReadFavourites()[0][3], FieldValue(std::int64_t(1)));
    doubleClick(3);
    ASSERT_EQ(browsers.size(), 2u);
    EXPECT_EQ(ReadFavourites()[1][3], FieldValue(2.0));
}

TEST_F(FavouritesTree, VisitCountOfEveryNumericKind)
{
    struct Case {
        FieldValue heat;
        double counted;
    };
    // clang-format off
    const Case cases[] = {
        {std::int64_t(41), 42},
        {std::int64_t(0x1'0000'0005), 6},  // a 64-bit count by its low 32 bits
        {-3.9, -2},
        {1e12, 2147483648.0},
        {std::monostate{}, 1},
    };
    // clang-format on
    startProgram();
    for (const Case& c : cases) {
        WriteStore({{"目录"}, {{"目录", "页", "http://page/", c.heat}}});
        OnMenuMyFavourites();
        doubleClick(2);
        EXPECT_EQ(ReadFavourites()[0][3], FieldValue(c.counted));
    }
}

TEST_F(FavouritesTree, TheFirstFavouriteOfANameIsOpenedAndOneNoLongerThereOpensAnEmptyTab)
{
    start({{"甲", "乙"},
           {{"甲", "同名", "http://first/"}, {"乙", "同名", "http://second/"}, {"乙", "将删", "http://gone/"}}});
    doubleClick(4);  // 同名 under 乙
    EXPECT_EQ(engine(1)->calls, QStringList{"navigate:http://first/"});
    EXPECT_EQ(ReadFavourites()[0][3], FieldValue(2.0));
    EXPECT_EQ(ReadFavourites()[1][3], FieldValue(std::int64_t(1)));

    WriteStore({{"甲", "乙"}, {{"甲", "同名", "http://first/"}}});  // 将删 is gone, the tree still shows it
    doubleClick(5);
    ASSERT_EQ(browsers.size(), 3u);
    EXPECT_EQ(engine(2)->calls, QStringList{"navigate:"});
    EXPECT_EQ(ReadFavourites().size(), 1u);
}

TEST_F(FavouritesTree, ItemsOfOtherLevelsRunNothing)
{
    start({{"目录"},
           {{"我的收藏夹", "根下", "http://root/"}, {"目录", "页", "http://page/"}, {"页", "页下", "http://deeper/"}}});
    // 0 root, 1 目录, 2 根下 (level 2), 3 页 (level 3), 4 页下 (level 4)
    for (int item : {0, 1, 2, 4}) {
        doubleClick(item);
        EXPECT_EQ(browsers.size(), 1u) << item;
    }
    EXPECT_EQ(selectedItemLevel, 4);
    click(3);
    EXPECT_FALSE(rightClickShowsMenu(4));
    EXPECT_EQ(selectedItemLevel, 4);
    EXPECT_FALSE(rightClickShowsMenu(0));
    EXPECT_EQ(selectedItemLevel, 1);
    EXPECT_EQ(contextItemLevel, 0);
    for (const auto& record : ReadFavourites())
        EXPECT_EQ(record[3], FieldValue(std::int64_t(1)));
}

TEST_F(FavouritesTree, BeforeAnySelectionADoubleClickDoesNothingAndARightClickSelectsItsItem)
{
    start({{"目录"}, {{"目录", "页", "http://page/"}}});
    EXPECT_EQ(ReadNumber(树型框1, Property::SelectedItem), -1);
    OnFavouritesTreeDoubleClick();
    EXPECT_FALSE(rightClickShowsMenu(belowTheItems()));
    EXPECT_EQ(ReadNumber(树型框1, Property::SelectedItem), -1);
    EXPECT_EQ(browsers.size(), 1u);
    EXPECT_EQ(contextItemLevel, 0);
    EXPECT_TRUE(rightClickShowsMenu(1));
    EXPECT_EQ(ReadNumber(树型框1, Property::SelectedItem), 1);
    EXPECT_EQ(contextItemLevel, 2);
}

// The item under the pointer is selected before the menu shows, so that the
// menu and its commands act on it; a right click on no item changes nothing.
TEST_F(FavouritesTree, ARightClickSelectsTheItemUnderThePointerFirst)
{
    start({{"目录", "空"}, {{"目录", "页", "http://page/"}}});
    // 0 root, 1 目录, 2 空, 3 页
    click(3);
    EXPECT_TRUE(rightClickShowsMenu(1));
    EXPECT_EQ(ReadNumber(树型框1, Property::SelectedItem), 1);
    EXPECT_EQ(selectedItemLevel, 2);
    EXPECT_EQ(contextItemLevel, 2);
    click(1);
    EXPECT_TRUE(rightClickShowsMenu(3));
    EXPECT_EQ(ReadNumber(树型框1, Property::SelectedItem), 3);
    EXPECT_EQ(contextItemLevel, 3);
    EXPECT_FALSE(rightClickShowsMenu(belowTheItems()));
    EXPECT_EQ(ReadNumber(树型框1, Property::SelectedItem), 3);
    EXPECT_EQ(selectedItemLevel, 3);
    EXPECT_EQ(contextItemLevel, 3);

    click(3);
    EXPECT_TRUE(rightClickShowsMenu(at(2), QStringLiteral("删除")));  // 空, not the selected 页
    EXPECT_EQ(texts(), (std::vector<std::string>{"我的收藏夹", "目录", "页"}));
    EXPECT_EQ(ReadFavourites().size(), 1u);
}

TEST_F(FavouritesTree, ThePopUpMenuOffersEditAndDelete)
{
    start({{"目录"}, {}});
    click(1);
    QStringList captions;
    QTimer::singleShot(100, [&captions] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        menu->close();
    });
    QTest::mouseClick(box()->viewport(), Qt::RightButton, {}, at(1));
    EXPECT_EQ(captions, (QStringList{"修改", "-", "删除"}));
}

TEST_F(FavouritesTree, ClosingAndReopeningRebuildsFromTheTablesAndKeepsTheLevels)
{
    start({{"目录"}, {{"目录", "页", "http://page/"}}});
    click(2);
    box()->window()->close();
    EXPECT_EQ(elements::find(树型框1), nullptr);
    WriteStore({{"目录", "新目录"}, {{"目录", "页", "http://page/"}, {"新目录", "新页", "http://new/"}}});
    OnMenuMyFavourites();
    EXPECT_EQ(texts(), (std::vector<std::string>{"我的收藏夹", "目录", "新目录", "页", "新页"}));
    EXPECT_EQ(selectedItemLevel, 3);
    EXPECT_EQ(ReadNumber(树型框1, Property::SelectedItem), -1);
}

TEST_F(FavouritesTree, ARebuildDropsTheSelectionAndSoItsLevel)
{
    start({{"目录"}, {{"目录", "页", "http://page/"}}});
    click(2);
    EXPECT_EQ(selectedItemLevel, 3);
    RebuildFavouritesTree();
    EXPECT_EQ(ReadNumber(树型框1, Property::SelectedItem), -1);
    EXPECT_EQ(selectedItemLevel, 0);
    OnFavouritesTreeDoubleClick();
    EXPECT_EQ(browsers.size(), 1u);
}

// The window opened again keeps the last selection's level but selects
// nothing: a right click offers no commands and a double click opens nothing
// until an item is selected, and a command left from the menu shown before
// finds no record, not those with an empty name.
TEST_F(FavouritesTree, WithNothingSelectedNoCommandReachesARecord)
{
    const Store store{{"", "目录"}, {{"目录", "", "http://unnamed/"}, {"目录", "页", "http://page/"}}};
    start(store);
    // 0 root, 1 "", 2 目录, 3 "" under 目录, 4 页
    for (int item : {4, 2}) {
        click(item);
        EXPECT_TRUE(rightClickShowsMenu(item)) << item;
        box()->window()->close();
        OnMenuMyFavourites();
        ASSERT_EQ(ReadNumber(树型框1, Property::SelectedItem), -1);
        EXPECT_FALSE(rightClickShowsMenu(belowTheItems())) << item;
        OnMenuDeleteTreeItem();
        QTest::mouseDClick(box()->viewport(), Qt::LeftButton, {}, belowTheItems());
        OnFavouritesTreeDoubleClick();
    }
    EXPECT_EQ(ReadFavourites(),
              (std::vector<std::vector<FieldValue>>{{"目录", "", "http://unnamed/", std::int64_t(1)},
                                                    {"目录", "页", "http://page/", std::int64_t(1)}}));
    EXPECT_EQ(texts(), (std::vector<std::string>{"我的收藏夹", "", "目录", "", "页"}));
    EXPECT_EQ(browsers.size(), 1u);
}

TEST_F(FavouritesTree, OrganisingShowsTheWindowModallyUntilItCloses)
{
    startProgram();
    WriteStore({{"目录"}, {}});
    bool wasModal = false;
    QTimer::singleShot(100, [&wasModal] {
        wasModal = QApplication::activeModalWidget() == box()->window();
        EXPECT_EQ(TreeItemCount(树型框1), 2);
        box()->window()->close();
    });
    OnMenuOrganiseFavourites();
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(elements::find(FavouritesWindow), nullptr);
}

TEST_F(FavouritesTree, TheTreeFillsTheWindowInsideItsFrame)
{
    start({});
    QWidget* window = box()->window();
    window->resize(400, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(box()->geometry(), QRect(QPoint(0, 0), box()->parentWidget()->size()));
    EXPECT_EQ(box()->parentWidget()->size(), QSize(400, 600));
}

}  // namespace
