// Test support: a scripted browser engine in place of the web engine, and a
// fixture that starts the main window with every file in a temporary folder.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStringList>
#include <QTabBar>
#include <QTimer>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "platform/qt/web/browser_engine.h"
#include "support/wait.h"

// Records what the program asks of it, and raises events when a test says so.
class ScriptedEngine : public BrowserEngine {
    Q_OBJECT
public:
    explicit ScriptedEngine(QWidget* parent);
    ~ScriptedEngine() override;

    QWidget* view() override { return view_; }
    void navigate(const QString& text) override;
    void back() override { calls << QStringLiteral("back"); }
    void forward() override { calls << QStringLiteral("forward"); }
    void stop() override { calls << QStringLiteral("stop"); }
    void reload() override { calls << QStringLiteral("reload"); }
    void home() override { calls << QStringLiteral("home"); }
    void execCommand(int command) override { calls << QStringLiteral("command:%1").arg(command); }
    void adoptNewWindowRequest(int request) override;

    QString address() const override { return address_; }
    QString title() const override { return title_; }
    QString statusText() const override { return status_; }

    // A page has loaded: address and title change, and the events follow.
    void finishLoad(const QString& address, const QString& title);
    void setTitle(const QString& title);
    void setStatus(const QString& status);
    void reportProgress(int percent) { emit progressChanged(percent); }
    // A page asks for a new window; the adopting engine loads the address.
    void requestNewWindow(const QString& address);

    QStringList calls;

    // Every scripted engine alive, in the order they were made.
    static std::vector<ScriptedEngine*>& all();
    static ScriptedEngine* of(unsigned element);

private:
    QPointer<QWidget> view_;
    QString address_, title_, status_;
};

// The main window with its start-up run, on scripted engines.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the main window; the settings file is written first unless it
    // is nullopt, and arguments stand for the command line.
    void startProgram(std::optional<QByteArray> setupFile = QByteArray("[setup]\r\nno\r\n"),
                      std::vector<std::string> arguments = {});
    QString programDir() const { return dir_.path() + QStringLiteral("/program"); }
    QString dataDir() const { return dir_.path() + QStringLiteral("/data"); }
    QString configDir() const { return dir_.path() + QStringLiteral("/config"); }
    ScriptedEngine* engine(std::size_t tab) const;
    // Finds a widget of the main window by its stored name.
    template <typename T = QWidget>
    T* control(const char* name) const
    {
        return window_ ? window_->findChild<T*>(QString::fromUtf8(name)) : nullptr;
    }
    QTabBar* tabBar() const { return findTabBar(); }
    QWidget* window_ = nullptr;

private:
    QTabBar* findTabBar() const;
    QTemporaryDir dir_;
};

class QWebEngineView;

// The main window on the real web engine; run under an X display.
class WebWindowTest : public MainWindowTest {
protected:
    void SetUp() override;
    // The web view of the tab's browser, or of the current tab's.
    QWebEngineView* view(std::size_t tab) const;
    QWebEngineView* currentView() const;
    // Each test gets a profile of its own, in its own data folder.
    void TearDown() override;
};
