// The window service: windows shown and closed, the message loop, and the
// properties of windows and controls. Windows are made from their definitions
// in window_builder.cpp; the end of the program is program_end.cpp's, the
// modal dialogs are modal_dialogs.cpp's, the menus menus.cpp's.
#include "platform/windows.h"

#include <QApplication>
#include <QEventLoop>
#include <map>

#include "platform/qt/web/browser_engine.h"
#include "platform/qt/widgets/frame.h"
#include "platform/qt/widgets/images.h"
#include "platform/qt/startup/startup_probe.h"
#include "platform/qt/widgets/window_builder.h"
#include "platform/testing.h"

namespace {

ElementId startWindow = 0;
// The event loops of the modal windows shown, by window.
std::map<ElementId, QEventLoop*> modalLoops;

Element* require(ElementId id)
{
    Element* element = elements::find(id);
    if (!element)
        qWarning("no element %u", id);
    return element;
}

// The window's Closing event, then the window and its elements go.
void closeShownWindow(ElementId id)
{
    auto* window = elements::findAs<WindowElement>(id);
    if (!window || window->closing)
        return;
    window->closing = true;
    elements::raise(id, Event::Closing);
    window = elements::findAs<WindowElement>(id);
    if (!window)
        return;
    Frame* frame = window->releaseFrame();
    elements::removeWindow(id);
    frame->onClosed = nullptr;
    frame->onResized = nullptr;
    frame->hide();
    frame->deleteLater();
    if (const auto loop = modalLoops.find(id); loop != modalLoops.end())
        loop->second->quit();
}

Frame* startFrame()
{
    const auto* window = elements::findAs<WindowElement>(startWindow);
    return window ? window->frame() : nullptr;
}

}  // namespace

void LoadStartWindow(const WindowDef& window)
{
    // The pictures render on worker threads while the engine starts.
    images::prerenderWindow(window, qApp->devicePixelRatio());
    browser_engines::prepare();
    Frame* frame = buildWindow(window);
    frame->onClosed = [] { QApplication::quit(); };
    startup_probe::mark("window-built");
    startup_probe::watchWindow(frame);
    startWindow = window.id;
    elements::raise(window.id, Event::Created);
    startup_probe::mark("start-sequence-done");
}

void ShowWindow(const WindowDef& window, bool modal)
{
    const ElementId id = window.id;
    closeShownWindow(id);
    Frame* frame = buildWindow(window);
    frame->onClosed = [id] { closeShownWindow(id); };
    if (modal) {
        // A modal window belongs to the window it was opened from, or else to
        // the start window: the window manager keeps it in front of its owner
        // and gives the owner the focus back when it closes, so a dialog of
        // the favourites window does not leave that window behind the main one.
        auto* owner = qobject_cast<Frame*>(QApplication::activeWindow());
        if (!owner || owner == frame || !owner->isVisible())
            owner = startFrame();
        if (owner)
            frame->setParent(owner, Qt::Dialog);
        frame->setWindowModality(Qt::ApplicationModal);
    }
    if (!window.resizable)
        frame->lockSize();
    elements::raise(id, Event::Created);
    if (!elements::findAs<WindowElement>(id))
        return;  // closed by its own Created handler
    frame->show();
    frame->raise();
    frame->activateWindow();
    if (!modal)
        return;
    QEventLoop loop;
    // Should the window go with its owner, the wait still ends.
    QObject::connect(frame, &QObject::destroyed, &loop, &QEventLoop::quit);
    modalLoops[id] = &loop;
    loop.exec();
    modalLoops.erase(id);
}

void CloseWindow(ElementId window)
{
    const auto* element = elements::findAs<WindowElement>(window);
    if (element && element->frame())
        element->frame()->close();
}

void RunMessageLoop()
{
    QApplication::setQuitOnLastWindowClosed(false);
    startup_probe::mark("event-loop");
    QApplication::exec();
}

void BringToFront(ElementId window)
{
    const Element* e = elements::find(window);
    QWidget* widget = e ? e->widget() : nullptr;
    if (!widget)
        return;
    if (widget->isMinimized())
        widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
    widget->raise();
    widget->activateWindow();
    // A modal window stays in front of the window it belongs to and keeps the keyboard.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

int ReadNumber(ElementId element, Property property)
{
    const Element* e = require(element);
    return e ? e->number(property) : 0;
}

std::string ReadText(ElementId element, Property property)
{
    const Element* e = require(element);
    return e ? toText(e->text(property)) : std::string();
}

void WriteProperty(ElementId element, Property property, int value)
{
    if (Element* e = require(element))
        e->setNumber(property, value);
}

void WriteProperty(ElementId element, Property property, std::string_view text)
{
    if (Element* e = require(element))
        e->setText(property, fromText(text));
}

int ClientWidth(ElementId element)
{
    const Element* e = require(element);
    return e ? e->clientWidth() : 0;
}

int ClientHeight(ElementId element)
{
    const Element* e = require(element);
    return e ? e->clientHeight() : 0;
}

long long WindowHandle(ElementId element) { return element; }

void SetParent(long long child, long long newParent)
{
    const Element* c = elements::find(ElementId(child));
    const Element* p = elements::find(ElementId(newParent));
    if (!c || !p || !c->widget() || !p->widget()) {
        qWarning("cannot set the parent of %lld", child);
        return;
    }
    if (c->widget()->parentWidget() == p->widget())
        return;
    const QRect geometry = c->widget()->geometry();
    c->widget()->setParent(p->widget());
    c->widget()->setGeometry(geometry);
    c->widget()->show();
}

namespace testing_hooks {

void resetWindows()
{
    elements::clear();
    startWindow = 0;
}

}  // namespace testing_hooks
