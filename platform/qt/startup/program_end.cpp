// The end of the program: the exit routine, then the engine, the profile and
// the application object go, and the process ends.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

#include "platform/qt/widgets/elements.h"
#include "platform/qt/widgets/images.h"
#include "platform/qt/system/profile_owner.h"
#include "platform/qt/web/web_profile.h"
#include "platform/testing.h"
#include "platform/windows.h"

namespace {

ExitRoutine exitRoutine = nullptr;
bool exitRoutineRan = false;
// Set by tests: the end throws instead of ending the process.
bool throwOnEnd = false;
// How long the engine may take to write its data out when the program ends.
constexpr std::chrono::seconds kLongestShutdown{15};

}  // namespace

void RegisterExitRoutine(ExitRoutine routine)
{
    exitRoutine = routine;
    exitRoutineRan = false;
}

[[noreturn]] void EndProgram(int exitCode)
{
    profile_owner::stopAccepting();
    if (exitRoutine && !exitRoutineRan) {
        exitRoutineRan = true;
        exitRoutine();
    }
    if (throwOnEnd)
        throw testing_hooks::ProgramEnded{exitCode};
    // The engine writes cookies, local storage and history on threads of its
    // own and waits for them only while it shuts down, which it does with the
    // application object. A stuck page must not hold the end up for good.
    std::thread([exitCode] {
        std::this_thread::sleep_for(kLongestShutdown);
        qWarning("the web engine did not shut down in time; its unwritten data is lost");
        std::fflush(nullptr);
        ::_exit(exitCode);
    }).detach();
    // Pages end before the profile they write to, the profile before the
    // engine; the process then ends at once, so that no handler that called
    // us runs on.
    elements::clear();
    web_profile::shutdown();
    images::finishRendering();
    delete qApp;
    std::fflush(nullptr);
    ::_exit(exitCode);
}

void testing_hooks::setThrowOnEnd(bool enabled) { throwOnEnd = enabled; }
