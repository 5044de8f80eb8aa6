// The program's one language: the texts that Qt and the web engine draw for
// it (dialogs, standard buttons, the page's context menu, error pages) are
// Simplified Chinese like its own, whatever the system's locale.
#pragma once

namespace translations {

// Call once the application object exists and before the first web page.
// A translation file that cannot be loaded is logged and leaves its texts English.
void useChinese();

}  // namespace translations
