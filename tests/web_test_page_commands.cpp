// The File menu's page commands on the real engine: print to a PDF file, page
// setup carried into later prints, save as, print preview, cancelled dialogs.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "app/globals.h"
#include "browser_window/handlers.h"
#include "platform/testing.h"
#include "platform/qt/web/browser_commands.h"
#include "platform/qt/widgets/elements.h"
#include "support/local_server.h"
#include "support/test_support.h"

namespace hooks = testing_hooks;

namespace {

// Each word is looked for in printed and saved output, one in ASCII and one in Chinese, so both
// kinds of text are checked. The title holds '/' and ':', which the save dialog's suggested name
// must replace: SaveAsWritesTheChosenFormat expects "Morvane 测试_页_1.html".
const QString kAsciiWord = QStringLiteral("Quokkabyte");
const QString kChineseWord = QStringLiteral("翡翠蜻蜓");
const QString kTitle = QStringLiteral("Morvane 测试/页:1");

QByteArray pageBody()
{
    return htmlPage(kTitle, QStringLiteral("<h1>") + kAsciiWord + QStringLiteral("</h1><p>") + kChineseWord +
                                QStringLiteral("</p>"));
}

// The program's standard output, or nothing when it fails (as on a file that
// is still being written).
QString outputOf(const QString& program, const QStringList& arguments)
{
    // Any failure gives an empty string, whether a timeout, a crash or a nonzero exit. Callers
    // poll with waitFor, so a PDF that is still being written just reads as empty until it is
    // whole.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(kSlow) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString& file) { return outputOf(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}); }

// Width and height of the first page in points; empty while the file is no PDF.
QSizeF pdfPageSize(const QString& file)
{
    // pdfinfo prints a line such as "Page size: 842 x 595 pts", which here gives QSizeF(842, 595).
    // That size is landscape because the width is greater than the height.
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"));
    const auto match = size.match(outputOf(QStringLiteral("pdfinfo"), {file}));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

// A square page counts as portrait.
bool isLandscape(const QSizeF& size) { return size.width() > size.height(); }

// Text of a saved page with quoted-printable soft line breaks taken out.
QString savedText(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Removing the quoted-printable soft breaks joins a word that an MHTML archive split across
    // lines, so contains() can find it again.
    return QString::fromUtf8(f.readAll()).remove(QStringLiteral("=\r\n"));
}

}  // namespace

class PageCommands : public WebWindowTest {
protected:
    void SetUp() override
    {
        WebWindowTest::SetUp();
        // The outputs of each test go into this temporary directory, which
        // CancelledDialogsWriteNothing lists to prove that no other file was written.
        ASSERT_TRUE(output_.isValid());
        server_.addPage(QStringLiteral("/page.html"), pageBody());
    }

    void TearDown() override
    {
        // The responders capture test locals by reference, so they must be cleared before those
        // locals go away. The page layout is reset because page setup carries over into later
        // prints.
        hooks::setSaveAsResponder({});
        hooks::setPrintResponder({});
        hooks::setPageSetupResponder({});
        hooks::setPreviewResponder({});
        hooks::resetPageLayout();
        WebWindowTest::TearDown();
    }

    // Starts the program and opens the test page in a new, current tab.
    QWebEngineView* openPage()
    {
        startProgram();
        return openTab();
    }

    QWebEngineView* openTab()
    {
        OpenInNewTab(server_.url(QStringLiteral("/page.html")).toStdString());
        // OpenInNewTab appends its browser, so the new tab is the last one.
        QWebEngineView* view = this->view(browsers.size() - 1);
        if (!view)
            return nullptr;
        QSignalSpy loaded(view->page(), &QWebEnginePage::loadFinished);
        if (!waitFor([&] { return !loaded.isEmpty(); }, kSlow))
            return nullptr;
        // The first argument of loadFinished is the load's success. On failure view_ stays null
        // and the caller's ASSERT_NE stops the test before printAndWait uses it.
        view_ = loaded.first().first().toBool() ? view : nullptr;
        return view_;
    }

    QString outputFile(const QString& name) const { return output_.filePath(name); }

    // Answers the print dialog with a PDF file, or cancels it.
    void printTo(const QString& file, bool accept = true)
    {
        // The file name and the answer are copied into the responder, because it runs inside
        // OnMenuPrint after printTo's arguments could be gone.
        hooks::setPrintResponder([file, accept](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return accept;
        });
        OnMenuPrint();
    }

    // Prints to the PDF file and waits until the engine has written it.
    bool printAndWait(const QString& file)
    {
        // The spy is attached before printing starts, so a quick finish signal is not missed.
        // Argument 1 of pdfPrintingFinished is the success flag.
        QSignalSpy written(view_->page(), &QWebEnginePage::pdfPrintingFinished);
        printTo(file);
        return waitFor([&] { return !written.isEmpty(); }, kSlow) && written.first().at(1).toBool();
    }

    QSizeF printedPageSize(const QString& name)
    {
        // EXPECT rather than ASSERT, because this helper returns a value. On failure the size is
        // empty and isLandscape on it is false.
        EXPECT_TRUE(printAndWait(outputFile(name))) << name.toStdString();
        const QSizeF size = pdfPageSize(outputFile(name));
        EXPECT_FALSE(size.isEmpty()) << name.toStdString();
        return size;
    }

    LocalServer server_;
    QWebEngineView* view_ = nullptr;
    QTemporaryDir output_;
};

TEST_F(PageCommands, PrintToPdfFileHoldsThePageText)
{
    ASSERT_NE(openPage(), nullptr);
    const QString file = outputFile(QStringLiteral("printed.pdf"));
    ASSERT_TRUE(printAndWait(file));
    const QString text = pdfText(file);
    EXPECT_TRUE(text.contains(kAsciiWord)) << text.toStdString();
    EXPECT_TRUE(text.contains(kChineseWord)) << text.toStdString();
}

TEST_F(PageCommands, PageSetupLayoutGoesIntoLaterPrintsAndPreviews)
{
    ASSERT_NE(openPage(), nullptr);
    EXPECT_FALSE(isLandscape(printedPageSize(QStringLiteral("before.pdf"))));

    // Each call makes a page setup responder that switches to landscape and then either accepts or
    // cancels. Only an accepted dialog may keep the orientation.
    const auto landscape = [](bool accept) {
        return [accept](QPrinter& printer) {
            printer.setPageOrientation(QPageLayout::Landscape);
            return accept;
        };
    };
    hooks::setPageSetupResponder(landscape(false));
    OnMenuPageSetup();
    EXPECT_FALSE(isLandscape(printedPageSize(QStringLiteral("cancelled.pdf"))));

    hooks::setPageSetupResponder(landscape(true));
    OnMenuPageSetup();
    const QSizeF after = printedPageSize(QStringLiteral("after.pdf"));
    EXPECT_TRUE(isLandscape(after)) << after.width() << " x " << after.height();

    // The page setup dialog and the preview start from the kept layout too.
    QPageLayout::Orientation setupStart = QPageLayout::Portrait, previewStart = QPageLayout::Portrait;
    hooks::setPageSetupResponder([&](QPrinter& printer) {
        setupStart = printer.pageLayout().orientation();
        return false;
    });
    hooks::setPreviewResponder(
        [&](QPrinter& printer, const hooks::PaintRoutine&) { previewStart = printer.pageLayout().orientation(); });
    OnMenuPageSetup();
    OnMenuPrintPreview();
    EXPECT_EQ(setupStart, QPageLayout::Landscape);
    EXPECT_EQ(previewStart, QPageLayout::Landscape);
}

TEST_F(PageCommands, SaveAsWritesTheChosenFormat)
{
    ASSERT_NE(openPage(), nullptr);
    const struct {
        const char* name;
        QWebEngineDownloadRequest::SavePageFormat format;
    } cases[] = {
        {"archive.mht", QWebEngineDownloadRequest::MimeHtmlSaveFormat},
        {"complete.html", QWebEngineDownloadRequest::CompleteHtmlSaveFormat},
    };
    // The responder is reset on each pass and captures file and c by reference. That is sound only
    // because OnMenuSaveAs runs within the same pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = outputFile(QString::fromUtf8(c.name));
        QString suggested;
        hooks::setSaveAsResponder([&](const std::string& name) {
            suggested = QString::fromStdString(name);
            return hooks::SaveChoice{file.toStdString(), c.format};
        });
        OnMenuSaveAs();
        EXPECT_EQ(suggested, QStringLiteral("Morvane 测试_页_1.html"));
        // Saving is asynchronous, so the file is polled until the ASCII word appears.
        EXPECT_TRUE(waitFor([&] { return savedText(file).contains(kAsciiWord); }, kSlow));
    }
    const QString archive = savedText(outputFile(QStringLiteral("archive.mht")));
    // An MHTML archive begins with a mail-style header, which is either "From:" or a MIME-Version
    // line.
    EXPECT_TRUE(archive.startsWith(QStringLiteral("From:")) || archive.contains(QStringLiteral("MIME-Version")))
        << "not an MHTML archive";
    EXPECT_TRUE(savedText(outputFile(QStringLiteral("complete.html"))).contains(kChineseWord));
}

TEST_F(PageCommands, CancelledDialogsWriteNothing)
{
    ASSERT_NE(openPage(), nullptr);
    hooks::setSaveAsResponder([](const std::string&) { return std::nullopt; });
    OnMenuSaveAs();
    printTo(outputFile(QStringLiteral("cancelled.pdf")), false);

    // A print that goes through afterwards shows the cancelled ones had their chance.
    const QString printed = outputFile(QStringLiteral("printed.pdf"));
    // Printing is asynchronous, so this later print finishing gives the cancelled commands time to
    // have written any file. The listing must then hold printed.pdf alone.
    ASSERT_TRUE(printAndWait(printed));
    EXPECT_EQ(QDir(output_.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("printed.pdf")});
}

TEST_F(PageCommands, PreviewPaintsThePageBeforeReturning)
{
    ASSERT_NE(openPage(), nullptr);
    const QString file = outputFile(QStringLiteral("preview.pdf"));
    int paints = 0;
    // The responder paints at once into its own PDF printer. paints == 1 right after
    // OnMenuPrintPreview shows the paint happened inside the call.
    hooks::setPreviewResponder([&](QPrinter&, const hooks::PaintRoutine& paint) {
        QPrinter target;
        target.setOutputFormat(QPrinter::PdfFormat);
        target.setOutputFileName(file);
        paint(&target);
        ++paints;
    });
    OnMenuPrintPreview();
    EXPECT_EQ(paints, 1);
    // The preview paints the page synchronously, so the file is whole at once.
    EXPECT_FALSE(pdfPageSize(file).isEmpty());

    // After the preview the view prints as before.
    const QString printed = outputFile(QStringLiteral("printed.pdf"));
    ASSERT_TRUE(printAndWait(printed));
    EXPECT_TRUE(pdfText(printed).contains(kAsciiWord));
}

TEST_F(PageCommands, PreviewDialogShowsThePagesAndCloses)
{
    ASSERT_NE(openPage(), nullptr);
    int pagesShown = 0;
    QElapsedTimer shown;
    shown.start();
    QTimer watcher;
    // OnMenuPrintPreview blocks in the modal dialog's event loop. This timer fires inside that
    // loop every 100 ms, reads the preview's page count and rejects the dialog once there are
    // pages or kSlow has passed, so the call returns.
    QObject::connect(&watcher, &QTimer::timeout, &watcher, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        auto* preview = dialog ? dialog->findChild<QPrintPreviewWidget*>() : nullptr;
        if (!preview)
            return;
        pagesShown = preview->pageCount();
        if (pagesShown > 0 || shown.elapsed() > kSlow)
            dialog->reject();
    });
    watcher.start(100);
    OnMenuPrintPreview();
    EXPECT_GT(pagesShown, 0);
}

// The engine must not be left with a page that went while its PDF was written.
TEST_F(PageCommands, ClosingTheTabWhilePrintingLeavesTheEngineWorking)
{
    ASSERT_NE(openPage(), nullptr);
    const std::size_t tabs = browsers.size();
    const QString printed = outputFile(QStringLiteral("closed.pdf"));
    // The tab is closed right after the print starts, yet the PDF must still appear whole. Opening
    // a tab and saving afterwards shows the engine still serves new work.
    printTo(printed);
    CloseCurrentTab();
    ASSERT_EQ(browsers.size(), tabs - 1);
    EXPECT_TRUE(waitFor([&] { return pdfText(printed).contains(kAsciiWord); }, kSlow));

    ASSERT_NE(openTab(), nullptr);
    const QString saved = outputFile(QStringLiteral("after.mht"));
    hooks::setSaveAsResponder([&](const std::string&) {
        return hooks::SaveChoice{saved.toStdString(), QWebEngineDownloadRequest::MimeHtmlSaveFormat};
    });
    OnMenuSaveAs();
    EXPECT_TRUE(waitFor([&] { return savedText(saved).contains(kAsciiWord); }, kSlow));
}

TEST_F(PageCommands, UnknownCommandsAndMissingViewsDoNothing)
{
    QWebEngineView* view = openPage();
    ASSERT_NE(view, nullptr);
    int dialogs = 0;
    hooks::setSaveAsResponder([&](const std::string&) {
        ++dialogs;
        return std::nullopt;
    });
    hooks::setPrintResponder([&](QPrinter&) {
        ++dialogs;
        return false;
    });
    hooks::setPageSetupResponder([&](QPrinter&) {
        ++dialogs;
        return false;
    });
    hooks::setPreviewResponder([&](QPrinter&, const hooks::PaintRoutine&) { ++dialogs; });
    // Command ids outside the known set, given with a live view, and the known ids, given with no
    // view, must both return without opening any dialog, as the dialogs counter shows.
    for (int unknown : {-1, 0, 5, 9, 100})
        browser_commands::exec(view, unknown);
    for (int known : {4, 6, 7, 8})
        browser_commands::exec(nullptr, known);
    EXPECT_EQ(dialogs, 0);
}

// A print to a printer (not a PDF file) whose tab closes before the engine
// has finished with the printer.
TEST_F(PageCommands, ClosingTheTabWhilePrintingOnAPrinterDoesNotCrash)
{
    ASSERT_NE(openPage(), nullptr);
    QPointer<QWebEngineView> printing = view_;
    QSignalSpy finished(view_, &QWebEngineView::printFinished);
    hooks::setPrintResponder([](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);  // no file: not the PDF writer's path
        return true;
    });
    OnMenuPrint();
    CloseCurrentTab();
    // The first wait accepts either end, whether printFinished arrives or the view is destroyed.
    // The second then requires the closed tab's view to be gone, and opening a tab afterwards
    // checks the engine still works.
    EXPECT_TRUE(waitFor([&] { return !finished.isEmpty() || printing.isNull(); }, kSlow));
    EXPECT_TRUE(waitFor([&] { return printing.isNull(); }, kSlow));
    ASSERT_NE(openTab(), nullptr);
}
