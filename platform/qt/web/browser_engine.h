// What a browser control needs from a web engine. The real program uses
// Qt WebEngine; unit tests put a scripted engine in its place.
#pragma once

#include <QObject>
#include <QString>

class QWidget;

class BrowserEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~BrowserEngine() override = default;

    virtual QWidget* view() = 0;
    virtual void navigate(const QString& text) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
    virtual void home() = 0;
    virtual void execCommand(int command) = 0;
    // Takes over the pending new-window request of that number.
    virtual void adoptNewWindowRequest(int request) = 0;

    virtual QString address() const = 0;
    virtual QString title() const = 0;
    virtual QString statusText() const = 0;

signals:
    void titleChanged();
    void progressChanged(int percent);
    void loadComplete();
    void statusTextChanged();
    // Raised while the request is pending: it must be adopted before the
    // signal's receivers return.
    void newWindowRequested(int request);
};

namespace browser_engines {

// The web engine, or what a test has put in its place.
BrowserEngine* create(QWidget* parent);
// Starts the real engine ahead of the first browser, so that its own start
// runs while the window is still being built; nothing with a stand-in engine.
void prepare();

}  // namespace browser_engines
