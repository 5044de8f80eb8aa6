// Windows and controls: creating windows from their definitions, the message
// loop, the end of the program, properties, message boxes, menus, dialogs.
#pragma once

#include <string>
#include <string_view>

#include "window_definition.h"

enum class Property {
    Text,     // combo box text
    Caption,  // window caption
    Visible,  // 0 or 1
    Left,
    Top,
    Width,  // of a window: outer width, frame included
    Height,
    CurrentTab,  // tab strip, counted from 0
    ProgressPosition,
    CheckMark,  // menu item, 0 or 1
    // A window setting known only by its number; start-up writes 3 to the
    // main window while it is hidden. The window keeps the value and gives it
    // back, nothing more: on this desktop its border is the window manager's.
    WindowProperty18,
    FileName,      // file dialog: the chosen file
    PageAddress,   // browser
    StatusText,    // browser
    PageTitle,     // browser
    ListIndex,     // combo box: the chosen entry, counted from 0; -1 for none
    SelectedItem,  // tree box: the selected item's number; -1 for none
};

using ExitRoutine = void (*)();

// Runs once when the program ends, whichever way it ends.
void RegisterExitRoutine(ExitRoutine routine);

// Creates the window hidden, raises its Created event and returns.
void LoadStartWindow(const WindowDef& window);

// Makes the window anew from its definition, raises its Created event before
// it shows, and shows it. Returns at once, or, when modal, once the window has
// closed. A window of the same definition that is still open is closed first.
void ShowWindow(const WindowDef& window, bool modal);

// Closes and destroys a window shown by ShowWindow; its Closing event is
// raised as it goes, as when the user closes it from its title bar.
void CloseWindow(ElementId window);

// Brings the window to the front and gives it the keyboard; a modal window
// open at the time stays in front of it and keeps the keyboard.
void BringToFront(ElementId window);

// Delivers events until the start window has been closed.
void RunMessageLoop();

// Runs the exit routine and ends the process with the code; never returns.
[[noreturn]] void EndProgram(int exitCode);

int ReadNumber(ElementId element, Property property);
std::string ReadText(ElementId element, Property property);
void WriteProperty(ElementId element, Property property, int value);
void WriteProperty(ElementId element, Property property, std::string_view text);

int ClientWidth(ElementId element);
int ClientHeight(ElementId element);

// A handle that stands for the control's system window.
long long WindowHandle(ElementId element);
// Makes the first window a child of the second; keeps its position numbers.
void SetParent(long long child, long long newParent);

enum : int { kMessageBoxOk = 0, kMessageBoxYesNo = 4 };
// What MessageBox gives back.
enum : int { kAnswerOk = 0, kAnswerYes = 5, kAnswerNo = 6 };
int MessageBox(std::string_view text, int style, std::string_view title);

// Shows a hidden menu of the window at the mouse pointer.
void PopupMenu(ElementId window, ElementId menu);

// Shows a file dialog component modally; true when a file was chosen.
bool ShowFileDialog(ElementId dialog);
