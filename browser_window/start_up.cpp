// The main window's start-up sequence, which runs inside the window's Created
// event while it is hidden; its last steps show the window and fill the
// address box's list. A later start's command line is opened the same way.
#include "app/globals.h"
#include "browser_window/handlers.h"
#include "favourites/handlers.h"
#include "platform/application.h"
#include "platform/registry.h"
#include "platform/visual_style.h"
#include "platform/windows.h"
#include "resources/main_window.h"

namespace {


void ReadHomePage()
{
    homePageAddress = ReadRegistryText(kCurrentUser, kStartPageValue).value_or("");
    WriteProperty(地址, Property::Text, homePageAddress);
}

// The first tab is defined with the window; it only needs its browser.
void BindFirstBrowser()
{
    browsers.assign(1, BrowserRef{});
    CopyControl(源浏览框, browsers[0]);
    WriteProperty(高级选择夹1, Property::CurrentTab, 0);
    Navigate(browsers[0], homePageAddress);
    WriteProperty(browsers[0].element, Property::Visible, 1);
}

// The first argument opens in a new tab; the others are ignored.
void OpenCommandLineAddress(const std::vector<std::string>& arguments)
{
    // A refused address opens no tab and is not shown in the box.
    if (arguments.empty() || KindOfAddress(arguments[0]) == AddressKind::Refused)
        return;
    WriteProperty(地址, Property::Text, arguments[0]);
    OpenInNewTab(arguments[0]);
}

}  // namespace

void OnMainWindowCreated()
{
    VisualStyleCommand0(2);
    WriteProperty(MainWindow, Property::WindowProperty18, 3);
    CheckDefaultBrowserSetting();
    ReadHomePage();
    BindFirstBrowser();
    OpenCommandLineAddress(CommandLineArguments());
    WriteProperty(MainWindow, Property::Visible, 1);
    PopularAddressList();
}

// A later start's command line, once this start-up has finished: opened as
// this start-up opens its own, then the window comes to the front.
void OnCommandLineHandedOver(const std::vector<std::string>& arguments)
{
    OpenCommandLineAddress(arguments);
    BringToFront(MainWindow);
}
