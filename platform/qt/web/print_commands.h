// Printing the page of a view: the print dialog, the print preview and page
// setup, all sharing the one page layout kept for the run.
#pragma once

class QWebEngineView;

namespace print_commands {

void print(QWebEngineView* view);
void preview(QWebEngineView* view);
void pageSetup(QWebEngineView* view);

// When a print to a printer is still running on the view, hides the view and
// lets it delete itself once the engine has finished with the printer; true
// then, and the caller must not delete it.
bool releaseWhenPrinted(QWebEngineView* view);

}  // namespace print_commands
