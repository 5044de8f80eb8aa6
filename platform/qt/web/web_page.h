// The page of every browser: a web engine page whose script dialogs are the
// program's own.
#pragma once

#include <QWebEnginePage>

#include "platform/qt/web/page_dialogs.h"

class WebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit WebPage(QWebEngineProfile* profile, QObject* parent = nullptr);

protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message, const QString& defaultValue,
                          QString* result) override;

private:
    // Shows the dialog, unless the user has stopped this page's dialogs:
    // then the answer is a cancel at once.
    page_dialogs::Answer ask(page_dialogs::Kind kind, const QUrl& securityOrigin, const QString& message,
                             const QString& defaultText = {});

    // The dialogs shown since the page last began to load, and whether the
    // user has stopped them until it loads again.
    int dialogCount_ = 0;
    bool dialogsStopped_ = false;
};
