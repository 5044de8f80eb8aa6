// The browser control's standard commands: the dispatch by number and the
// save-as command; printing lives in print_commands.cpp.
#include "platform/qt/web/browser_commands.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "platform/browser.h"
#include "platform/qt/widgets/file_dialogs.h"
#include "platform/qt/web/print_commands.h"
#include "platform/qt/utf8.h"
#include "platform/testing.h"

namespace browser_commands {
namespace {

using SavePageFormat = QWebEngineDownloadRequest::SavePageFormat;

// The path to save to and the engine's format for it; the dialog and the test responder each
// produce one.
struct SaveChoice {
    QString path;
    SavePageFormat format;
};

const QString kCompleteFilter = QStringLiteral("网页，全部 (*.html *.htm)");
const QString kArchiveFilter = QStringLiteral("Web 档案，单个文件 (*.mht *.mhtml)");
constexpr int kMaxNameLength = 100;

// While set, saveAs asks this responder for the path and format instead of showing a dialog.
std::function<std::optional<testing_hooks::SaveChoice>(const std::string&)> saveAsResponder;
// Folder of the last accepted save, so the next dialog opens there; stays empty until a save is
// accepted.
QString lastSaveDirectory;

// A file name from the page title: characters that file systems refuse or
// that would make a path become underscores.
QString suggestedBaseName(const QString& title)
{
    // Matches backslash, slash, colon, star, question mark, quote, angle brackets, bar and control
    // characters.
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString name = title.simplified();
    name.replace(unsafe, QStringLiteral("_"));
    name = name.left(kMaxNameLength);
    // Dots are stripped from the ends one at a time: "..a." becomes "a", and a title of only dots
    // becomes empty and so falls back to the default name.
    while (name.startsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char('.')))
        name = name.startsWith(QLatin1Char('.')) ? name.mid(1) : name.chopped(1);
    // Stripping dots or cutting at kMaxNameLength can leave spaces at an end, as in ". a ."
    // becoming " a ".
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("网页") : name;
}

// The type the name's suffix asks for; the chosen filter when it asks for none.
SavePageFormat formatFor(const QString& path, const QString& filter)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("mht") || suffix == QLatin1String("mhtml"))
        return QWebEngineDownloadRequest::MimeHtmlSaveFormat;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return QWebEngineDownloadRequest::CompleteHtmlSaveFormat;
    // The typed suffix wins over the filter: "page.MHT" under the complete filter is saved as
    // MHTML, while "page.txt" under the archive filter takes the filter's format.
    return filter == kArchiveFilter ? QWebEngineDownloadRequest::MimeHtmlSaveFormat
                                    : QWebEngineDownloadRequest::CompleteHtmlSaveFormat;
}

QString startDirectory()
{
    if (!lastSaveDirectory.isEmpty())
        return lastSaveDirectory;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Used only when no save has been accepted yet; falls back to home when the documents folder
    // is missing.
    return QDir(documents).exists() ? documents : QDir::homePath();
}

// Switching the type changes the suffix of the name typed so far.
void followFilter(QFileDialog& dialog, const QString& filter)
{
    const QString suffix = filter == kArchiveFilter ? QStringLiteral("mht") : QStringLiteral("html");
    dialog.setDefaultSuffix(suffix);
    // completeBaseName drops only the last suffix, so "a.b.html" becomes "a.b.mht"; an empty name
    // field is left empty.
    const QString typed = QFileInfo(dialog.selectedFiles().value(0)).completeBaseName();
    if (!typed.isEmpty())
        dialog.selectFile(typed + QLatin1Char('.') + suffix);
}

std::optional<SaveChoice> showSaveDialog(const QString& suggestedName, QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("保存网页"), startDirectory());
    file_dialogs::prepare(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({kCompleteFilter, kArchiveFilter});
    dialog.setDefaultSuffix(QStringLiteral("html"));
    dialog.selectFile(suggestedName);
    // The dialog is the connection's context, so the connection goes with the dialog when this
    // function returns.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) { followFilter(dialog, filter); });
    // On cancel the remembered folder is left unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().first();
    lastSaveDirectory = QFileInfo(path).absolutePath();
    return SaveChoice{path, formatFor(path, dialog.selectedNameFilter())};
}

std::optional<SaveChoice> askTestForSaveChoice(const QString& suggestedName)
{
    // The responder gets the suggested name as text and answers with a path and a format number,
    // cast straight to the engine's enum.
    const auto choice = saveAsResponder(toText(suggestedName));
    if (!choice)
        return std::nullopt;
    return SaveChoice{fromText(choice->path), SavePageFormat(choice->format)};
}

void saveAs(QWebEngineView* view)
{
    const QString suggestedName = suggestedBaseName(view->title()) + QStringLiteral(".html");
    // The dialog runs its own event loop, during which the tab can close; the guard then turns
    // null, so the page is never touched afterwards.
    const QPointer<QWebEngineView> guard(view);
    const auto choice =
        saveAsResponder ? askTestForSaveChoice(suggestedName) : showSaveDialog(suggestedName, view->window());
    // An empty path, which only a test responder can give, counts as a cancel.
    if (!choice || choice->path.isEmpty())
        return;
    if (!guard || !guard->page()) {
        qWarning("the page closed while its file was being chosen");
        return;
    }
    guard->page()->save(choice->path, choice->format);
}

}  // namespace

void exec(QWebEngineView* view, int command)
{
    // Checked once here, so that saveAs and the print commands can rely on the view having a page
    // when they start.
    if (!view || !view->page()) {
        qWarning("browser command %d has no page to work on", command);
        return;
    }
    switch (command) {
    case kSaveAs: saveAs(view); break;
    case kPrint: print_commands::print(view); break;
    case kPrintPreview: print_commands::preview(view); break;
    case kPageSetup: print_commands::pageSetup(view); break;
    default: qWarning("unknown browser command %d", command); break;
    }
}

}  // namespace browser_commands

void testing_hooks::setSaveAsResponder(std::function<std::optional<SaveChoice>(const std::string&)> responder)
{
    // An empty function brings back the real dialog.
    browser_commands::saveAsResponder = std::move(responder);
}
