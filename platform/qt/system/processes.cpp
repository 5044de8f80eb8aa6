// Starting programs from the Windows command lines the browser uses.
#include "platform/processes.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QtDebug>

#include "platform/qt/system/paths.h"
#include "platform/qt/system/program_call.h"
#include "platform/qt/utf8.h"
#include "platform/qt/web/graphics_path.h"
#include "platform/qt/web/web_profile.h"

namespace {

using program_call::ProgramCall;
using program_call::ProgramKind;

// The Internet options panel asks for this with a line on its output: the
// browser owns its profile while it runs, so only the browser can clear it.
constexpr char kClearBrowsingData[] = "clear-browsing-data";

// The program with its arguments, in the user's environment without what
// this program set for itself alone.
void setUp(QProcess& process, const QString& executable, const QStringList& arguments)
{
    process.setProgram(executable);
    process.setArguments(arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    graphics_path::restoreForChild(environment);
    process.setProcessEnvironment(environment);
}

// Runs the program to its end in a local event loop: the windows keep
// painting but take no input, and there is no time limit because it is the
// user who closes what was started.
bool runAndWait(QProcess& process)
{
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process.start();
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return process.error() != QProcess::FailedToStart;
}

bool askedToClearBrowsingData(QProcess& process)
{
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    return std::any_of(lines.begin(), lines.end(),
                       [](const QByteArray& line) { return line.trimmed() == kClearBrowsingData; });
}

bool runWaiting(const ProgramCall& call, const QString& executable)
{
    QProcess process;
    setUp(process, executable, call.arguments);
    process.setProcessChannelMode(call.kind == ProgramKind::kInternetOptions ? QProcess::ForwardedErrorChannel
                                                                             : QProcess::ForwardedChannels);
    if (!runAndWait(process)) {
        qWarning() << "Could not start" << executable << process.errorString();
        return false;
    }
    if (call.kind == ProgramKind::kInternetOptions && askedToClearBrowsingData(process))
        web_profile::clearBrowsingData();
    return true;
}

bool runDetached(const ProgramCall& call, const QString& executable)
{
    QProcess process;
    setUp(process, executable, call.arguments);
    if (process.startDetached())
        return true;
    qWarning() << "Could not start" << executable;
    return false;
}

}  // namespace

bool RunProgram(std::string_view commandLine, bool wait)
{
    const ProgramCall call = program_call::interpret(commandLine, paths::programDirectory());
    if (call.kind == ProgramKind::kNone) {
        qWarning() << "RunProgram: empty command line";
        return false;
    }
    const QFileInfo program(call.program);
    if (!call.found || !program.isFile() || !program.isExecutable()) {
        qWarning() << "RunProgram: no program" << call.program;
        return false;
    }
    return wait ? runWaiting(call, call.program) : runDetached(call, call.program);
}

std::string SystemFolderPath(int /*folder*/)
{
    // Every system folder the browser asks for holds the stand-in programs,
    // which live beside the browser.
    return toText(paths::programDirectory()) + '\\';
}
