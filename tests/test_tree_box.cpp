// The tree box control: numbering, levels, and what the view shows and keeps
// while items arrive.
#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include "platform/qt/widgets/images.h"
#include "platform/qt/widgets/elements.h"
#include "platform/qt/widgets/tree_box.h"
#include "platform/testing.h"
#include "platform/tree_box.h"
#include "platform/windows.h"
#include "support/test_support.h"

namespace {

constexpr ElementId kWindow = 9100;
constexpr ElementId kTree = 9101;
constexpr std::string_view kImages[] = {"tree-folder-closed", "tree-folder-open", "tree-web-page"};
std::vector<int> selections;  // the argument of every SelectionChanged

void OnSelectionChanged(int item) { selections.push_back(item); }

constexpr ControlDef kControls[] = {
    {.id = kTree,
     .name = "tree",
     .kind = ControlKind::TreeBox,
     .geometry = {0, 0, 300, 400},
     .background = {255, 255, 255},
     .imageList = kImages},
};
constexpr EventBinding kBindings[] = {{kTree, Event::SelectionChanged, OnSelectionChanged}};
const WindowDef kDefinition{
    .id = kWindow,
    .name = "TreeWindow",
    .caption = "tree",
    .geometry = {0, 0, 300, 400},
    .controls = kControls,
    .menus = {},
    .bindings = kBindings,
};

class TreeBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        selections.clear();
        ShowWindow(kDefinition, false);
        box = qobject_cast<TreeBox*>(elements::find(kTree)->widget());
        ASSERT_NE(box, nullptr);
    }
    void TearDown() override { testing_hooks::resetWindows(); }

    // What the view offers under the item: its children's texts.
    QStringList shownChildren(int item) const
    {
        QStringList texts;
        const QModelIndex parent = box->items()->indexOf(item);
        for (int row = 0; row < box->model()->rowCount(parent); ++row)
            texts << box->model()->index(row, 0, parent).data().toString();
        return texts;
    }
    void select(int item)
    {
        box->scrollTo(box->items()->indexOf(item));
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualRect(box->items()->indexOf(item)).center());
    }

    TreeBox* box = nullptr;
};

TEST_F(TreeBoxTest, NumbersItemsInTheOrderAddedAndAParentNamingNoItemMakesATopLevelItem)
{
    EXPECT_EQ(AddTreeItem(kTree, 0, "根", 0, 1), 0);
    EXPECT_EQ(AddTreeItem(kTree, 0, "子", 0, 1), 1);
    EXPECT_EQ(AddTreeItem(kTree, 1, "孙", 1, 2), 2);
    EXPECT_EQ(AddTreeItem(kTree, 7, "另一根", 0, 1), 3);
    EXPECT_EQ(AddTreeItem(kTree, 0, "子二", 0, 1), 4);
    EXPECT_EQ(TreeItemCount(kTree), 5);
    const int levels[] = {1, 2, 3, 1, 2};
    for (int item = 0; item < 5; ++item)
        EXPECT_EQ(TreeItemLevel(kTree, item), levels[item]) << item;
    EXPECT_EQ(TreeItemText(kTree, 4), "子二");
    EXPECT_EQ(TreeItemLevel(kTree, 5), 0);
    EXPECT_EQ(TreeItemText(kTree, -1), "");
    QCoreApplication::processEvents();
    EXPECT_EQ(shownChildren(-1), (QStringList{"根", "另一根"}));
    EXPECT_EQ(shownChildren(0), (QStringList{"子", "子二"}));
    ClearTree(kTree);
    EXPECT_EQ(TreeItemCount(kTree), 0);
    EXPECT_EQ(AddTreeItem(kTree, 0, "新根", 0, 1), 0);
}

TEST_F(TreeBoxTest, ItemsAddedLaterShowWithoutLosingTheSelectionOrWhatWasOpen)
{
    AddTreeItem(kTree, 0, "根", 0, 1);
    AddTreeItem(kTree, 0, "目录", 0, 1);
    TreeBoxMethod12(kTree, 0);
    QCoreApplication::processEvents();
    select(1);
    EXPECT_EQ(selections, std::vector<int>{1});
    AddTreeItem(kTree, 1, "页", 1, 2);
    EXPECT_EQ(shownChildren(1), QStringList{});  // shown in one step, soon
    QCoreApplication::processEvents();
    EXPECT_EQ(shownChildren(1), QStringList{"页"});
    EXPECT_TRUE(box->isExpanded(box->items()->indexOf(0)));
    EXPECT_EQ(ReadNumber(kTree, Property::SelectedItem), 1);
    EXPECT_EQ(selections, std::vector<int>{1});

    ClearTree(kTree);  // the selection goes with the items, and the program hears of it
    EXPECT_EQ(ReadNumber(kTree, Property::SelectedItem), -1);
    EXPECT_EQ(selections, (std::vector<int>{1, -1}));
    ClearTree(kTree);
    EXPECT_EQ(selections.size(), 2u);
}

TEST_F(TreeBoxTest, AFolderShowsClosedOrOpenAndAnItemWithoutChildrenItsSecondPicture)
{
    AddTreeItem(kTree, 0, "目录", 0, 1);
    AddTreeItem(kTree, 0, "页", 1, 2);
    AddTreeItem(kTree, 9, "空目录", 0, 1);
    TreeBoxMethod223(kTree);
    EXPECT_EQ(box->items()->shownImage(0), 0);
    EXPECT_EQ(box->items()->shownImage(1), 2);
    EXPECT_EQ(box->items()->shownImage(2), 1);
    box->expand(box->items()->indexOf(0));
    EXPECT_EQ(box->items()->shownImage(0), 1);
    const QPixmap shown = box->model()->data(box->items()->indexOf(1), Qt::DecorationRole).value<QPixmap>();
    EXPECT_EQ(shown.size(), QSize(16, 15));
    EXPECT_EQ(shown.toImage(), images::pixmap(u"tree-web-page", QSize(16, 15)).toImage());
    EXPECT_EQ(box->viewport()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(Qt::white));
}

// A name too long for the window is cut short in its row; resting the pointer
// on it shows the whole name, markup and all as typed, while a name that fits
// shows no tip.
TEST_F(TreeBoxTest, ANameCutShortShowsWholeInATip)
{
    const std::string longName = "<b>很长</b>的网站名称 & <img src=\"a.png\">" + std::string(60, 'x') + "结尾";
    AddTreeItem(kTree, 0, "根", 0, 1);
    AddTreeItem(kTree, 0, longName, 1, 2);
    AddTreeItem(kTree, 0, "短", 1, 2);
    TreeBoxMethod12(kTree, 0);
    TreeBoxMethod223(kTree);
    const auto tipAt = [this](int item) {
        QToolTip::hideText();  // a tip goes a moment later
        for (int wait = 0; QToolTip::isVisible() && wait < 100; ++wait)
            QTest::qWait(20);
        const QPoint point = box->visualRect(box->items()->indexOf(item)).center();
        QHelpEvent help(QEvent::ToolTip, point, box->viewport()->mapToGlobal(point));
        QApplication::sendEvent(box->viewport(), &help);
        if (!QToolTip::isVisible())
            return std::string();
        // What the tip shows, read as a label reads its text.
        QTextDocument shownText;
        if (Qt::mightBeRichText(QToolTip::text()))
            shownText.setHtml(QToolTip::text());
        else
            shownText.setPlainText(QToolTip::text());
        return shownText.toPlainText().toStdString();
    };
    EXPECT_EQ(tipAt(1), longName);
    EXPECT_EQ(tipAt(2), "");
    EXPECT_EQ(tipAt(0), "");
    box->resize(2000, 400);  // wide enough for the whole name
    QCoreApplication::processEvents();
    EXPECT_EQ(tipAt(1), "");
}

}  // namespace
