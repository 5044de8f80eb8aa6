// Sets up Qt for the program: engine settings that must precede the
// application object, its language, the Song-style font, and the compiled-in pictures.
#include "platform/application.h"

#include <QApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/qt/startup/fontconfig_warmup.h"
#include "platform/qt/web/graphics_path.h"
#include "platform/qt/widgets/images.h"
#include "platform/qt/widgets/program_style.h"
#include "platform/qt/startup/song_font.h"
#include "platform/qt/startup/startup_probe.h"
#include "platform/qt/storage/table_file.h"
#include "platform/qt/startup/translations.h"
#include "platform/testing.h"

// Outside any namespace: the resource initialiser is declared at file scope.
static void initResources() { Q_INIT_RESOURCE(resources); }

namespace {

// The arguments after the program's name, as the user gave them.
std::vector<std::string> programArguments;
// What tests put in place of them.
std::optional<std::vector<std::string>> argumentsForTesting;

// Without a session bus, the D-Bus library starts one (dbus-launch) the first
// time the toolkit looks for a desktop service, such as a global menu bar, at
// the cost of a process launch at every start. The program needs no bus of its
// own, so where there is none it asks for none.
void avoidSessionBusAutolaunch()
{
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")))
        return;  // the bus that the library finds there by itself
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

// At every start the engine reports its set-up on the terminal: its context
// (the GL type, the switches it runs with) under qt.webenginecontext, and,
// without category, "Sandboxing disabled by user.". Neither asks anything of
// the user, so they stay off; warnings and errors still show. Rules the user
// gives in QT_LOGGING_RULES or QT_LOGGING_CONF come after these and win
// (qt.webenginecontext.info=true, default.info=true).
void quietEngineInformation()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\ndefault.info=false"));
}

// The engine refuses to start as root with its sandbox on (CI runs as root),
// so there it runs without one, and the user is told so once.
void sandboxOffForRoot()
{
    if (::geteuid() != 0)
        return;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qWarning("Morvane runs as root: its pages run without the sandbox. Start it from your own account to keep them "
             "in it.");
}

}  // namespace

void StartPlatform(int& argc, char** argv)
{
    startup_probe::mark("main");
    // The environment is written before any worker thread starts, and the
    // fontconfig worker is done before anything writes to it again (the web
    // engine does as it starts): glibc's setenv may move the table that
    // getenv, which fontconfig calls on its worker, is reading at that moment.
    avoidSessionBusAutolaunch();
    sandboxOffForRoot();
    graphics_path::choose();
    fontconfig_warmup::start();
    quietEngineInformation();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setApplicationName(QStringLiteral("morvane"));
    // Qt takes its own options (-style, -reverse, -platform ...) out of the
    // arguments it is given, and the engine reads its flags, a debugging port
    // among them, from what Qt keeps. Neither gets the user's arguments: they
    // are the program's alone, and reach it unchanged.
    if (argc > 1)
        programArguments.assign(argv + 1, argv + argc);
    static char programName[] = "morvane";
    static char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : programName, nullptr};
    static int qtArgc = 1;
    new QApplication(qtArgc, qtArgv);
    startup_probe::mark("application");
    program_style::use();
    translations::useChinese();
    initResources();
    images::startRenderingProgramIcon();
    song_font::use();
    // Started before the application object, fontconfig is ready by now and
    // this costs nothing; it is waited for here, before a message box, the
    // engine or a window can ask for fonts.
    fontconfig_warmup::finish();
}

std::vector<std::string> CommandLineArguments()
{
    return argumentsForTesting ? *argumentsForTesting : programArguments;
}

void testing_hooks::setCommandLineArguments(std::vector<std::string> arguments)
{
    if (arguments.empty())
        argumentsForTesting.reset();
    else
        argumentsForTesting = std::move(arguments);
}

void testing_hooks::finishBackgroundWork()
{
    images::finishRendering();
    table_file::finishReadAhead();
}
