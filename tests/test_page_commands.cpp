// The File, Tools and Help commands on scripted engines: opening a page file,
// the browser's own commands, the Internet options panel, About and Exit.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include "app/globals.h"
#include "browser_window/handlers.h"
#include "platform/testing.h"
#include "platform/windows.h"
#include "resources/main_window.h"
#include "support/files.h"
#include "support/test_support.h"

namespace {

// The fixture starts the program and empties engine 0's calls; its helpers fire menu actions by
// object name and read the address box.
class PageCommands : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        startProgram();
        engine(0)->calls.clear();
    }
    QString addressBoxText() const { return control<QComboBox>("地址")->currentText(); }
    // trigger fires the QAction exactly as a menu click would, without opening any menu.
    void trigger(const char* item) { control<QAction>(item)->trigger(); }

    // A shell script in the program folder that stands in for a helper program.
    void addProgram(const QString& name, const QByteArray& script)
    {
        // Tests put scripts here under the names of helper programs; the Internet options test
        // expects its command to run the script found there.
        writeScript(programDir() + QLatin1Char('/') + name, script);
    }
};

}  // namespace

// An empty answer counts as a cancel and opens nothing. A chosen path with a blank and Chinese
// names opens one current tab, navigated to the path exactly as given, and the box shows that
// path.
TEST_F(PageCommands, OpenPageCancelledOpensNothingChosenOpensOneTab)
{
    QStringList titles;
    std::string answer;
    // The responder holds answer by reference, so changing answer between triggers changes what
    // the next dialog returns.
    testing_hooks::setFileDialogResponder([&](const std::string& title) {
        titles << QString::fromStdString(title);
        return answer;
    });

    trigger("OpenPageItem");
    EXPECT_EQ(browsers.size(), 1u);
    EXPECT_EQ(tabBar()->count(), 1);
    EXPECT_TRUE(engine(0)->calls.isEmpty());

    answer = "/tmp/我的 页面/保存的.html";
    trigger("OpenPageItem");
    ASSERT_EQ(browsers.size(), 2u);
    EXPECT_EQ(tabBar()->count(), 2);
    EXPECT_EQ(tabBar()->currentIndex(), 1);
    EXPECT_EQ(engine(1)->calls, QStringList{QStringLiteral("navigate:/tmp/我的 页面/保存的.html")});
    EXPECT_EQ(addressBoxText(), QStringLiteral("/tmp/我的 页面/保存的.html"));
    EXPECT_TRUE(engine(0)->calls.isEmpty());
    EXPECT_EQ(titles, (QStringList{"打开网页", "打开网页"}));
}

TEST_F(PageCommands, OpenPageDialogOffersTheFourPageTypes)
{
    // No responder: the real dialog comes up, is looked at and cancelled.
    QString title;
    QStringList filters;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    bool seen = false;
    // A 20 ms timer looks for the modal dialog; the dialog's own event loop keeps timers firing
    // while ShowFileDialog waits.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Until the dialog is up, activeModalWidget is not a QFileDialog and the tick does
        // nothing.
        if (!dialog)
            return;
        seen = true;
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        mode = dialog->fileMode();
        // Rejecting acts as a cancel, so ShowFileDialog is expected to return false.
        dialog->reject();
    });
    poll.start(20);
    EXPECT_FALSE(ShowFileDialog(通用对话框1));
    poll.stop();
    ASSERT_TRUE(seen);
    EXPECT_EQ(title, "打开网页");
    EXPECT_EQ(filters, (QStringList{"*.html", "*.htm", "*.mht", "*.url"}));
    // ExistingFile mode only lets the user choose files that already exist.
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    EXPECT_EQ(browsers.size(), 1u);
}

// Checks the detail view for a real folder: the size column reads "82 字节", the folder's type reads
// "文件夹", dates use the Chinese short format with no Latin letters, and no column is cut short or
// runs past the view.
TEST_F(PageCommands, OpenPageDialogWritesDatesInChineseInColumnsThatFit)
{
    QTemporaryDir folder;
    QFile page(folder.filePath(QStringLiteral("页面.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // Writing 82 bytes gives the size column a known value to compare.
    page.write(QByteArray(82, 'x'));
    page.close();
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("子目录")));
    QStringList pageRow, folderRow;
    QString problem = QStringLiteral("no dialog came up");
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The dialog can be up before its tree view exists, so the tick waits for both.
        auto* view = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
        if (!view)
            return;
        // The directory is set only when it differs, so the switch happens once and not on every
        // tick.
        if (dialog->directory() != QDir(folder.path()))
            dialog->setDirectory(folder.path());
        // The folder is read on a worker; its rows and their details come in as they are read.
        const QAbstractItemModel* model = view->model();
        // row finds the exact name among the rows under the view's root and returns its first four
        // column texts: column 1 is the size, 2 the type and 3 the date. It returns nothing while
        // the row has not arrived.
        const auto row = [&](const QString& name) {
            QStringList texts;
            const QModelIndexList found =
                model->match(model->index(0, 0, view->rootIndex()), Qt::DisplayRole, name, 1, Qt::MatchExactly);
            for (int column = 0; column < 4 && !found.isEmpty(); ++column)
                texts << found.first().siblingAtColumn(column).data().toString();
            return texts;
        };
        pageRow = row(QStringLiteral("页面.html"));
        folderRow = row(QStringLiteral("子目录"));
        // After 10 seconds the checks run on whatever has arrived, so a dialog that never fills in
        // fails instead of leaving the test hanging.
        const bool late = waited.elapsed() >= 10000;
        if ((pageRow.value(3).isEmpty() || folderRow.isEmpty()) && !late)
            return;
        // The text is cleared only here, so "no dialog came up" remains when the rows were never
        // reached.
        problem.clear();
        int widths = 0;
        for (int column = 0; column < 4; ++column) {
            widths += view->header()->sectionSize(column);
            // Public as the item view's, protected as the tree's.
            const int needed = static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column);
            // Column 0, the name, is not checked; columns 1 to 3 must be at least as wide as their
            // widest text.
            if (column > 0 && view->header()->sectionSize(column) < needed)
                problem += QStringLiteral(" column %1 cuts its texts short;").arg(column);
        }
        // If the four sections add up to more than the viewport's width, the columns run past its
        // right edge.
        if (widths > view->viewport()->width())
            problem += QStringLiteral(" the columns run past the view's right edge;");
        // The header lays its sections out after the rows arrive, a moment
        // later on a busy machine: only a layout that never fits is a fault.
        if (!problem.isEmpty() && !late)
            return;
        dialog->reject();
    });
    poll.start(20);
    EXPECT_FALSE(ShowFileDialog(通用对话框1));
    poll.stop();
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    // The expected date is built from the file's own modification time in the Chinese locale's
    // short format.
    const QString modified =
        QLocale(QLocale::Chinese, QLocale::China).toString(QFileInfo(page).lastModified(), QLocale::ShortFormat);
    EXPECT_EQ(pageRow.value(1).toStdString(), "82 字节");
    EXPECT_EQ(pageRow.value(3).toStdString(), modified.toStdString());
    EXPECT_FALSE(pageRow.value(3).contains(QRegularExpression(QStringLiteral("[A-Za-z]"))));
    EXPECT_EQ(folderRow.value(2).toStdString(), "文件夹");
}

// With three tabs and tab 1 made current through 高级选择夹1, the four commands must reach tab 1 alone,
// as the numbered command calls expected below.
TEST_F(PageCommands, BrowserCommandsGoToTheCurrentTabOnly)
{
    OpenInNewTab("about:blank");
    OpenInNewTab("about:blank");
    WriteProperty(高级选择夹1, Property::CurrentTab, 1);
    // This clears the navigations recorded when the tabs opened.
    for (std::size_t tab = 0; tab < 3; ++tab)
        engine(tab)->calls.clear();

    for (const char* item : {"SaveAsItem", "PageSetupItem", "PrintItem", "PrintPreviewItem"})
        trigger(item);
    EXPECT_EQ(engine(1)->calls, (QStringList{"command:4", "command:8", "command:6", "command:7"}));
    EXPECT_TRUE(engine(0)->calls.isEmpty());
    EXPECT_TRUE(engine(2)->calls.isEmpty());
}

// Each About opens another tab, so two triggers make three browsers with the last one current.
// Both new tabs get the same single navigation to an http address ending in "/?web".
TEST_F(PageCommands, AboutOpensTheHomeSiteInANewTabEachTime)
{
    trigger("AboutItem");
    trigger("AboutItem");
    ASSERT_EQ(browsers.size(), 3u);
    EXPECT_EQ(tabBar()->currentIndex(), 2);
    for (std::size_t tab : {1u, 2u}) {
        ASSERT_EQ(engine(tab)->calls.size(), 1) << tab;
        const QString call = engine(tab)->calls.first();
        EXPECT_TRUE(call.startsWith("navigate:http")) << call.toStdString();
        EXPECT_TRUE(call.endsWith("/?web")) << call.toStdString();
    }
    EXPECT_EQ(engine(1)->calls, engine(2)->calls);
    EXPECT_TRUE(addressBoxText().endsWith("/?web"));
}

TEST_F(PageCommands, ExitWithSeveralTabsEndsWithoutAsking)
{
    OpenInNewTab("about:blank");
    OpenInNewTab("http://127.0.0.1:9/");
    int questions = 0;
    // Counts any question asked and answers No; the test expects none to be asked.
    testing_hooks::setMessageBoxResponder([&](const std::string&, int, const std::string&) {
        ++questions;
        return kAnswerNo;
    });
    // The home address is given a value so the test can see Exit empty it.
    homePageAddress = "http://127.0.0.1:9/home";
    // The program's end surfaces as a thrown ProgramEnded, so reaching FAIL means trigger returned
    // normally.
    try {
        trigger("ExitItem");
        FAIL() << "the program did not end";
    } catch (const testing_hooks::ProgramEnded& ended) {
        EXPECT_EQ(ended.exitCode, 0);
    }
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(browsers.empty());
    EXPECT_EQ(homePageAddress, "");
}

TEST_F(PageCommands, InternetOptionsWaitsForThePanelToEnd)
{
    const QString marker = programDir() + QStringLiteral("/panel-ended");
    // The script sleeps 0.3 s and then writes its argument count into the marker, so the marker
    // exists right after trigger only if the command waited for the script to end.
    addProgram("morvane-inetcpl", "sleep 0.3\nprintf '%s' \"$#\" > '" + marker.toUtf8() + "'\n");
    trigger("InternetOptionsItem");
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "returned before the panel ended";
    EXPECT_EQ(file.readAll(), "0");  // the panel takes no arguments
    EXPECT_EQ(browsers.size(), 1u);
    EXPECT_TRUE(engine(0)->calls.isEmpty());
}

// No script is written, so the panel is missing; the tabs, the calls and the window must stay as
// they were.
TEST_F(PageCommands, MissingInternetOptionsPanelChangesNothing)
{
    trigger("InternetOptionsItem");
    EXPECT_EQ(browsers.size(), 1u);
    EXPECT_TRUE(engine(0)->calls.isEmpty());
    EXPECT_TRUE(window_->isVisible());
}
