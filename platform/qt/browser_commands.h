// The browser control's standard commands, each with its own dialog:
// 4 save as, 6 print, 7 print preview, 8 page setup.
#pragma once

class QWebEngineView;

namespace browser_commands {

void exec(QWebEngineView* view, int command);

}  // namespace browser_commands
