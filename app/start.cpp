// Start-up and shutdown: the start routine and the main window's start-up
// sequence, which runs inside the window's Created event while it is hidden.
//
// Where to start reading: StartProgram below creates the main window from its
// definition (resources/main_window.cpp), a table of controls, menus and event
// bindings. From then on everything the program does is a handler bound in
// that table, in browser_window/: tabs.cpp (new tabs), closing.cpp,
// navigation.cpp, browser_events.cpp (what the pages report), layout.cpp,
// page_commands.cpp and default_browser.cpp. The shared state is in
// app/globals.h; the services the handlers call are the headers in platform/.
#include "app/start.h"

#include "app/globals.h"
#include "browser_window/handlers.h"
#include "favourites/handlers.h"
#include "platform/application.h"
#include "platform/profile_owner.h"
#include "platform/registry.h"
#include "platform/tab_strip.h"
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
    if (arguments.empty())
        return;
    WriteProperty(地址, Property::Text, arguments[0]);
    OpenInNewTab(arguments[0]);
}

// The engine keeps one profile for one process only. When another start of
// ours owns it, that one takes our command line and this process ends here,
// before it has made a window or touched the profile.
void HandOverToRunningProgram()
{
    switch (ClaimProfile(CommandLineArguments())) {
    case ProfileClaim::kOwned:
        return;
    case ProfileClaim::kHandedOver:
        EndProgram(0);
    case ProfileClaim::kNoAnswer:
        MessageBox("Morvane简洁浏览器已在运行，但没有响应。", kMessageBoxOk, "");
        EndProgram(1);
    }
}

// A later start's command line, once this start-up has finished: opened as
// this start-up opens its own, then the window comes to the front.
void OnCommandLineHandedOver(const std::vector<std::string>& arguments)
{
    OpenCommandLineAddress(arguments);
    BringToFront(MainWindow);
}

}  // namespace

[[noreturn]] void StartProgram()
{
    HandOverToRunningProgram();
    InitGlobals();
    RegisterExitRoutine(ReleaseGlobals);
    LoadStartWindow(kMainWindowDefinition);
    AcceptHandOvers(OnCommandLineHandedOver);
    RunMessageLoop();
    EndProgram(0);
}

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
