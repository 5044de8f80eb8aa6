// A page's script dialogs, shown as the program's own and stopped on request.
#include "platform/qt/web/web_page.h"

#include <QPointer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

#include "platform/qt/web/renderer_watch.h"

WebPage::WebPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent)
{
    // A new document may show dialogs again, the first without the offer to
    // stop them. Until the new document is there, the old one runs on, and a
    // page that asks without end would show its dialogs again: the new
    // document counts from the moment it has an address of its own or has
    // loaded, not from when its load began.
    const auto newDocument = [this] {
        dialogCount_ = 0;
        dialogsStopped_ = false;
    };
    connect(this, &QWebEnginePage::urlChanged, this, newDocument);
    connect(this, &QWebEnginePage::loadingChanged, this, [this, newDocument](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
            newDocument();
        // A page whose dialogs the user stopped may be asking for them without
        // end: its renderer then never takes the new load, and is ended.
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus && dialogsStopped_)
            renderer_watch::endIfStuck(this);
    });
}

page_dialogs::Answer WebPage::ask(page_dialogs::Kind kind, const QUrl& securityOrigin, const QString& message,
                                  const QString& defaultText)
{
    QWidget* view = QWebEngineView::forPage(this);
    if (dialogsStopped_ || !view)
        return {};
    const QString host = securityOrigin.host().isEmpty() ? url().host() : securityOrigin.host();
    const QPointer<WebPage> alive(this);
    const page_dialogs::Answer answer =
        page_dialogs::ask(view, {kind, host, message, defaultText, dialogCount_ > 0});
    if (!alive)
        return {};
    ++dialogCount_;
    dialogsStopped_ = dialogsStopped_ || answer.stopAsking;
    return answer;
}

void WebPage::javaScriptAlert(const QUrl& securityOrigin, const QString& message)
{
    ask(page_dialogs::Kind::Alert, securityOrigin, message);
}

bool WebPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& message)
{
    return ask(page_dialogs::Kind::Confirm, securityOrigin, message).accepted;
}

bool WebPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& message, const QString& defaultValue,
                               QString* result)
{
    const page_dialogs::Answer answer = ask(page_dialogs::Kind::Prompt, securityOrigin, message, defaultValue);
    if (answer.accepted && result)
        *result = answer.text;
    return answer.accepted;
}
