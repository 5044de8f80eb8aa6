// The program's start routine, and the main window's start-up sequence.
#pragma once

// Prepares the globals, creates the main window, runs the message loop and
// ends the process with exit code 0; never returns.
[[noreturn]] void StartProgram();

// Created of MainWindow: the whole start-up sequence, run while the window is
// hidden; it shows the window.
void OnMainWindowCreated();
