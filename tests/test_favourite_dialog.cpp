// The favourite dialog on its real widgets and the real table files: what it
// shows when it opens, what a confirmation stores or refuses, and the keys
// that a dialog answers.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/globals.h"
#include "favourites/handlers.h"
#include "favourites/store.h"
#include "platform/testing.h"
#include "platform/windows.h"
#include "resources/favourite_dialog.h"
#include "support/favourites_support.h"
#include "support/test_support.h"

namespace {

constexpr char kDialog[] = "FavouriteDialog";
constexpr char kTitle[] = "页面甲";
constexpr char kAddress[] = "http://127.0.0.1:8080/a.html";
const std::string kR1 = "新建目录名称未输入";
const std::string kR2 = "新建的目录名称已存在！";
const std::string kR3 = "错误: 我的收藏夹中存在同名网站名称，请不要重复添加！";
const std::string kR4 = "错误: 我的收藏夹中存在同一网址，请不要重复添加！";

QLineEdit* edit(const char* name) { return controlOf<QLineEdit>(kDialog, name); }
QComboBox* directoryList() { return controlOf<QComboBox>(kDialog, "组合框1"); }

bool becomesActive(QWidget* window)
{
    return waitFor([window] { return QApplication::activeWindow() == window; });
}

enum class Act { Title, Address, NewName, Choose, Ok, Cancel, TitleBar };
struct Step {
    Act act;
    std::string text{};
};

void perform(const Step& step)
{
    switch (step.act) {
    case Act::Title: typeInto(edit("编辑框1"), step.text); break;
    case Act::Address: typeInto(edit("编辑框2"), step.text); break;
    case Act::NewName: typeInto(edit("编辑框3"), step.text); break;
    case Act::Choose: chooseEntry(directoryList(), step.text); break;
    case Act::Ok: QTest::mouseClick(controlOf<QPushButton>(kDialog, "按钮1"), Qt::LeftButton); break;
    case Act::Cancel: QTest::mouseClick(controlOf<QPushButton>(kDialog, "按钮2"), Qt::LeftButton); break;
    case Act::TitleBar: shownWindow(kDialog)->close(); break;
    }
}

class FavouriteDialogTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        startProgram();
        ASSERT_TRUE(becomesActive(window_));
        engine(0)->finishLoad(QString::fromUtf8(kAddress), QString::fromUtf8(kTitle));
        testing_hooks::setMessageBoxResponder([this](const std::string& text, int style, const std::string& title) {
            EXPECT_EQ(style, kMessageBoxOk);
            messages.push_back(title.empty() ? text : title + ": " + text);
            return kAnswerOk;
        });
    }

    // Opens the dialog as the add command does, or as the edit command does
    // for the favourite of that name.
    bool runDialog(const std::string& editing, const std::function<void()>& actions)
    {
        editKey = editing;
        return whileModal(
            kDialog, editing.empty() ? OnMenuAddToFavourites : [] { ShowWindow(kFavouriteDialogDefinition, true); },
            actions);
    }

    std::vector<std::string> messages;
};

}  // namespace

TEST_F(FavouriteDialogTest, ConfirmationsStoreOrRefuseAndTheFilesHoldTheResult)
{
    const std::vector<StoredFavourite> two = {favourite("新闻", "甲", "http://a/", 5.0),
                                              favourite("体育", "乙", "http://b/", std::int64_t{9})};
    struct Case {
        const char* what;
        std::vector<std::string> directories;
        std::vector<StoredFavourite> favourites;
        std::string editing;  // "" adds the current page
        std::vector<Step> steps;
        std::vector<std::string> messages;
        bool stillOpen;
        std::vector<std::string> directoriesAfter;
        std::vector<StoredFavourite> favouritesAfter;
    };
    // clang-format off
    const Case cases[] = {
        {"no directory yet: an empty new name is refused, then one is made", {}, {}, "",
         {{Act::Ok}, {Act::NewName, "收藏"}, {Act::Ok}}, {kR1}, false,
         {"收藏"}, {favourite("收藏", kTitle, kAddress)}},
        {"a new name that a directory has is refused", {"新闻", "体育"}, {}, "",
         {{Act::Choose, "新建目录"}, {Act::NewName, "体育"}, {Act::Ok}}, {kR2}, true,
         {"新闻", "体育"}, {}},
        {"a new name differing by case is a new directory", {"News"}, {}, "",
         {{Act::Choose, "新建目录"}, {Act::NewName, "news"}, {Act::Ok}}, {}, false,
         {"News", "news"}, {favourite("news", kTitle, kAddress)}},
        {"a new name differing by a blank is a new directory", {"新闻"}, {}, "",
         {{Act::Choose, "新建目录"}, {Act::NewName, "新闻 "}, {Act::Ok}}, {}, false,
         {"新闻", "新闻 "}, {favourite("新闻 ", kTitle, kAddress)}},
        {"a new name spanning two directories with its bars is no directory's", {"a", "b"}, {}, "",
         {{Act::Choose, "新建目录"}, {Act::NewName, "a||b"}, {Act::Ok}}, {}, false,
         {"a", "b", "a||b"}, {favourite("a||b", kTitle, kAddress)}},
        {"a directory named 新建目录 asks for a new name", {"新建目录"}, {}, "",
         {{Act::Ok}, {Act::NewName, "新建目录"}, {Act::Ok}}, {kR1, kR2}, true, {"新建目录"}, {}},
        {"add: a name that any favourite has, the address too: the name first", {"新闻", "体育"}, two, "",
         {{Act::Title, "乙"}, {Act::Address, "http://a/"}, {Act::Ok}}, {kR3}, true, {"新闻", "体育"}, two},
        {"add: an address that any favourite has", {"新闻", "体育"}, two, "",
         {{Act::Address, "http://b/"}, {Act::Ok}}, {kR4}, true, {"新闻", "体育"}, two},
        {"add: an empty name and address are accepted once", {"新闻"}, {}, "",
         {{Act::Title, ""}, {Act::Address, ""}, {Act::Ok}}, {}, false, {"新闻"}, {favourite("新闻", "", "")}},
        {"add: an empty name the second time", {"新闻"}, {favourite("新闻", "", "x")}, "",
         {{Act::Title, ""}, {Act::Address, ""}, {Act::Ok}}, {kR3}, true, {"新闻"}, {favourite("新闻", "", "x")}},
        {"add: an empty address the second time", {"新闻"}, {favourite("新闻", "x", "")}, "",
         {{Act::Address, ""}, {Act::Ok}}, {kR4}, true, {"新闻"}, {favourite("新闻", "x", "")}},
        {"add: an empty new name comes before a taken page name", {"新闻"}, {favourite("新闻", kTitle, "x")}, "",
         {{Act::Choose, "新建目录"}, {Act::Ok}}, {kR1}, true, {"新闻"}, {favourite("新闻", kTitle, "x")}},
        {"add to a directory: appended last, the directory untouched", {"新闻", "体育"}, two, "",
         {{Act::Choose, "体育"}, {Act::Ok}}, {}, false, {"新闻", "体育"},
         {two[0], two[1], favourite("体育", kTitle, kAddress)}},
        {"a new name passes, the page name is refused, then a directory is chosen: no directory made",
         {"新闻"}, {favourite("新闻", kTitle, "x")}, "",
         {{Act::Choose, "新建目录"}, {Act::NewName, "新"}, {Act::Ok}, {Act::Choose, "新闻"},
          {Act::Title, "丙"}, {Act::Ok}},
         {kR3}, false, {"新闻"}, {favourite("新闻", kTitle, "x"), favourite("新闻", "丙", kAddress)}},
        {"a new name passes, the page name is refused, then the title bar: nothing made",
         {"新闻"}, {favourite("新闻", kTitle, "x")}, "",
         {{Act::Choose, "新建目录"}, {Act::NewName, "新"}, {Act::Ok}, {Act::TitleBar}},
         {kR3}, false, {"新闻"}, {favourite("新闻", kTitle, "x")}},
        {"a new name typed, then a directory chosen: filed there, nothing made", {"新闻", "体育"}, {}, "",
         {{Act::Choose, "新建目录"}, {Act::NewName, "新"}, {Act::Choose, "体育"}, {Act::Ok}}, {}, false,
         {"新闻", "体育"}, {favourite("体育", kTitle, kAddress)}},
        {"cancel stores nothing", {"新闻"}, {}, "", {{Act::NewName, "x"}, {Act::Cancel}}, {}, false, {"新闻"}, {}},
        {"edit: directory, name and address change, the visit count stays", {"新闻", "体育"}, two, "甲",
         {{Act::Title, "丁"}, {Act::Address, "http://d/"}, {Act::Choose, "体育"}, {Act::Ok}}, {}, false,
         {"新闻", "体育"}, {favourite("体育", "丁", "http://d/", 5.0), two[1]}},
        {"edit: another favourite's name is refused", {"新闻", "体育"}, two, "甲",
         {{Act::Title, "乙"}, {Act::Ok}}, {kR3}, true, {"新闻", "体育"}, two},
        {"edit: another favourite's address and the unchanged name are accepted", {"新闻", "体育"}, two, "乙",
         {{Act::Address, "http://a/"}, {Act::Ok}}, {}, false,
         {"新闻", "体育"}, {two[0], favourite("体育", "乙", "http://a/", std::int64_t{9})}},
        {"edit into a new directory: stored after the favourite", {"新闻"}, two, "乙",
         {{Act::Choose, "新建目录"}, {Act::NewName, "新"}, {Act::Ok}}, {}, false,
         {"新闻", "新"}, {two[0], favourite("新", "乙", "http://b/", std::int64_t{9})}},
        {"edit of a favourite that is gone still makes the new directory", {}, two, "丙",
         {{Act::Choose, "新建目录"}, {Act::NewName, "新"}, {Act::Ok}}, {}, false, {"新"}, two},
        {"edit, then the title bar: nothing changes", {"新闻", "体育"}, two, "甲",
         {{Act::Title, "丁"}, {Act::TitleBar}}, {}, false, {"新闻", "体育"}, two},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeStore(c.directories, c.favourites);
        messages.clear();
        const bool stillOpen = runDialog(c.editing, [&] {
            for (const Step& step : c.steps)
                if (shownWindow(kDialog))
                    perform(step);
        });
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(stillOpen, c.stillOpen);
        EXPECT_EQ(editKey, "");
        EXPECT_FALSE(createDirectoryPending);
        EXPECT_EQ(storedDirectories(), c.directoriesAfter);
        EXPECT_EQ(storedFavourites(), c.favouritesAfter);
    }
}

TEST_F(FavouriteDialogTest, OpeningShowsThePageOrTheFavouriteAndTheDirectories)
{
    struct Case {
        const char* what;
        std::vector<std::string> directories;
        std::string editing;
        const char* caption;
        const char* name;
        const char* address;
        QStringList entries;
        const char* chosen;
        bool newNameShown;
    };
    writeStore({}, {favourite("体育", "甲", "http://a/"), favourite("别处", "乙", "http://b/"),
                    favourite("新建目录", "丁", "http://d/")});
    // clang-format off
    const Case cases[] = {
        {"add with directories", {"新闻", "体育", "新闻"}, "", "添加到我的收藏夹", kTitle, kAddress,
         {"新闻", "体育", "新闻", "新建目录"}, "新闻", false},
        {"add without directories", {}, "", "添加到我的收藏夹", kTitle, kAddress, {"新建目录"}, "新建目录", true},
        {"edit", {"新闻", "体育"}, "甲", "修改收藏夹", "甲", "http://a/", {"新闻", "体育", "新建目录"}, "体育", false},
        {"edit of a favourite that is gone", {"新闻"}, "丙", "修改收藏夹", "丙", "", {"新闻", "新建目录"}, "新闻", false},
        {"edit of a favourite in a directory named 新建目录: the name box shows, as a confirmation asks for it",
         {"新建目录"}, "丁", "修改收藏夹", "丁", "http://d/", {"新建目录", "新建目录"}, "新建目录", true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeStore(c.directories, storedFavourites());
        runDialog(c.editing, [&] {
            QWidget* dialog = shownWindow(kDialog);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(edit("编辑框1")->text(), QString::fromUtf8(c.name));
            EXPECT_EQ(edit("编辑框2")->text(), QString::fromUtf8(c.address));
            EXPECT_EQ(entriesOf(directoryList()), c.entries);
            EXPECT_EQ(directoryList()->currentText(), QString::fromUtf8(c.chosen));
            EXPECT_EQ(edit("编辑框3")->isVisible(), c.newNameShown);
            ASSERT_TRUE(becomesActive(dialog));
            EXPECT_EQ(QApplication::focusWidget(), edit("编辑框1"));
        });
    }
}

TEST_F(FavouriteDialogTest, ALongTitleAndAddressShowFromTheirBeginning)
{
    const QString title = QStringLiteral("开头") + QString(200, QLatin1Char('x'));
    const QString address = QStringLiteral("http://127.0.0.1:8080/") + QString(200, QLatin1Char('y'));
    engine(0)->finishLoad(address, title);
    runDialog("", [&] {
        ASSERT_TRUE(becomesActive(shownWindow(kDialog)));
        for (QLineEdit* box : {edit("编辑框1"), edit("编辑框2")}) {
            EXPECT_TRUE(box->text() == title || box->text() == address);
            // The cursor, and with it the visible part, is at the text's first character.
            EXPECT_EQ(box->cursorPosition(), 0);
            EXPECT_LT(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), box->width() / 4);
        }
    });
}

TEST_F(FavouriteDialogTest, ChoosingTheChosenEntryAgainShowsTheNewNameBox)
{
    writeStore({"新闻"}, {});
    runDialog("甲", [&] {  // 甲 is gone: the first directory is chosen, the box hidden
        chooseEntry(directoryList(), "新建目录");
        EXPECT_TRUE(edit("编辑框3")->isVisible());
        chooseEntry(directoryList(), "新建目录");
        EXPECT_TRUE(edit("编辑框3")->isVisible());
        chooseEntry(directoryList(), "新闻");
        EXPECT_FALSE(edit("编辑框3")->isVisible());
        chooseEntry(directoryList(), "新闻");
        EXPECT_FALSE(edit("编辑框3")->isVisible());
    });
}

TEST_F(FavouriteDialogTest, EnterConfirmsFromAnyBoxAndEscapeClosesAsTheTitleBarDoes)
{
    writeStore({"新闻"}, {});
    const bool stillOpen = runDialog("", [&] {
        ASSERT_TRUE(becomesActive(shownWindow(kDialog)));
        typeInto(edit("编辑框2"), "http://x/");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(storedFavourites(), (std::vector{favourite("新闻", kTitle, "http://x/")}));

    editKey = "甲";
    EXPECT_FALSE(whileModal(
        kDialog, [] { ShowWindow(kFavouriteDialogDefinition, true); },
        [&] {
            ASSERT_TRUE(becomesActive(shownWindow(kDialog)));
            EXPECT_EQ(QApplication::focusWidget(), edit("编辑框1"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }));
    EXPECT_EQ(editKey, "");
    EXPECT_EQ(storedFavourites().size(), 1u);
}

TEST_F(FavouriteDialogTest, ControlsStandWhereTheDefinitionPutsThem)
{
    runDialog("", [&] {
        const QLabel* label = controlOf<QLabel>(kDialog, "透明标签3");
        EXPECT_EQ(label->text(), QStringLiteral("收藏分类："));
        EXPECT_EQ(label->geometry(), QRect(24, 104, 64, 24));
        EXPECT_EQ(directoryList()->geometry(), QRect(88, 106, 184, 20));
        EXPECT_EQ(edit("编辑框3")->geometry(), QRect(288, 103, 216, 26));
        const QPushButton* ok = controlOf<QPushButton>(kDialog, "按钮1");
        EXPECT_EQ(ok->text(), QStringLiteral("确定"));
        EXPECT_EQ(ok->geometry(), QRect(312, 144, 64, 24));
        EXPECT_EQ(controlOf<QPushButton>(kDialog, "按钮2")->text(), QStringLiteral("取消"));
        EXPECT_FALSE(directoryList()->isEditable());
    });
}

TEST_F(FavouriteDialogTest, AnOpenFavouritesWindowShowsAnAddAtItsNextRebuildAndAnEditAtOnce)
{
    writeStore({"新闻"}, {favourite("新闻", "甲", "http://a/")});
    OnMenuMyFavourites();
    const std::vector<std::string> before = {"1 我的收藏夹", "2 新闻", "3 甲"};
    runDialog("", [] { perform({Act::Ok}); });
    EXPECT_EQ(treeItems(), before);
    runDialog("甲", [] {
        perform({Act::Title, "乙"});
        perform({Act::Ok});
    });
    EXPECT_EQ(treeItems(), (std::vector<std::string>{"1 我的收藏夹", "2 新闻", "3 乙", "3 页面甲"}));
}

TEST_F(FavouriteDialogTest, AnAddUnderADirectoryRenamedMeanwhileIsRefusedAndTheListIsReadAgain)
{
    writeStore({"新闻", "体育"}, {});
    QStringList entries;
    const bool stayed = runDialog("", [&] {
        // Another copy of the program renames the chosen directory.
        writeStore({"要闻", "体育"}, {});
        perform({Act::Ok});
        entries = entriesOf(directoryList());
        EXPECT_EQ(directoryList()->currentText(), QStringLiteral("要闻"));
        EXPECT_TRUE(storedFavourites().empty());
        perform({Act::Ok});
    });
    EXPECT_FALSE(stayed);
    EXPECT_EQ(messages, std::vector<std::string>{"所选的目录已不存在（可能已被改名或删除），请重新选择。"});
    EXPECT_EQ(entries, (QStringList{"要闻", "体育", "新建目录"}));
    EXPECT_EQ(storedFavourites(), (std::vector<StoredFavourite>{{"要闻", kTitle, kAddress, std::int64_t{1}}}));
}
