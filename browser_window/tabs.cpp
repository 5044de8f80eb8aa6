// The browser list and the routines that make every tab after the first.
#include "app/globals.h"
#include "browser_window/handlers.h"
#include "platform/combo_box.h"
#include "platform/tab_strip.h"
#include "platform/windows.h"
#include "resources/main_window.h"

namespace {

// Gives the list a new browser, hides the others, and appends the tab, made
// current, that shows it. The list grows before the tab strip does, so that
// every tab has its browser whenever an event looks one up.
BrowserRef AddTabWithBrowser(const std::string& caption)
{
    browsers.emplace_back();
    const std::size_t n = browsers.size();
    CopyControl(源浏览框, browsers[n - 1]);
    for (loopIndex = 1; loopIndex <= int(n); ++loopIndex)
        WriteProperty(browsers[std::size_t(loopIndex - 1)].element, Property::Visible, 0);
    AddTab(高级选择夹1, caption, 1);
    WriteProperty(高级选择夹1, Property::CurrentTab, TabCount(高级选择夹1) - 1);
    WriteProperty(browsers[n - 1].element, Property::Visible, 1);
    return browsers[n - 1];
}

void PlaceInTabStrip(BrowserRef browser)
{
    WriteProperty(browser.element, Property::Left, 0);
    WriteProperty(browser.element, Property::Top, 24);
    WriteProperty(browser.element, Property::Width, ClientWidth(高级选择夹1));
    WriteProperty(browser.element, Property::Height, ClientHeight(高级选择夹1));
}

}  // namespace

BrowserRef CurrentBrowser()
{
    const int current = ReadNumber(高级选择夹1, Property::CurrentTab);
    if (current < 0 || current >= int(browsers.size()))
        return BrowserRef{};  // names no browser; every operation on it does nothing
    return browsers[std::size_t(current)];
}

// An address that no browser loads opens no tab either: the tabs stay as
// they were, whatever road the address came by.
void OpenInNewTab(const std::string& text)
{
    if (KindOfAddress(text) == AddressKind::Refused)
        return;
    const BrowserRef browser = AddTabWithBrowser(text);
    Navigate(browser, text);
    PlaceInTabStrip(browser);
    WriteProperty(地址, Property::Text, text);
    AddressBoxMethod226(地址);
    LayoutMainWindow();
}

void OpenTabForNewWindow(int request)
{
    const BrowserRef browser = AddTabWithBrowser("正在打开……");
    BrowserMethod2(browser, request);
    PlaceInTabStrip(browser);
    LayoutMainWindow();
}

void OpenBlankTab() { OpenInNewTab("about:blank"); }

void OnMenuNewTab() { OpenBlankTab(); }

void OnBrowserNewWindowRequested(int request) { OpenTabForNewWindow(request); }
