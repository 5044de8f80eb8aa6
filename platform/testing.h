// Hooks through which tests stand in for the user at modal dialogs and
// observe the end of the program. Not used by the program itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testing_hooks {

// Answers message boxes instead of showing them; empty to show them again.
void setMessageBoxResponder(std::function<int(const std::string& text, int style,
                                              const std::string& title)> responder);
// Chooses a file (or "" for cancel) instead of showing file dialogs.
void setFileDialogResponder(std::function<std::string(const std::string& title)> responder);

// Thrown by EndProgram, after the exit routine has run, while a test has
// asked for it, so that a test can watch the program end.
struct ProgramEnded {
    int exitCode;
};
void setThrowOnEnd(bool enabled);

// Stands for the program's command-line arguments; empty to use the real ones.
void setCommandLineArguments(std::vector<std::string> arguments);

// Forgets every window and element, so that the next test starts anew.
void resetWindows();

}  // namespace testing_hooks
