// A browser engine on Qt WebEngine, sharing the program's one web profile.
#pragma once

#include <QPointer>
#include <QWebEngineView>

#include "platform/qt/web/browser_engine.h"

class QWebEngineView;
class QWebEngineNewWindowRequest;
class Preload;

class WebEngineBrowser : public BrowserEngine {
    Q_OBJECT
public:
    explicit WebEngineBrowser(QWidget* parent);
    ~WebEngineBrowser() override;

    QWidget* view() override;
    void navigate(const QString& text) override;
    void back() override;
    void forward() override;
    void stop() override;
    void reload() override;
    void home() override;
    void execCommand(int command) override;
    void adoptNewWindowRequest(int request) override;

    QString address() const override;
    QString title() const override;
    QString statusText() const override;

    QWebEngineView* webView() const { return view_; }
    // Makes the page of the next browser now, with the profile, and starts
    // loading the home page in it: the first browser opens on it.
    static void prepareFirstPage();

private:
    void onNewWindowRequested(QWebEngineNewWindowRequest& request);
    // Runs the change and raises statusTextChanged when the text changed.
    template <typename Change>
    void updateStatusText(Change change);

    QPointer<QWebEngineView> view_;
    // The load the prepared page started, until this browser's first navigation.
    QPointer<Preload> preload_;
    // The address last asked for, until the page reports an address of its own.
    QUrl requested_;
    QString hoveredLink_;  // empty while the pointer is on no link
    QString loadState_;
};

// What the user typed or the program passed, as the address to load:
// a scheme is kept, a file name becomes a file address, a bare host gets http.
QUrl addressFromText(const QString& text);
