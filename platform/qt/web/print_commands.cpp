// Printing the page of a view. The engine prints asynchronously; a printer
// lives until the engine has finished with it.
#include "platform/qt/web/print_commands.h"

#include <QEventLoop>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <memory>
#include <optional>

#include "platform/testing.h"

namespace {

using PrinterResponder = std::function<bool(QPrinter&)>;
using PaintRoutine = testing_hooks::PaintRoutine;

// The engine draws each page as an image onto a printer; 300 dots an inch keeps
// text sharp without making pages of hundreds of megabytes.
constexpr int kPrintResolution = 300;
// Marks a page while the engine prints it: it prints one job at a time.
const QString kPrintingMark = QStringLiteral("morvane-printing");

PrinterResponder printResponder;
PrinterResponder pageSetupResponder;
std::function<void(QPrinter&, const PaintRoutine&)> previewResponder;
std::optional<QPageLayout> chosenLayout;

QPageLayout pageLayout()
{
    if (!chosenLayout)
        chosenLayout = QPrinter().pageLayout();
    return *chosenLayout;
}

std::unique_ptr<QPrinter> newPrinter()
{
    auto printer = std::make_unique<QPrinter>();
    printer->setResolution(kPrintResolution);
    printer->setPageLayout(pageLayout());
    return printer;
}

bool isPrinting(QWebEngineView* view)
{
    return view->page()->findChild<QObject*>(kPrintingMark, Qt::FindDirectChildrenOnly) != nullptr;
}

QObject* markPrinting(QWebEngineView* view)
{
    auto* mark = new QObject(view->page());
    mark->setObjectName(kPrintingMark);
    return mark;
}

// Owns the printer of one print until the view reports it finished; goes with
// the view if that closes first.
class PrintJob : public QObject {
public:
    PrintJob(QWebEngineView* view, std::unique_ptr<QPrinter> printer)
        : QObject(view->page()), printer_(std::move(printer))
    {
        setObjectName(kPrintingMark);
        connect(view, &QWebEngineView::printFinished, this, &PrintJob::finish);
        view->print(printer_.get());
    }

private:
    void finish(bool success)
    {
        if (!success)
            qWarning("printing the page failed");
        deleteLater();
    }

    std::unique_ptr<QPrinter> printer_;
};

// The engine crashes later on if a page goes while its PDF is still being
// written, so a page whose tab closes meanwhile lives on until the file is done.
void writePdf(QWebEngineView* view, const QPrinter& printer)
{
    QWebEnginePage* page = view->page();
    QObject* mark = markPrinting(view);
    const bool owned = page->parent() != nullptr;
    const QPointer<QObject> owner = page->parent();
    page->setParent(nullptr);
    QObject::connect(
        page, &QWebEnginePage::pdfPrintingFinished, mark,
        [page, mark, owned, owner](const QString& file, bool success) {
            if (!success)
                qWarning("writing %ls failed", qUtf16Printable(file));
            mark->deleteLater();
            if (owner)
                page->setParent(owner);
            else if (owned)
                page->deleteLater();
        },
        Qt::SingleShotConnection);
    page->printToPdf(printer.outputFileName(), printer.pageLayout(), printer.pageRanges());
}

// A PDF file gets the engine's own PDF, whose text stays text; other printers
// get the pages as the engine draws them.
bool printsToPdfFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

bool choosePrinter(QPrinter& printer, QWidget* parent)
{
    if (printResponder)
        return printResponder(printer);
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// Paints the page into the printer before returning, as a preview needs.
void paintNow(const QPointer<QWebEngineView>& view, QPrinter* printer)
{
    if (!view || !printer || isPrinting(view)) {
        qWarning("the page cannot be painted for the preview now");
        return;
    }
    const QPointer<QObject> mark = markPrinting(view);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(view, &QWebEngineView::printFinished, &loop, [&](bool success) {
        if (!success)
            qWarning("painting the page for the preview failed");
        finished = true;
        loop.quit();
    });
    QObject::connect(view, &QObject::destroyed, &loop, [&] {
        finished = true;
        loop.quit();
    });
    view->print(printer);
    if (!finished)
        loop.exec();
    delete mark.data();
}

void showPreview(QPrinter& printer, QWebEngineView* view)
{
    const QPointer<QWebEngineView> guard(view);
    const PaintRoutine paint = [guard](QPrinter* target) { paintNow(guard, target); };
    if (previewResponder) {
        previewResponder(printer, paint);
        return;
    }
    QPrintPreviewDialog dialog(&printer, view->window());
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
    dialog.exec();
}

bool choosePageSetup(QPrinter& printer, QWidget* parent)
{
    if (pageSetupResponder)
        return pageSetupResponder(printer);
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

namespace print_commands {

void print(QWebEngineView* view)
{
    if (isPrinting(view)) {
        qWarning("the page is still printing");
        return;
    }
    const QPointer<QWebEngineView> guard(view);
    auto printer = newPrinter();
    if (!choosePrinter(*printer, view->window()) || !guard)
        return;
    if (printsToPdfFile(*printer))
        writePdf(view, *printer);
    else
        new PrintJob(view, std::move(printer));
}

void preview(QWebEngineView* view)
{
    const auto printer = newPrinter();
    showPreview(*printer, view);
}

void pageSetup(QWebEngineView* view)
{
    QPrinter printer;
    printer.setPageLayout(pageLayout());
    if (choosePageSetup(printer, view->window()))
        chosenLayout = printer.pageLayout();
}

bool releaseWhenPrinted(QWebEngineView* view)
{
    QWebEnginePage* page = view->page();
    const auto isJob = [](const QObject* child) { return dynamic_cast<const PrintJob*>(child); };
    if (!page || std::none_of(page->children().begin(), page->children().end(), isJob))
        return false;
    // The engine still draws into the printer that the view holds; deleting
    // the view now would pull it away from under the engine.
    view->hide();
    view->setParent(nullptr);
    QObject::connect(view, &QWebEngineView::printFinished, view, &QObject::deleteLater);
    return true;
}

}  // namespace print_commands

namespace testing_hooks {

void setPrintResponder(std::function<bool(QPrinter&)> responder) { printResponder = std::move(responder); }

void setPageSetupResponder(std::function<bool(QPrinter&)> responder) { pageSetupResponder = std::move(responder); }

void setPreviewResponder(std::function<void(QPrinter&, const PaintRoutine&)> responder)
{
    previewResponder = std::move(responder);
}

void resetPageLayout() { chosenLayout.reset(); }

}  // namespace testing_hooks
