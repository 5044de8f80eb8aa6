// The browser control's standard commands.
#include "platform/qt/browser_commands.h"

#include <QtGlobal>

namespace browser_commands {

void exec(QWebEngineView*, int command)
{
    qWarning("browser command %d is not available yet", command);
}

}  // namespace browser_commands
