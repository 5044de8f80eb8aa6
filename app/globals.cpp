// The program's shared state.
#include "app/globals.h"

std::vector<BrowserRef> browsers;
bool tabHeaderHit = false;
int loopIndex = 0;
std::string pendingPageTitle;
std::string pendingPageAddress;
std::string editKey;
std::string knownDirectoryList;
int contextItemLevel = 0;
int selectedItemLevel = 0;
std::string setupFileText;
std::string homePageAddress;
bool createDirectoryPending = false;

void InitGlobals() { browsers.clear(); }

// Releases the lists and texts, in the order of their declaration; touches no
// window, file or registry value, so it is safe however the program ends.
void ReleaseGlobals()
{
    std::vector<BrowserRef>().swap(browsers);
    for (std::string* text :
         {&pendingPageTitle, &pendingPageAddress, &editKey, &knownDirectoryList, &setupFileText, &homePageAddress})
        std::string().swap(*text);
}
