// Closing and switching tabs, and the tab strip's mouse events.
#include "app/globals.h"
#include "browser_window/handlers.h"
#include "platform/tab_strip.h"
#include "platform/windows.h"
#include "resources/main_window.h"

namespace {

// Where the last tab goes when it cannot be closed.
constexpr const char* BuiltInStartAddress = "https://www.hao123.com/";

// The closed tab's browser leaves the list and ends with its page.
void DropBrowser(std::size_t index)
{
    const BrowserRef closed = browsers[index];
    browsers.erase(browsers.begin() + std::ptrdiff_t(index));
    DestroyBrowser(closed);
}

}  // namespace

void CloseCurrentTab()
{
    const int cur = ReadNumber(高级选择夹1, Property::CurrentTab);
    if (cur < 0)
        return;  // no tab is current: there is nothing to close
    if (RemoveTab(高级选择夹1, cur) == 0) {
        Navigate(browsers[std::size_t(cur)], BuiltInStartAddress);
    } else {
        WriteProperty(高级选择夹1, Property::CurrentTab, cur == 0 ? 0 : cur - 1);
        DropBrowser(std::size_t(cur));
        // Writing the current tab raises no event, so the new current tab is
        // shown here, from the shortened list.
        OnTabChanged();
    }
    LayoutMainWindow();
}

void OnMenuCloseCurrentPage() { CloseCurrentTab(); }

void OnMenuCloseTab() { CloseCurrentTab(); }

void OnMenuCloseAllPages()
{
    const int n = TabCount(高级选择夹1);
    bool removed = false;
    for (loopIndex = 1; loopIndex <= n; ++loopIndex) {
        if (RemoveTab(高级选择夹1, 1) != 0) {
            WriteProperty(高级选择夹1, Property::CurrentTab, 0);
            DropBrowser(1);
            removed = true;
        }
    }
    if (removed)
        OnTabChanged();
    LayoutMainWindow();
}

void OnTabChanged()
{
    int i = ReadNumber(高级选择夹1, Property::CurrentTab);
    if (i < 0)
        i = 0;
    if (std::size_t(i) >= browsers.size())
        return;  // a tab without its browser yet: start-up has not bound it
    WriteProperty(地址, Property::Text, ReadText(browsers[std::size_t(i)].element, Property::PageAddress));
    for (loopIndex = 1; loopIndex <= int(browsers.size()); ++loopIndex)
        WriteProperty(browsers[std::size_t(loopIndex - 1)].element, Property::Visible, 0);
    WriteProperty(browsers[std::size_t(i)].element, Property::Visible, 1);
    OnBrowserTitleChanged();
}

void OnTabHeaderHit() { tabHeaderHit = true; }

void OnTabStripDoubleClick()
{
    if (tabHeaderHit) {
        tabHeaderHit = false;
        CloseCurrentTab();
    } else {
        OpenBlankTab();
    }
}

void OnTabStripRightClick() { PopupMenu(MainWindow, TabContextMenu); }
