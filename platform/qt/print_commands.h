// Printing the page of a view: the print dialog, the print preview and page
// setup, all sharing the one page layout kept for the run.
#pragma once

class QWebEngineView;

namespace print_commands {

void print(QWebEngineView* view);
void preview(QWebEngineView* view);
void pageSetup(QWebEngineView* view);

}  // namespace print_commands
