// Start-up and shutdown: the start routine, which runs the program from the
// main window's creation to the end of its message loop.
//
// Where to start reading: StartProgram below creates the main window from its
// definition (resources/main_window.cpp), a table of controls, menus and event
// bindings. From then on everything the program does is a handler bound in
// that table, in browser_window/: start_up.cpp (the start-up sequence, run
// while the window is created), tabs.cpp (new tabs), closing.cpp,
// navigation.cpp, browser_events.cpp (what the pages report), layout.cpp,
// page_commands.cpp and default_browser.cpp. The shared state is in
// app/globals.h; the services the handlers call are the headers in platform/.
#include "app/start.h"

#include "app/globals.h"
#include "browser_window/handlers.h"
#include "favourites/handlers.h"
#include "platform/application.h"
#include "platform/profile_owner.h"
#include "platform/windows.h"
#include "resources/main_window.h"

namespace {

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

}  // namespace

[[noreturn]] void StartProgram()
{
    HandOverToRunningProgram();
    InitGlobals();
    RegisterExitRoutine(ReleaseGlobals);
    // The last step of the start-up sequence reads the favourites: a large
    // store is read on a worker while the engine starts and the window is built.
    PrefetchPopularAddresses();
    LoadStartWindow(kMainWindowDefinition);
    AcceptHandOvers(OnCommandLineHandedOver);
    RunMessageLoop();
    EndProgram(0);
}
