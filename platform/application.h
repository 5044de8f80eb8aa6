// The run-time's start: the application object, fonts and pictures.
#pragma once

// Call once, first thing in main(); the objects it makes live until the end.
void StartPlatform(int& argc, char** argv);
