// The main window's handlers and shared routines, bound in its definition.
#pragma once

#include <string>
#include <vector>

#include "platform/browser.h"

// Start-up: the whole sequence, run while the main window is hidden; it shows
// the window.
void OnMainWindowCreated();
// A later start's command line, once the start-up has finished.
void OnCommandLineHandedOver(const std::vector<std::string>& arguments);

// Browser list and new tabs.
BrowserRef CurrentBrowser();
void OpenInNewTab(const std::string& text);
void OpenTabForNewWindow(int request);
void OpenBlankTab();
void OnMenuNewTab();
void OnBrowserNewWindowRequested(int request);

// Layout.
void LayoutMainWindow();
void OnMainWindowResized();

// Closing and switching tabs.
void CloseCurrentTab();
void OnMenuCloseCurrentPage();
void OnMenuCloseTab();
void OnMenuCloseAllPages();
void OnTabChanged();
void OnTabHeaderHit();
void OnTabStripDoubleClick();
void OnTabStripRightClick();

// Navigation.
void OnAddressBoxKeyDown(int keyCode);
void OnAddressBoxEntryChosen();
void GoToAddress();
void OnGoButtonRightClick();
void OnNavToolbarButtonClick(int index);

// Browser events.
void OnBrowserStatusTextChanged();
void OnBrowserProgressChanged(int percent);
void OnBrowserLoadComplete();
void OnBrowserTitleChanged();

// Page and tool commands.
void OnMenuOpenPage();
void OnMenuSaveAs();
void OnMenuPageSetup();
void OnMenuPrint();
void OnMenuPrintPreview();
void OnMenuViewSource();
void OnMenuInternetOptions();
void OnMenuAbout();
void OnMenuExit();

// Default-browser setting.
void ToggleDefaultBrowser();
void CheckDefaultBrowserSetting();
// The line after the first "[setup]" line of the settings file's text; a
// missing part reads as empty.
std::string SetupLine(const std::string& text);
