// Starting processes, and the system folders.
#pragma once

#include <string>
#include <string_view>

// Starts a program from a command line; with wait, returns once it has ended.
// False when it could not be started.
bool RunProgram(std::string_view commandLine, bool wait);
// The folder of a numbered system folder, ending in a backslash (10: system).
std::string SystemFolderPath(int folder);
