// Test support.
#include "support/test_support.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QWebEngineView>
#include <algorithm>
#include <map>

#include "app/globals.h"
#include "browser_window/handlers.h"
#include "platform/qt/system/paths.h"
#include "platform/qt/widgets/elements.h"
#include "platform/qt/web/web_profile.h"
#include "platform/testing.h"
#include "platform/windows.h"
#include "resources/main_window.h"

namespace {

std::map<int, QString> pendingNewWindows;
int lastRequest = 0;

}  // namespace

ScriptedEngine::ScriptedEngine(QWidget* parent) : view_(new QWidget(parent)) { all().push_back(this); }

ScriptedEngine::~ScriptedEngine()
{
    delete view_;
    std::erase(all(), this);
}

void ScriptedEngine::navigate(const QString& text) { calls << QStringLiteral("navigate:") + text; }

void ScriptedEngine::adoptNewWindowRequest(int request)
{
    calls << QStringLiteral("adopt:%1").arg(request);
    if (pendingNewWindows.count(request))
        address_ = pendingNewWindows[request];
}

void ScriptedEngine::finishLoad(const QString& address, const QString& title)
{
    address_ = address;
    title_ = title;
    emit titleChanged();
    emit progressChanged(100);
    emit loadComplete();
}

void ScriptedEngine::setTitle(const QString& title)
{
    title_ = title;
    emit titleChanged();
}

void ScriptedEngine::setStatus(const QString& status)
{
    status_ = status;
    emit statusTextChanged();
}

void ScriptedEngine::requestNewWindow(const QString& address)
{
    const int request = ++lastRequest;
    pendingNewWindows[request] = address;
    emit newWindowRequested(request);
    pendingNewWindows.erase(request);
}

std::vector<ScriptedEngine*>& ScriptedEngine::all()
{
    static std::vector<ScriptedEngine*> engines;
    return engines;
}

ScriptedEngine* ScriptedEngine::of(unsigned element)
{
    const Element* e = elements::find(element);
    if (!e)
        return nullptr;
    for (ScriptedEngine* engine : all())
        if (engine->view() == e->widget())
            return engine;
    return nullptr;
}

void MainWindowTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    QDir().mkpath(programDir());
    qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8() + "/config");
    qputenv("XDG_DATA_HOME", dir_.path().toUtf8() + "/data");
    testing_hooks::setProgramDirectory(programDir().toStdString());
    testing_hooks::setBrowserEngineFactory([](QWidget* parent) { return new ScriptedEngine(parent); });
    testing_hooks::setThrowOnEnd(true);
}

void WebWindowTest::SetUp()
{
    MainWindowTest::SetUp();
    testing_hooks::setBrowserEngineFactory({});
}

QWebEngineView* WebWindowTest::view(std::size_t tab) const
{
    const Element* e = tab < browsers.size() ? elements::find(browsers[tab].element) : nullptr;
    return e ? qobject_cast<QWebEngineView*>(e->widget()) : nullptr;
}

QWebEngineView* WebWindowTest::currentView() const
{
    const Element* e = elements::find(CurrentBrowser().element);
    return e ? qobject_cast<QWebEngineView*>(e->widget()) : nullptr;
}

void WebWindowTest::TearDown()
{
    MainWindowTest::TearDown();
    web_profile::shutdown();
}

void MainWindowTest::TearDown()
{
    testing_hooks::resetWindows();
    testing_hooks::setMessageBoxResponder({});
    testing_hooks::setFileDialogResponder({});
    testing_hooks::setCommandLineArguments({});
    testing_hooks::setBrowserEngineFactory({});
    testing_hooks::setProgramDirectory("");
    ReleaseGlobals();
    window_ = nullptr;
}

void MainWindowTest::startProgram(std::optional<QByteArray> setupFile, std::vector<std::string> arguments)
{
    if (setupFile) {
        QFile file(programDir() + QStringLiteral("/setup.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*setupFile);
    }
    testing_hooks::setCommandLineArguments(std::move(arguments));
    window_ = nullptr;
    InitGlobals();
    RegisterExitRoutine(ReleaseGlobals);
    LoadStartWindow(kMainWindowDefinition);
    window_ = elements::find(MainWindow)->widget();
    QCoreApplication::processEvents();
}

QTabBar* MainWindowTest::findTabBar() const
{
    QWidget* strip = control("高级选择夹1");
    return strip ? strip->findChild<QTabBar*>() : nullptr;
}

ScriptedEngine* MainWindowTest::engine(std::size_t tab) const
{
    return tab < browsers.size() ? ScriptedEngine::of(browsers[tab].element) : nullptr;
}
