// Mapping Windows command lines onto local programs.
#include "platform/qt/system/program_call.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#include "platform/command_line.h"
#include "platform/qt/system/paths.h"
#include "platform/qt/utf8.h"

namespace program_call {
namespace {

QStringList qtList(const std::vector<std::string>& parts)
{
    QStringList list;
    for (const std::string& part : parts)
        list << fromText(part);
    return list;
}

// The last component of a Windows or local path, without a ".exe" ending,
// lower-cased: Windows finds "NOTEPAD" and "notepad.exe" alike.
QString programName(const QString& program)
{
    const qsizetype slash = std::max(program.lastIndexOf(u'\\'), program.lastIndexOf(u'/'));
    QString name = program.mid(slash + 1).toLower();
    if (name.endsWith(QStringLiteral(".exe")))
        name.chop(4);
    return name;
}

// "inetcpl.cpl", possibly followed by the panel's page as in "inetcpl.cpl,,4".
bool namesInternetOptions(const QStringList& arguments)
{
    if (arguments.size() != 1)
        return false;
    const QString argument = arguments.first().toLower();
    return argument == QStringLiteral("inetcpl.cpl") || argument.startsWith(QStringLiteral("inetcpl.cpl,"));
}

// Notepad reads all of its command line after the program as one file name,
// so "notepad c:\my notes.txt" opens "my notes.txt" even without quotes.
ProgramCall notepadCall(const QStringList& arguments, const QString& programDirectory)
{
    ProgramCall call{ProgramKind::kNotepad, programDirectory + QStringLiteral("/morvane-notepad"), {}, true};
    if (!arguments.isEmpty())
        call.arguments << paths::localPath(toText(arguments.join(u' ')));
    return call;
}

// The call for one of the programs with a stand-in; kNone for any other.
ProgramCall standInCall(std::string_view program, const QStringList& arguments, const QString& programDirectory)
{
    const QString name = programName(fromText(program));
    if (name == QStringLiteral("notepad"))
        return notepadCall(arguments, programDirectory);
    if (name == QStringLiteral("control") && namesInternetOptions(arguments))
        return {ProgramKind::kInternetOptions, programDirectory + QStringLiteral("/morvane-inetcpl"), {}, true};
    return {};
}

// The absolute path of the executable file that a Windows-style path names;
// a bare name is looked up on PATH. Empty when there is none.
QString executableAt(std::string_view windowsPath)
{
    if (windowsPath.find_first_of("\\/") == std::string_view::npos)
        return QStandardPaths::findExecutable(fromText(windowsPath));
    const QFileInfo file(paths::localPath(windowsPath));
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

}  // namespace

ProgramCall interpret(std::string_view commandLine, const QString& programDirectory)
{
    const auto namesProgram = [&](std::string_view program, std::string_view rest) {
        return standInCall(program, qtList(command_line::splitArguments(rest)), programDirectory).kind != ProgramKind::kNone ||
               !executableAt(program).isEmpty();
    };
    const auto command = command_line::read(commandLine, namesProgram);
    if (!command || command->program.empty())
        return {};
    const QStringList arguments = qtList(command->arguments);
    ProgramCall call = standInCall(command->program, arguments, programDirectory);
    if (call.kind != ProgramKind::kNone)
        return call;
    const QString executable = executableAt(command->program);
    if (!executable.isEmpty())
        return {ProgramKind::kOther, executable, arguments, true};
    return {ProgramKind::kOther, paths::localPath(command->program), arguments, false};
}

}  // namespace program_call
