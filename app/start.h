// The program's start routine.
#pragma once

// Prepares the globals, creates the main window, runs the message loop and
// ends the process with exit code 0; never returns.
[[noreturn]] void StartProgram();
