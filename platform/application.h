// The run-time's start: the application object, fonts and pictures, and the
// program's own command line.
#pragma once

#include <string>
#include <vector>

// Call once, first thing in main(); the objects it makes live until the end.
void StartPlatform(int& argc, char** argv);

// The program's arguments in order, without its own path, exactly as given.
std::vector<std::string> CommandLineArguments();
