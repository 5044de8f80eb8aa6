// The dialogs of a page's script, and the way out of a page that asks for
// them without end.
#include "platform/qt/web/page_dialogs.h"

#include <QAbstractNativeEventFilter>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <QtGui/qguiapplication_platform.h>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

#include "platform/qt/widgets/frame.h"

namespace page_dialogs {

namespace {

const QString kStopText = QStringLiteral("禁止此页再弹出对话框");
// A page's text is shown in at most this many rows of at most this many
// characters, so that no message makes a dialog larger than the screen.
constexpr int kMaxRows = 32;
constexpr int kMaxColumns = 132;

class PageDialog : public QDialog {
public:
    PageDialog(QWidget* parent, const Request& request);
    Answer answer() const;

private:
    QLineEdit* input_ = nullptr;
    QCheckBox* stop_ = nullptr;
};

// The dialogs showing now, the innermost last.
std::vector<QPointer<PageDialog>> shown;
// The window that the user asked to close while dialogs were showing over it:
// it closes once the last of them has gone. Set from the request on, until
// the window has closed or refused to.
QPointer<QWidget> windowToClose;
bool windowClosing = false;

// The page's text in at most kMaxRows rows: long lines are broken, and what
// does not fit is left out, marked by an ellipsis.
QString shortened(const QString& text)
{
    QStringList rows;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        for (qsizetype start = 0; start == 0 || start < line.size(); start += kMaxColumns) {
            if (rows.size() == kMaxRows)
                return rows.join(QLatin1Char('\n')) + QStringLiteral("…");
            rows.append(line.mid(start, kMaxColumns));
        }
    }
    return rows.join(QLatin1Char('\n'));
}

PageDialog::PageDialog(QWidget* parent, const Request& request) : QDialog(parent)
{
    setWindowTitle(request.title);
    // A page with no host (a local file) gives no title, and an empty title
    // stays empty rather than naming the program.
    keepEmptyNameEmpty(this);
    auto* layout = new QVBoxLayout(this);
    auto* message = new QLabel(shortened(request.message), this);
    // The page's words are shown as they are, never as markup.
    message->setTextFormat(Qt::PlainText);
    layout->addWidget(message);
    if (request.kind == Kind::Prompt) {
        input_ = new QLineEdit(request.defaultText, this);
        layout->addWidget(input_);
    }
    if (request.offerToStop) {
        stop_ = new QCheckBox(kStopText, this);
        layout->addWidget(stop_);
    }
    auto* buttons = new QDialogButtonBox(request.kind == Kind::Alert ? QDialogButtonBox::Ok
                                                                     : QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                         this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

Answer PageDialog::answer() const
{
    return {result() == QDialog::Accepted, input_ ? input_->text() : QString(), stop_ && stop_->isChecked()};
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

void closeWindowWithDialogs(xcb_window_t target)
{
    for (const QPointer<PageDialog>& dialog : shown) {
        QWidget* window = dialog && dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        if (window && window->winId() == target) {
            windowToClose = window;
            windowClosing = true;
            break;
        }
    }
    if (!windowClosing)
        return;
    for (const QPointer<PageDialog>& dialog : shown)
        if (dialog)
            dialog->reject();
}

// Qt passes no close request on to a window that a modal dialog blocks, so
// the request is caught as the window system sends it. Only X11 is watched;
// elsewhere the dialog has to be answered first.
class CloseRequestFilter : public QAbstractNativeEventFilter {
public:
    explicit CloseRequestFilter(xcb_connection_t* connection)
        : protocols_(internAtom(connection, "WM_PROTOCOLS")), deleteWindow_(internAtom(connection, "WM_DELETE_WINDOW"))
    {
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (shown.empty() || eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->type != protocols_ || client->data.data32[0] != deleteWindow_)
            return false;
        // The dialogs go once this event has been handled, not inside it.
        const xcb_window_t target = client->window;
        QTimer::singleShot(0, qApp, [target] { closeWindowWithDialogs(target); });
        return false;
    }

private:
    xcb_atom_t protocols_;
    xcb_atom_t deleteWindow_;
};

void watchCloseRequests()
{
    static bool watching = false;
    if (watching)
        return;
    watching = true;
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && QGuiApplication::platformName() == QLatin1String("xcb"))
        qApp->installNativeEventFilter(new CloseRequestFilter(x11->connection()));
}

}  // namespace

Answer ask(QWidget* view, const Request& request)
{
    if (windowClosing)
        return {};
    watchCloseRequests();
    PageDialog dialog(view, request);
    shown.emplace_back(&dialog);
    dialog.exec();
    shown.pop_back();
    if (!windowClosing)
        return dialog.answer();
    if (shown.empty()) {
        // Once the page has had its answer, which ends the engine's call.
        QTimer::singleShot(0, qApp, [] {
            QWidget* window = windowToClose;
            // A window that stays open lets its pages ask again.
            windowClosing = window && window->close();
        });
    }
    return {};
}

}  // namespace page_dialogs
