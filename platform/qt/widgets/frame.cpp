// Top-level window with its menu bar and client area, and its element.
#include "platform/qt/widgets/frame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <xcb/xcb.h>

#include "platform/qt/widgets/next_paint.h"
#include "platform/qt/startup/startup_probe.h"

namespace {

// Clears the name that Qt gave the window system for a window without a title.
void clearSystemName(QWidget* window)
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection =
        x11 && QGuiApplication::platformName() == QLatin1String("xcb") ? x11->connection() : nullptr;
    if (!connection || !window->windowHandle() || !window->windowTitle().isEmpty())
        return;
    const auto atom = [connection](const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return result;
    };
    const auto id = xcb_window_t(window->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, 0,
                        nullptr);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(connection);
}

// Qt has given the window system the window's name by the time the window
// hears that it shows or that its title changed.
bool namesWindow(const QEvent* event)
{
    return event->type() == QEvent::Show || event->type() == QEvent::WindowTitleChange;
}

class EmptyNameKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (namesWindow(event) && watched->isWidgetType())
            clearSystemName(static_cast<QWidget*>(watched));
        return false;
    }
};

}  // namespace

void keepEmptyNameEmpty(QWidget* window) { window->installEventFilter(new EmptyNameKeeper(window)); }

void ClientArea::keepToBottom(QWidget* widget)
{
    bottomWidgets_.push_back(widget);
    widget->move(widget->x(), height() - widget->height());
}

void ClientArea::resizeEvent(QResizeEvent*)
{
    std::erase_if(bottomWidgets_, [this](QWidget* w) { return w->parentWidget() != this; });
    for (QWidget* widget : bottomWidgets_)
        widget->move(widget->x(), height() - widget->height());
}

Frame::Frame(QWidget* parent) : QWidget(parent), menuBar_(new QMenuBar(this)), clientArea_(new ClientArea(this))
{
    clientArea_->setAutoFillBackground(false);
}

QSize Frame::outerSize() const { return frameGeometry().size(); }

void Frame::setOuterSize(QSize size)
{
    wantedOuterSize_ = size;
    fitOuterSize();
}

void Frame::lockSize()
{
    sizeLocked_ = true;
    setFixedSize(size());
}

void Frame::fitOuterSize()
{
    if (!wantedOuterSize_)
        return;
    const QSize decoration = frameGeometry().size() - geometry().size();
    // A locked size is locked again at the new size: a plain resize could not
    // go past the limits that the old one set.
    if (sizeLocked_)
        setFixedSize(*wantedOuterSize_ - decoration);
    else
        resize(*wantedOuterSize_ - decoration);
    if (!decoration.isNull())
        wantedOuterSize_.reset();
}

void Frame::placeChildren()
{
    const int barHeight = menuBar_->isHidden() ? 0 : menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, width(), barHeight);
    clientArea_->setGeometry(0, barHeight, width(), height() - barHeight);
}

void Frame::resizeEvent(QResizeEvent*)
{
    // The client area takes its size before the handlers hear of the resize,
    // so that they read the new client size.
    placeChildren();
    if (onResized)
        onResized();
}

bool Frame::event(QEvent* event)
{
    // Repaints that wait for the next paint join this one.
    if (event->type() == QEvent::UpdateRequest)
        next_paint::takeWaiting();
    const bool handled = QWidget::event(event);
    if (namesWindow(event))
        clearSystemName(this);
    switch (event->type()) {
    case QEvent::Move:
        // The frame's size is known after the window manager has placed it.
        fitOuterSize();
        break;
    case QEvent::WindowStateChange:
        // Minimised or restored: the layout follows the state as it follows a resize.
        if (onResized)
            onResized();
        break;
    default: break;
    }
    return handled;
}

void Frame::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (onClosed)
        onClosed();
}

int WindowElement::number(Property property) const
{
    switch (property) {
    case Property::Width: return frame_->outerSize().width();
    case Property::Height: return frame_->outerSize().height();
    case Property::Left: return frame_->frameGeometry().x();
    case Property::Top: return frame_->frameGeometry().y();
    case Property::Visible: return frame_->isVisible() ? 1 : 0;
    case Property::WindowProperty18: return property18_;
    default: return 0;
    }
}

void WindowElement::setNumber(Property property, int value)
{
    switch (property) {
    case Property::Width: frame_->setOuterSize({value, frame_->outerSize().height()}); break;
    case Property::Height: frame_->setOuterSize({frame_->outerSize().width(), value}); break;
    case Property::Visible:
        frame_->setVisible(value != 0);
        startup_probe::mark("window-shown");
        break;
    // Kept only: on this desktop the window's border style is the window manager's.
    case Property::WindowProperty18: property18_ = value; break;
    default: Element::setNumber(property, value);
    }
}

QString WindowElement::text(Property property) const
{
    return property == Property::Caption ? frame_->windowTitle() : QString();
}

void WindowElement::setText(Property property, const QString& text)
{
    if (property == Property::Caption)
        frame_->setWindowTitle(text);
}

int WindowElement::clientWidth() const { return frame_->clientArea()->width(); }

int WindowElement::clientHeight() const { return frame_->clientArea()->height(); }
