// Every hook through which tests stand in for the user at modal dialogs,
// for the web engine and for the program's folder, and observe what the
// program does. Not used by the program itself; a new seam goes here too.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class BrowserEngine;
class QPrinter;
class QWidget;

namespace testing_hooks {

// Answers message boxes instead of showing them; empty to show them again.
void setMessageBoxResponder(std::function<int(const std::string& text, int style, const std::string& title)> responder);
// Chooses a file (or "" for cancel) instead of showing file dialogs.
void setFileDialogResponder(std::function<std::string(const std::string& title)> responder);

// Thrown by EndProgram, after the exit routine has run, while a test has
// asked for it, so that a test can watch the program end.
struct ProgramEnded {
    int exitCode;
};
void setThrowOnEnd(bool enabled);

// Stands for the program's command-line arguments; empty to use the real ones.
void setCommandLineArguments(std::vector<std::string> arguments);

// Waits for what the platform started on worker threads while it started
// (pictures, a table read ahead); a test program calls it before
// it ends.
void finishBackgroundWork();

// Forgets every window and element, so that the next test starts anew.
void resetWindows();

// Called for every registry write, before anything is written, with the
// arguments as passed. An empty function removes the observer.
void setRegistryWriteObserver(std::function<void(int root, const std::string& path, const std::string& text)> observer);

// Stands for the folder of the program's executable; "" for the real one.
void setProgramDirectory(const std::string& directory);

// Makes the engine of every browser made from now on; empty for the web engine.
void setBrowserEngineFactory(std::function<BrowserEngine*(QWidget* parent)> factory);

// The dialogs of the browser control's standard commands: each responder
// answers instead of its dialog; an empty function shows the dialog again.
struct SaveChoice {
    std::string path;
    int format;  // a QWebEngineDownloadRequest::SavePageFormat
};
// Gets the suggested file name; nothing stands for cancel.
void setSaveAsResponder(std::function<std::optional<SaveChoice>(const std::string& suggestedName)> responder);
// Gets the printer the print dialog would set up; false stands for cancel.
void setPrintResponder(std::function<bool(QPrinter& printer)> responder);
// Gets the printer the page setup dialog would change; false stands for cancel.
void setPageSetupResponder(std::function<bool(QPrinter& printer)> responder);
// Stands in for the modal preview: gets the preview's printer and the routine
// that paints the page into a printer, as the preview would call it.
using PaintRoutine = std::function<void(QPrinter* printer)>;
void setPreviewResponder(std::function<void(QPrinter& printer, const PaintRoutine& paint)> responder);
// Forgets the page layout chosen in page setup, as at the program's start.
void resetPageLayout();

}  // namespace testing_hooks
