// The program's shared state. Each global starts at zero or empty; the exit
// routine releases the lists and texts.
#pragma once

#include <string>
#include <vector>

#include "platform/browser.h"

// One browser per tab: tab i of 高级选择夹1 is shown by browsers[i] (element i+1).
extern std::vector<BrowserRef> browsers;
// Set when a tab header was hit, until the next double click on the tab strip.
extern bool tabHeaderHit;
// Counter of the loops over tabs and browsers; carries nothing between calls.
extern int loopIndex;
// The current page's title and address, handed to the favourite dialog.
extern std::string pendingPageTitle;
extern std::string pendingPageAddress;
// The name of the favourite or directory being edited; empty while adding.
extern std::string editKey;
// The directory names offered by the favourite dialog, each between bars
// ("|新闻||体育|"); written as the dialog fills its list, and read by nothing.
// Whether a new name is taken is decided on the names one by one
// (favourite_dialog.cpp), since a name may itself hold a bar.
extern std::string knownDirectoryList;
// Tree levels of the favourites window's pop-up item and selection.
extern int contextItemLevel;
extern int selectedItemLevel;
// The whole text of the settings file as read at start-up.
extern std::string setupFileText;
// The home page read from the registry at start-up.
extern std::string homePageAddress;
// Set while the favourite dialog is to create a new directory.
extern bool createDirectoryPending;

void InitGlobals();
void ReleaseGlobals();
