// What to start for a Windows command line: the local program that stands in
// for it, or the executable it names here.
#pragma once

#include <QString>
#include <QStringList>
#include <string_view>

namespace program_call {

enum class ProgramKind { kNone, kNotepad, kInternetOptions, kOther };

struct ProgramCall {
    ProgramKind kind = ProgramKind::kNone;
    QString program;        // the local executable to start
    QStringList arguments;  // as that executable takes them
    bool found = false;     // program names a stand-in or an existing executable
};

// The command line read by command_line::read, a start of the line naming a
// program when it is a program with a stand-in in programDirectory or an
// existing executable (a bare name looked up on PATH). kNone (with no
// program) for an empty command line.
ProgramCall interpret(std::string_view commandLine, const QString& programDirectory);

}  // namespace program_call
