// The browser control's standard commands (kSaveAs... in platform/browser.h),
// each with its own dialog.
#pragma once

class QWebEngineView;

namespace browser_commands {

// Runs the command on the view's page. Unknown numbers, a null view and a
// view without a page do nothing.
void exec(QWebEngineView* view, int command);

}  // namespace browser_commands
