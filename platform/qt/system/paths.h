// Where the platform keeps the program's files on this desktop, and how the
// Windows-style paths that the program uses map onto them.
#pragma once

#include <QString>
#include <string_view>

namespace paths {

// An XDG base folder: the variable's value when it is an absolute path, else
// the fallback under the home folder ("~/.config" for XDG_CONFIG_HOME).
QString xdgFolder(const char* variable, const char* fallbackUnderHome);
// $XDG_CONFIG_HOME/morvane (by default ~/.config/morvane); created on demand.
QString configFolder();
// $XDG_DATA_HOME/morvane (by default ~/.local/share/morvane); created on demand.
QString dataFolder();
// The folder that stands for a drive letter: dataFolder()/drive-c for "c".
QString driveFolder(QChar letter);
// "\" read as "/", a leading "x:" mapped onto driveFolder('x'); the program's
// folder at the start of the path is taken as it stands, backslashes and all.
QString localPath(std::string_view windowsPath);
// The folder of the program's executable (a test may stand in for it).
QString programDirectory();
// The same without a trailing "/": the program directory that the logic is given.
QString programFolder();
// The folder that a relative file name is read against: the working folder,
// or, while a later start's command line is handled, that start's.
QString workingFolder();
// Stands in for the working folder; "" for the process's own.
void setWorkingFolder(const QString& folder);

}  // namespace paths
