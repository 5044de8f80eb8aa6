// Editing, deleting and renaming from the favourites tree, on the real tree,
// the real dialogs and the real table files.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/globals.h"
#include "favourites/handlers.h"
#include "favourites/store.h"
#include "platform/qt/widgets/tree_box.h"
#include "platform/testing.h"
#include "platform/tree_box.h"
#include "platform/windows.h"
#include "resources/favourites_window.h"
#include "support/favourites_support.h"
#include "support/files.h"
#include "support/test_support.h"

namespace {

// Object name of the dialog that renames a directory (level 2 items); the cases below find its
// edit box and buttons through it.
constexpr char kRenameDialog[] = "RenameDirectoryDialog";
// Object name of the dialog that adds or edits a single favourite (level 3 items); it is also the
// dialog that the add command opens.
constexpr char kFavouriteDialog[] = "FavouriteDialog";
// Written behind the tree's back once it is built: it shows only when the
// tree is built again.
constexpr char kMarker[] = "标记";

// The live tree widget of the favourites window, looked up by its control name each time, because
// the window is closed and opened again between cases.
TreeBox* treeBox() { return controlOf<TreeBox>("FavouritesWindow", "树型框1"); }

// Selects the first item of that level and text, as a click on it does.
void selectItem(int level, const std::string& text)
{
    // Walks the items in tree order, so that when two items share a level and text (such as two
    // directories named 新闻), the earliest one is selected.
    for (int i = 0; i < TreeItemCount(树型框1); ++i) {
        if (TreeItemLevel(树型框1, i) == level && TreeItemText(树型框1, i) == text) {
            treeBox()->items()->publish();
            treeBox()->setCurrentIndex(treeBox()->items()->indexOf(i));
            return;
        }
    }
    // FAIL returns only from this helper. The callers' later assertions, such as the ASSERT on
    // selectedItemLevel, are what stop the case.
    FAIL() << "no item " << level << " " << text;
}

void click(const char* window, const char* button)
{
    // A real mouse click on the named button, so that it goes through the dialog's own handlers
    // and not a direct call.
    QTest::mouseClick(controlOf<QPushButton>(window, button), Qt::LeftButton);
}

// Each test starts the program with one browser tab holding a loaded page, and records every
// message box instead of showing it.
class FavouritesEditingTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The page finished in the first tab gives the add command its default name.
        // EditingAnItemWithoutTextOpensTheAddMode expects 当前页 in the name box for this reason.
        startProgram();
        engine(0)->finishLoad(QStringLiteral("http://127.0.0.1/p.html"), QStringLiteral("当前页"));
        // Every box must be a plain OK box; any other style fails the test. A titled box is
        // recorded as "title: text", which is how the unreadable-store message becomes "错误: "
        // followed by kStoreUnreadable.
        testing_hooks::setMessageBoxResponder([this](const std::string& text, int style, const std::string& title) {
            EXPECT_EQ(style, kMessageBoxOk);
            messages.push_back(title.empty() ? text : title + ": " + text);
            return kAnswerOk;
        });
    }

    // The favourites window over the store, with the marker added behind it.
    void openWindowOver(const std::vector<std::string>& directories, const std::vector<StoredFavourite>& favourites)
    {
        // The window builds its tree from this first write, so the tree lacks the marker until
        // something rebuilds it.
        writeStore(directories, favourites);
        OnMenuMyFavourites();
        // The second write puts the marker directory last. Every expected directory list therefore
        // ends with it, and "2 标记" in an expected tree proves that the command rebuilt the tree.
        auto withMarker = directories;
        withMarker.push_back(kMarker);
        writeStore(withMarker, favourites);
    }

    // The pop-up's command on the selected item, as a right click and a
    // choice from the pop-up menu run it.
    void runCommand(void (*command)(), const std::function<void()>& inDialog)
    {
        // A right click copies the selection's level into contextItemLevel; the commands act on
        // that copy, so it is set here before calling one.
        contextItemLevel = selectedItemLevel;
        // Goes with this call, so that it never fires after a command that
        // opened no dialog.
        QTimer timer;
        timer.setSingleShot(true);
        // This runs once the command's modal dialog has started its event loop. If inDialog left
        // the dialog open, it is closed, so that command() returns and the test goes on.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                inDialog();
                if (dialog == QApplication::activeModalWidget())
                    dialog->close();
            }
        });
        timer.start(0);
        command();
    }

    // The message boxes shown since the last clear, in order, as the responder formats them.
    std::vector<std::string> messages;
};

}  // namespace

// Each case opens a fresh window over its own store, runs one command on one item, and then checks
// the messages, both tables and the shown tree.
TEST_F(FavouritesEditingTest, CommandsOnTheSelectedItemChangeTheFilesAndTheTree)
{
    // The heats 3.0 and 12 check that a rename carries each favourite's visit count over, as a
    // double and as an integer.
    const std::vector<StoredFavourite> three = {
        favourite("新闻", "甲", "http://a/", 3.0), favourite("体育", "乙", "http://b/"),
        favourite("新闻", "丙", "http://c/", std::int64_t{12}), favourite("新闻", "丁", "http://d/")};
    enum class Command { Edit, Delete };
    struct Case {
        const char* what;
        std::vector<std::string> directories;
        std::vector<StoredFavourite> favourites;
        int level;
        std::string item;
        Command command;
        std::string newName;  // typed into the rename dialog; "-" cancels, "x" closes by the title bar
        std::vector<std::string> messages;
        std::vector<std::string> directoriesAfter;  // the marker comes last in each
        std::vector<StoredFavourite> favouritesAfter;
        std::vector<std::string> treeAfter;
    };
    // clang-format off
    const Case cases[] = {
        {"a directory holding favourites is not deleted", {"新闻", "体育"}, three, 2, "新闻", Command::Delete, "",
         {"该目录中有3个网址，只能删除空目录。"}, {"新闻", "体育", kMarker}, three,
         {"1 我的收藏夹", "2 新闻", "2 体育", "3 甲", "3 丙", "3 丁", "3 乙"}},
        {"an empty directory is deleted, favourites untouched", {"空", "新闻", "体育"}, three, 2, "空",
         Command::Delete, "", {}, {"新闻", "体育", kMarker}, three,
         {"1 我的收藏夹", "2 新闻", "2 体育", "2 标记", "3 甲", "3 丙", "3 丁", "3 乙"}},
        {"of two directory records of one name only the first goes", {"空", "体育", "空"},
         {favourite("体育", "乙", "http://b/")}, 2, "空", Command::Delete, "", {}, {"体育", "空", kMarker},
         {favourite("体育", "乙", "http://b/")}, {"1 我的收藏夹", "2 体育", "2 空", "2 标记", "3 乙"}},
        {"a favourite is deleted, the first of its name wherever it is", {"新闻", "体育"},
         {favourite("新闻", "甲", "http://a/"), favourite("体育", "甲", "http://x/")}, 3, "甲", Command::Delete, "",
         {}, {"新闻", "体育", kMarker}, {favourite("体育", "甲", "http://x/")},
         {"1 我的收藏夹", "2 新闻", "2 体育", "2 标记", "3 甲"}},
        {"a favourite at directory level is handled as a directory", {"新闻"},
         {favourite("我的收藏夹", "独", "http://x/")}, 2, "独", Command::Delete, "", {}, {"新闻", kMarker},
         {favourite("我的收藏夹", "独", "http://x/")}, {"1 我的收藏夹", "2 新闻", "2 标记", "2 独"}},
        {"a directory of three renamed: exactly those three follow, in place", {"体育", "新闻"}, three, 2, "新闻",
         Command::Edit, "要闻", {}, {"体育", "要闻", kMarker},
         {favourite("要闻", "甲", "http://a/", 3.0), three[1], favourite("要闻", "丙", "http://c/", std::int64_t{12}),
          favourite("要闻", "丁", "http://d/")},
         {"1 我的收藏夹", "2 体育", "2 要闻", "2 标记", "3 乙", "3 甲", "3 丙", "3 丁"}},
        {"renamed to its own name", {"新闻"}, {three[0]}, 2, "新闻", Command::Edit, "新闻", {},
         {"新闻", kMarker}, {three[0]}, {"1 我的收藏夹", "2 新闻", "2 标记", "3 甲"}},
        {"renamed to another directory's name", {"新闻", "体育"}, {three[0], three[1]}, 2, "体育", Command::Edit,
         "新闻", {}, {"新闻", "新闻", kMarker}, {three[0], favourite("新闻", "乙", "http://b/")},
         {"1 我的收藏夹", "2 新闻", "2 新闻", "2 标记", "3 甲", "3 乙", "3 甲", "3 乙"}},
        {"renamed to the empty name", {"新闻"}, {three[0]}, 2, "新闻", Command::Edit, "", {}, {"", kMarker},
         {favourite("", "甲", "http://a/", 3.0)}, {"1 我的收藏夹", "2 ", "2 标记", "3 甲"}},
        {"of two directory records of the old name only the first is renamed", {"新闻", "新闻"}, {three[0]}, 2,
         "新闻", Command::Edit, "要闻", {}, {"要闻", "新闻", kMarker}, {favourite("要闻", "甲", "http://a/", 3.0)},
         {"1 我的收藏夹", "2 要闻", "2 新闻", "2 标记", "3 甲"}},
        {"rename cancelled: nothing changes, no rebuild", {"新闻"}, {three[0]}, 2, "新闻", Command::Edit, "-", {},
         {"新闻", kMarker}, {three[0]}, {"1 我的收藏夹", "2 新闻", "3 甲"}},
        {"rename closed by its title bar: nothing changes, no rebuild", {"新闻"}, {three[0]}, 2, "新闻",
         Command::Edit, "x", {}, {"新闻", kMarker}, {three[0]}, {"1 我的收藏夹", "2 新闻", "3 甲"}},
        {"a favourite's edit cancelled: nothing changes, no rebuild", {"新闻"}, {three[0]}, 3, "甲", Command::Edit,
         "-", {}, {"新闻", kMarker}, {three[0]}, {"1 我的收藏夹", "2 新闻", "3 甲"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Names the failing case in every assertion message, because all cases share this one
        // loop.
        SCOPED_TRACE(c.what);
        messages.clear();
        // Messages are cleared first, so a case's expected list holds only what its own command
        // produced.
        openWindowOver(c.directories, c.favourites);
        selectItem(c.level, c.item);
        ASSERT_EQ(selectedItemLevel, c.level);
        // Delete opens no dialog, so for those cases the lambda never runs, and the timer dies
        // with runCommand without firing.
        runCommand(c.command == Command::Edit ? OnMenuEditTreeItem : OnMenuDeleteTreeItem, [&] {
            // Level 3 items are edited in the favourite dialog and level 2 items in the rename
            // dialog; the "-" and "x" choices apply to whichever one opened.
            const char* dialog = c.level == 3 ? kFavouriteDialog : kRenameDialog;
            if (c.newName == "-")
                click(dialog, "按钮2");
            else if (c.newName == "x")
                shownWindow(dialog)->close();
            else {
                // The name box must start out holding the item's current text before the new name
                // replaces it.
                EXPECT_EQ(controlOf<QLineEdit>(dialog, "编辑框1")->text(), QString::fromStdString(c.item));
                typeInto(controlOf<QLineEdit>(dialog, "编辑框1"), c.newName);
                click(dialog, "按钮1");
            }
        });
        EXPECT_EQ(messages, c.messages);
        // editKey must be empty after every command, whether it was confirmed, cancelled or
        // refused.
        EXPECT_EQ(editKey, "");
        EXPECT_EQ(storedDirectories(), c.directoriesAfter);
        EXPECT_EQ(storedFavourites(), c.favouritesAfter);
        EXPECT_EQ(treeItems(), c.treeAfter);
        // The window is closed so that the next case's openWindowOver builds a new tree over its
        // own store.
        CloseWindow(FavouritesWindow);
    }
}

// A favourite with an empty name is edited after the add command has run once. The edit opens in
// add mode, with the current page's title as the name.
TEST_F(FavouritesEditingTest, EditingAnItemWithoutTextOpensTheAddMode)
{
    openWindowOver({"新闻"}, {favourite("新闻", "", "http://a/")});
    whileModal(kFavouriteDialog, OnMenuAddToFavourites, [] {});  // hands over the current page
    // Selects the level 3 item whose text is empty, the unnamed favourite under 新闻.
    selectItem(3, "");
    QString caption, name;
    runCommand(OnMenuEditTreeItem, [&] {
        caption = shownWindow(kFavouriteDialog)->windowTitle();
        name = controlOf<QLineEdit>(kFavouriteDialog, "编辑框1")->text();
    });
    EXPECT_EQ(caption, QStringLiteral("添加到我的收藏夹"));
    EXPECT_EQ(name, QStringLiteral("当前页"));
}

// A rename dismissed with Escape must not leave the favourite dialog in edit mode for the next
// add.
TEST_F(FavouritesEditingTest, AfterARenameCancelledTheAddCommandOpensInAddMode)
{
    openWindowOver({"新闻"}, {});
    selectItem(2, "新闻");
    runCommand(OnMenuEditTreeItem, [] {
        // Escape must close the rename dialog by itself; the next line checks it is gone before
        // the timer's own close could act.
        QTest::keyClick(controlOf<QLineEdit>(kRenameDialog, "编辑框1"), Qt::Key_Escape);
        EXPECT_EQ(shownWindow(kRenameDialog), nullptr);
    });
    QString caption;
    whileModal(kFavouriteDialog, OnMenuAddToFavourites,
               [&] { caption = shownWindow(kFavouriteDialog)->windowTitle(); });
    EXPECT_EQ(caption, QStringLiteral("添加到我的收藏夹"));
}

// After a rename and a delete, the names 旧 and 空 can both be created again as new directories,
// with no message shown.
TEST_F(FavouritesEditingTest, OldNamesOfARenamedOrDeletedDirectoryAreFreeForANewOne)
{
    openWindowOver({"旧", "空"}, {favourite("旧", "甲", "http://a/")});
    selectItem(2, "旧");
    runCommand(OnMenuEditTreeItem, [] {
        typeInto(controlOf<QLineEdit>(kRenameDialog, "编辑框1"), "新");
        // Return confirms the rename, as the OK button does.
        QTest::keyClick(controlOf<QLineEdit>(kRenameDialog, "编辑框1"), Qt::Key_Return);
    });
    selectItem(2, "空");
    // An empty directory is deleted without a dialog, so the lambda has nothing to do.
    runCommand(OnMenuDeleteTreeItem, [] {});
    for (const char* name : {"旧", "空"}) {
        whileModal(kFavouriteDialog, OnMenuAddToFavourites, [&] {
            // Choosing the new-directory entry makes the favourite dialog use the directory name
            // typed in 编辑框3. 编辑框1 takes the page name and 编辑框2 the address.
            chooseEntry(controlOf<QComboBox>(kFavouriteDialog, "组合框1"), "新建目录");
            typeInto(controlOf<QLineEdit>(kFavouriteDialog, "编辑框3"), name);
            typeInto(controlOf<QLineEdit>(kFavouriteDialog, "编辑框1"), std::string("页") + name);
            typeInto(controlOf<QLineEdit>(kFavouriteDialog, "编辑框2"), std::string("http://") + name);
            click(kFavouriteDialog, "按钮1");
        });
    }
    EXPECT_EQ(messages, std::vector<std::string>{});
    // The directories created by the add dialog are appended after the marker, in the order they
    // were added.
    EXPECT_EQ(storedDirectories(), (std::vector<std::string>{"新", kMarker, "旧", "空"}));
}

// While the favourites file is locked, every command shows the unreadable message and changes
// nothing. Once the lock is released, the same store behaves normally.
TEST_F(FavouritesEditingTest, AStoreThatCannotBeReadIsNotEmptyEveryCommandChangesNothingAndSaysSo)
{
    const std::vector<StoredFavourite> five = {
        favourite("新闻", "甲", "http://a/"), favourite("新闻", "乙", "http://b/"),
        favourite("新闻", "丙", "http://c/"), favourite("新闻", "丁", "http://d/"),
        favourite("新闻", "戊", "http://e/")};
    openWindowOver({"新闻", "空"}, five);
    const std::vector<std::string> tree = treeItems();
    const std::vector<std::string> directories = storedDirectories();
    const std::string unreadable = "错误: " + std::string(kStoreUnreadable);
    // Holds sc.edb, the favourites table, which the byte-for-byte test also reads as the
    // favourites file.
    auto lock = std::make_unique<LockedTableFile>((programDir() + "/sc.edb").toStdString());
    ASSERT_TRUE(lock->locked());

    // An unreadable store is not taken as empty. Deleting a directory that holds five favourites
    // reports the read failure, not a count, and does not delete it.
    selectItem(2, "新闻");
    runCommand(OnMenuDeleteTreeItem, [] {});
    EXPECT_EQ(messages, std::vector<std::string>{unreadable}) << "delete of a directory that holds five";
    messages.clear();
    // The rename dialog must stay open after OK, so that the new name is not lost.
    bool renameStayed = false;
    runCommand(OnMenuEditTreeItem, [&] {
        typeInto(controlOf<QLineEdit>(kRenameDialog, "编辑框1"), "要闻");
        click(kRenameDialog, "按钮1");
        renameStayed = shownWindow(kRenameDialog) != nullptr;
    });
    EXPECT_EQ(messages, std::vector<std::string>{unreadable}) << "rename";
    EXPECT_TRUE(renameStayed);
    messages.clear();
    // A double click on a favourite opens no new tab when the store cannot be read; the test
    // checks that only the first browser exists.
    selectItem(3, "甲");
    OnFavouritesTreeDoubleClick();
    EXPECT_EQ(messages, std::vector<std::string>{unreadable}) << "double click";
    EXPECT_EQ(browsers.size(), 1u);
    messages.clear();
    runCommand(OnMenuDeleteTreeItem, [] {});
    bool editShown = false;
    // The favourite dialog must not open at all, because the record to fill it cannot be read.
    runCommand(OnMenuEditTreeItem, [&] { editShown = shownWindow(kFavouriteDialog) != nullptr; });
    EXPECT_EQ(messages, (std::vector<std::string>{unreadable, unreadable})) << "delete and edit of a favourite";
    EXPECT_FALSE(editShown);
    messages.clear();
    // The add dialog stays open after OK, as the rename dialog did.
    bool addStayed = false;
    whileModal(kFavouriteDialog, OnMenuAddToFavourites, [&] {
        click(kFavouriteDialog, "按钮1");
        addStayed = shownWindow(kFavouriteDialog) != nullptr;
    });
    EXPECT_EQ(messages, std::vector<std::string>{unreadable}) << "add";
    EXPECT_TRUE(addStayed);
    EXPECT_EQ(treeItems(), tree);
    messages.clear();
    CloseWindow(FavouritesWindow);
    // Opening the window again has to read the store, so it fails with the message and shows no
    // window.
    OnMenuMyFavourites();
    EXPECT_EQ(messages, std::vector<std::string>{unreadable}) << "the tree window";
    EXPECT_EQ(shownWindow("FavouritesWindow"), nullptr);
    messages.clear();

    lock.reset();
    // Nothing done while the file was locked reached either table.
    EXPECT_EQ(storedDirectories(), directories);
    EXPECT_EQ(storedFavourites(), five);
    // Reopened over the same store, the delete now gives the count message, 5, and the rename is
    // carried out.
    openWindowOver({"新闻", "空"}, five);
    selectItem(2, "新闻");
    runCommand(OnMenuDeleteTreeItem, [] {});
    EXPECT_EQ(messages, std::vector<std::string>{"该目录中有5个网址，只能删除空目录。"});
    runCommand(OnMenuEditTreeItem, [&] {
        typeInto(controlOf<QLineEdit>(kRenameDialog, "编辑框1"), "要闻");
        click(kRenameDialog, "按钮1");
    });
    // The marker is present because openWindowOver wrote it again; the renamed directory keeps
    // first place.
    EXPECT_EQ(storedDirectories(), (std::vector<std::string>{"要闻", "空", kMarker}));
    for (const StoredFavourite& f : storedFavourites())
        EXPECT_EQ(f.directory, "要闻");
}

// Confirming an edit or rename without typing anything must leave both table files exactly as they
// were, even for very long or non-UTF-8 values.
TEST_F(FavouritesEditingTest, ConfirmedWithoutAChangeAnEditOrARenameLeavesBothFilesByteForByte)
{
    std::string longName;
    // 40,000 repeats of one CJK character, so each name is far longer than a short text field.
    for (int i = 0; i < 40000; ++i)
        longName += "名";
    const std::string longAddress = "http://127.0.0.1/" + std::string(50022 - 17, 'x');
    const std::string gbkDirectory = "\xD0\xC2\xCE\xC5";  // 新闻 in GBK, not UTF-8
    // An address whose path bytes are not UTF-8, as its case name says.
    const std::string gbkAddress = "http://127.0.0.1/\xB9\xFA\xBC\xD2";
    struct Case {
        const char* what;
        std::vector<std::string> directories;
        std::vector<StoredFavourite> favourites;
        int level;
        std::string item;
        QString boxText;  // what the box that holds the item's name or address shows
    };
    const Case cases[] = {
        {"a name of 40,000 characters",
         {"新闻"},
         {favourite("新闻", longName, "http://a/")},
         3,
         longName,
         QString::fromStdString(longName)},
        {"an address of 50,022 characters",
         {"新闻"},
         {favourite("新闻", "甲", longAddress)},
         3,
         "甲",
         QString::fromStdString(longAddress)},
        {"an address that is not UTF-8",
         {"新闻"},
         {favourite("新闻", "甲", gbkAddress)},
         3,
         "甲",
         QString::fromUtf8(gbkAddress)},
        {"a directory that is not UTF-8",
         {gbkDirectory},
         {favourite(gbkDirectory, "甲", "http://a/")},
         3,
         "甲",
         QStringLiteral("http://a/")},
        {"a directory of 40,000 characters renamed",
         {longName},
         {favourite(longName, "甲", "http://a/")},
         2,
         longName,
         QString::fromStdString(longName)},
        {"a directory that is not UTF-8 renamed",
         {gbkDirectory},
         {favourite(gbkDirectory, "甲", "http://a/")},
         2,
         gbkDirectory,
         QString::fromUtf8(gbkDirectory)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        openWindowOver(c.directories, c.favourites);
        // Read after openWindowOver, so the marker's write is already part of the files being
        // compared.
        const QByteArray favouritesBefore = readFile(programDir() + "/sc.edb");
        const QByteArray directoriesBefore = readFile(programDir() + "/ml.edb");
        selectItem(c.level, c.item);
        QString boxText;
        runCommand(OnMenuEditTreeItem, [&] {
            const char* dialog = c.level == 3 ? kFavouriteDialog : kRenameDialog;
            // For a favourite, the address box 编辑框2 is read, except in the long-name case, where
            // the long name box 编辑框1 is the one under test.
            const bool address = c.level == 3 && c.item != longName;
            boxText = controlOf<QLineEdit>(dialog, address ? "编辑框2" : "编辑框1")->text();
            // OK is pressed with the box as it was filled, so the command has an unchanged value
            // to store.
            click(dialog, "按钮1");
        });
        EXPECT_EQ(boxText, c.boxText);
        EXPECT_EQ(messages, std::vector<std::string>{});
        // Compared as raw bytes, not as records, so any rewrite that re-encodes a non-UTF-8 value
        // or changes the file layout is caught.
        EXPECT_EQ(readFile(programDir() + "/sc.edb"), favouritesBefore);
        EXPECT_EQ(readFile(programDir() + "/ml.edb"), directoriesBefore);
        CloseWindow(FavouritesWindow);
    }
}
