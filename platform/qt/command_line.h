// Reading the Windows command lines the browser starts programs with, and
// choosing the local program that stands in for each of them.
#pragma once

#include <QString>
#include <QStringList>
#include <string_view>

namespace command_line {

// Blanks separate the parts; double quotes group blanks into one part and
// are dropped. Backslashes are ordinary characters: they are path separators.
QStringList splitWindowsCommandLine(std::string_view commandLine);

enum class ProgramKind { kNone, kNotepad, kInternetOptions, kOther };

struct ProgramCall {
    ProgramKind kind = ProgramKind::kNone;
    QString program;        // the local executable to start
    QStringList arguments;  // as that executable takes them
};

// What to start for commandLine; the stand-ins live in programDirectory.
// kNone (with no program) for an empty command line.
ProgramCall interpret(std::string_view commandLine, const QString& programDirectory);

}  // namespace command_line
