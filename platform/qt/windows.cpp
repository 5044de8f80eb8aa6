// The window service: windows and controls made from their definitions, the
// message loop, the end of the program, properties and the modal dialogs.
#include "platform/windows.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <chrono>
#include <map>
#include <QEventLoop>
#include <thread>
#include <unistd.h>

#include "platform/qt/browser_engine.h"
#include "platform/qt/controls.h"
#include "platform/qt/dialog_controls.h"
#include "platform/qt/file_dialogs.h"
#include "platform/qt/fontconfig_warmup.h"
#include "platform/qt/frame.h"
#include "platform/qt/images.h"
#include "platform/qt/next_paint.h"
#include "platform/qt/profile_owner.h"
#include "platform/qt/startup_probe.h"
#include "platform/qt/tree_box.h"
#include "platform/qt/web_profile.h"
#include "platform/testing.h"

namespace {

ExitRoutine exitRoutine = nullptr;
bool exitRoutineRan = false;
bool throwOnEnd = false;
ElementId startWindow = 0;
// How long the engine may take to write its data out when the program ends.
constexpr std::chrono::seconds kLongestShutdown{15};
std::function<int(const std::string&, int, const std::string&)> messageBoxResponder;
std::function<std::string(const std::string&)> fileDialogResponder;

QColor colour(Rgb rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

QFont fontOf(const Font& font, const QFont& fallback)
{
    if (font.family.empty())
        return fallback;
    QFont result(fromText(font.family));
    result.setPixelSize(font.pixelHeight);
    return result;
}

class WindowElement : public Element {
public:
    WindowElement(ElementId id, Frame* frame) : Element(id, id, frame), frame_(frame) {}
    ~WindowElement() override { delete frame_; }

    Frame* frame() const { return frame_; }
    // Hands the frame over to be deleted later: a window may be closed from
    // the click handler of one of its own buttons, still on the stack.
    Frame* releaseFrame()
    {
        Frame* frame = frame_;
        frame_ = nullptr;
        return frame;
    }
    // Set while the window's Closing event runs, so that closing it again
    // from there does nothing.
    bool closing = false;

    int number(Property property) const override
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

    void setNumber(Property property, int value) override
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

    QString text(Property property) const override
    {
        return property == Property::Caption ? frame_->windowTitle() : QString();
    }

    void setText(Property property, const QString& text) override
    {
        if (property == Property::Caption)
            frame_->setWindowTitle(text);
    }

    int clientWidth() const override { return frame_->clientArea()->width(); }
    int clientHeight() const override { return frame_->clientArea()->height(); }

private:
    // A dialog's frame is a child of its owner's and may go with it.
    QPointer<Frame> frame_;
    int property18_ = 0;
};

class ComboElement : public Element {
public:
    using Element::Element;
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
    int number(Property property) const override
    {
        return property == Property::ListIndex ? box()->currentIndex() : Element::number(property);
    }
    void setNumber(Property property, int value) override
    {
        if (property == Property::ListIndex)
            box()->setCurrentIndex(value);
        else
            Element::setNumber(property, value);
    }
    QString text(Property property) const override
    {
        return property == Property::Text ? box()->currentText() : QString();
    }
    void setText(Property property, const QString& text) override
    {
        // The same text again would only repaint the box and move its cursor.
        // The program writes the box as pages load, and its repaint waits
        // for the window's next paint as the other displays' do.
        if (property == Property::Text && box()->currentText() != text)
            next_paint::change(box(), [&] { box()->setEditText(text); });
    }
};

class TabStripElement : public Element {
public:
    using Element::Element;
    TabStrip* strip() const { return static_cast<TabStrip*>(widget()); }
    int number(Property property) const override
    {
        return property == Property::CurrentTab ? strip()->tabBar()->currentIndex() : Element::number(property);
    }
    void setNumber(Property property, int value) override
    {
        if (property == Property::CurrentTab)
            strip()->setCurrentQuietly(value);
        else
            Element::setNumber(property, value);
    }
    // Browsers sit in the whole strip, their tops measured from its top edge.
    int clientWidth() const override { return strip()->width(); }
    int clientHeight() const override { return strip()->height(); }
};

class ProgressElement : public Element {
public:
    using Element::Element;
    ProgressBar* bar() const { return static_cast<ProgressBar*>(widget()); }
    int number(Property property) const override
    {
        return property == Property::ProgressPosition ? bar()->position() : Element::number(property);
    }
    void setNumber(Property property, int value) override
    {
        if (property == Property::ProgressPosition)
            bar()->setPosition(value);
        else
            Element::setNumber(property, value);
    }
};

class MenuItemElement : public Element {
public:
    MenuItemElement(ElementId id, QAction* action, QMenu* menu) : Element(id, id), action_(action), menu_(menu) {}
    QMenu* menu() const { return menu_; }
    QAction* action() const { return action_; }
    int number(Property property) const override { return property == Property::CheckMark ? mark_ : 0; }
    void setNumber(Property property, int value) override
    {
        if (property != Property::CheckMark)
            return;
        mark_ = value != 0 ? 1 : 0;
        action_->setCheckable(true);
        action_->setChecked(mark_ == 1);
    }
    // Qt flips a checkable item's mark on a click; the mark is the program's
    // to set, so it is put back before the click handler reads it.
    void click(void (*handler)())
    {
        action_->setChecked(mark_ == 1);
        handler();
    }

private:
    QAction* action_;
    QMenu* menu_;  // the menu this item opens, if any
    int mark_ = 0;
};

class FileDialogElement : public Element {
public:
    FileDialogElement(ElementId id, const ControlDef& def) : Element(id, id), title_(fromText(def.caption))
    {
        const QStringList parts = fromText(def.filter).split(QLatin1Char('|'));
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
            filters_ << (parts[i] == parts[i + 1] ? parts[i] : QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]));
    }
    QString text(Property property) const override { return property == Property::FileName ? fileName_ : QString(); }
    bool show(QWidget* parent)
    {
        if (fileDialogResponder) {
            fileName_ = fromText(fileDialogResponder(toText(title_)));
            return !fileName_.isEmpty();
        }
        QFileDialog dialog(parent, title_);
        file_dialogs::prepare(dialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(filters_);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        fileName_ = dialog.selectedFiles().constFirst();
        return true;
    }
    QStringList filters() const { return filters_; }

private:
    QString title_;
    QStringList filters_;
    QString fileName_;
};

QWidget* makeControlWidget(const ControlDef& def, QWidget* parent)
{
    switch (def.kind) {
    case ControlKind::Browser: return new QWidget(parent);  // the template: a placeholder
    case ControlKind::ProgressBar: return new ProgressBar(fromText(def.image), parent);
    case ControlKind::Toolbar: return new Toolbar(def.id, def.buttons, parent);
    case ControlKind::StatusBar: return new StatusBar(def.panes, parent);
    case ControlKind::ComboBox: return def.dropDownList ? makeDialogControl(def, parent) : new ComboBox(def.id, parent);
    case ControlKind::SuperButton: return new SuperButton(def.id, parent);
    case ControlKind::TabStrip: return new TabStrip(def.id, parent);
    case ControlKind::PictureBox: return new PictureBox(fromText(def.image), parent);
    case ControlKind::FileDialog: return nullptr;
    case ControlKind::TreeBox: return makeTreeBox(def, parent);
    case ControlKind::EditBox:
    case ControlKind::Label:
    case ControlKind::PushButton: return makeDialogControl(def, parent);
    }
    return nullptr;
}

// The go button's three colours: at rest, under the pointer, pressed.
QString buttonStyle(std::span<const Rgb> colours)
{
    const auto css = [](Rgb c) { return QColor(c.r, c.g, c.b).name(); };
    return QStringLiteral(
               "QPushButton { background: %1; border: 1px solid #8aa65a; border-radius: 3px; }"
               "QPushButton:hover { background: %2; }"
               "QPushButton:pressed { background: %3; }")
        .arg(css(colours[0]), css(colours[1]), css(colours[2]));
}

void applyStoredProperties(const ControlDef& def, QWidget* widget)
{
    widget->setObjectName(fromText(def.name));
    widget->setFont(fontOf(def.font, widget->font()));
    if (!def.hint.empty())
        widget->setToolTip(fromText(def.hint).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setText(fromText(def.caption));
        if (def.colours.size() == 3)
            button->setStyleSheet(buttonStyle(def.colours));
    }
    QPalette palette = widget->palette();
    if (def.background.r >= 0) {
        palette.setColor(QPalette::Window, colour(def.background));
        palette.setColor(QPalette::Base, colour(def.background));
        palette.setColor(QPalette::Button, colour(def.background));
        widget->setAutoFillBackground(true);
    }
    if (def.foreground.r >= 0)
        palette.setColor(QPalette::Text, colour(def.foreground));
    widget->setPalette(palette);
    if (auto* strip = qobject_cast<TabStrip*>(widget))
        for (int i = 0; i < def.tabs; ++i)
            strip->addQuietly(QString());
    const Geometry& g = def.geometry;
    widget->setGeometry(g.left, g.top, std::max(0, g.width), std::max(0, g.height));
}

std::unique_ptr<Element> makeControlElement(const ControlDef& def, QWidget* widget)
{
    switch (def.kind) {
    case ControlKind::ComboBox:
        return def.dropDownList ? makeDialogControlElement(def, widget)
                                : std::make_unique<ComboElement>(def.id, def.id, widget);
    case ControlKind::TreeBox: return makeTreeBoxElement(def, widget);
    case ControlKind::EditBox:
    case ControlKind::Label:
    case ControlKind::PushButton: return makeDialogControlElement(def, widget);
    case ControlKind::TabStrip: return std::make_unique<TabStripElement>(def.id, def.id, widget);
    case ControlKind::ProgressBar: return std::make_unique<ProgressElement>(def.id, def.id, widget);
    case ControlKind::FileDialog: return std::make_unique<FileDialogElement>(def.id, def);
    default: return std::make_unique<Element>(def.id, def.id, widget);
    }
}

void buildControl(const ControlDef& def, Frame* frame, ElementId window)
{
    const Element* parentElement = def.parent ? elements::find(def.parent) : nullptr;
    QWidget* parent = parentElement && parentElement->widget() ? parentElement->widget() : frame->clientArea();
    QWidget* widget = makeControlWidget(def, parent);
    if (widget)
        applyStoredProperties(def, widget);
    Element* element = elements::add(makeControlElement(def, widget));
    element->window = window;
    if (def.kind == ControlKind::StatusBar)
        frame->clientArea()->keepToBottom(widget);
    if (def.kind == ControlKind::PictureBox) {
        widget->lower();  // a backdrop: the controls it overlaps stay in front
        images::prerender(fromText(def.image), widget->size(), widget->devicePixelRatioF());
    }
}

bool opensMenu(const WindowDef& window, ElementId item)
{
    return std::any_of(window.menus.begin(), window.menus.end(),
                       [item](const MenuItemDef& m) { return m.menu == item; });
}

void buildMenus(const WindowDef& window, Frame* frame)
{
    std::map<ElementId, QMenu*> menus;
    for (const MenuItemDef& def : window.menus) {
        const QString caption = fromText(def.caption);
        QMenu* owner = def.menu ? menus[def.menu] : nullptr;
        QMenu* opens = nullptr;
        QAction* action = nullptr;
        if (!def.menu || opensMenu(window, def.id)) {
            opens = new QMenu(caption, frame);
            opens->setObjectName(fromText(def.name));
            menus[def.id] = opens;
            action = opens->menuAction();
            if (owner)
                owner->addMenu(opens);
            else if (!def.popupOnly)
                frame->menuBar()->addMenu(opens);
        } else if (caption == QLatin1String("-")) {
            action = owner->addSeparator();
        } else {
            action = owner->addAction(caption);
        }
        action->setObjectName(fromText(def.name));
        auto* item =
            static_cast<MenuItemElement*>(elements::add(std::make_unique<MenuItemElement>(def.id, action, opens)));
        item->window = window.id;
        if (def.click && !opens && caption != QLatin1String("-"))
            QObject::connect(action, &QAction::triggered, frame, [item, click = def.click] { item->click(click); });
    }
}

Element* require(ElementId id)
{
    Element* element = elements::find(id);
    if (!element)
        qWarning("no element %u", id);
    return element;
}

}  // namespace

void RegisterExitRoutine(ExitRoutine routine)
{
    exitRoutine = routine;
    exitRoutineRan = false;
}

namespace {

std::map<ElementId, QEventLoop*> modalLoops;

Frame* buildWindow(const WindowDef& window)
{
    auto* frame = new Frame;
    frame->setObjectName(fromText(window.name));
    frame->setWindowTitle(fromText(window.caption));
    frame->setWindowIcon(images::programIcon());
    if (window.background.r >= 0) {
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Window, colour(window.background));
        frame->setPalette(palette);
        frame->setAutoFillBackground(true);
    }
    frame->move(window.geometry.left, window.geometry.top);
    frame->setOuterSize({window.geometry.width, window.geometry.height});
    elements::add(std::make_unique<WindowElement>(window.id, frame))->window = window.id;
    // Controls that sit in another control come after those in the window,
    // so that their parent exists when they are made.
    for (const ControlDef& control : window.controls)
        if (!control.parent)
            buildControl(control, frame, window.id);
    for (const ControlDef& control : window.controls)
        if (control.parent)
            buildControl(control, frame, window.id);
    buildMenus(window, frame);
    if (frame->menuBar()->actions().isEmpty())
        frame->menuBar()->hide();
    for (const EventBinding& binding : window.bindings)
        elements::bind(binding);
    const ElementId id = window.id;
    frame->onResized = [id] { elements::raise(id, Event::Resized); };
    return frame;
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
    fontconfig_warmup::finish();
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

[[noreturn]] void EndProgram(int exitCode)
{
    profile_owner::stopAccepting();
    if (exitRoutine && !exitRoutineRan) {
        exitRoutineRan = true;
        exitRoutine();
    }
    if (throwOnEnd)
        throw testing_hooks::ProgramEnded{exitCode};
    // The engine writes cookies, local storage and history on threads of its
    // own and waits for them only while it shuts down, which it does with the
    // application object. A stuck page must not hold the end up for good.
    std::thread([exitCode] {
        std::this_thread::sleep_for(kLongestShutdown);
        qWarning("the web engine did not shut down in time; its unwritten data is lost");
        std::fflush(nullptr);
        ::_exit(exitCode);
    }).detach();
    // Pages end before the profile they write to, the profile before the
    // engine; the process then ends at once, so that no handler that called
    // us runs on.
    elements::clear();
    web_profile::shutdown();
    fontconfig_warmup::finish();
    images::finishRendering();
    delete qApp;
    std::fflush(nullptr);
    ::_exit(exitCode);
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

int MessageBox(std::string_view text, int style, std::string_view title)
{
    if (messageBoxResponder)
        return messageBoxResponder(std::string(text), style, std::string(title));
    // Styles 0 and 4 carry no icon flag, so the box shows none. The box
    // belongs to the window the user is working in, so that it shows over
    // that window and stays in front of it.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    QMessageBox box(QMessageBox::NoIcon, fromText(title), fromText(text), QMessageBox::NoButton, owner);
    // A box without a title of its own shows none, not the program's name.
    keepEmptyNameEmpty(&box);
    // The standard buttons' captions come from Qt's Chinese translation:
    // 是(&Y), 否(&N) and 确定. No is also the answer of Escape and of closing.
    if (style == kMessageBoxYesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? kAnswerYes : kAnswerNo;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return kAnswerOk;
}

void PopupMenu(ElementId, ElementId menu)
{
    const auto* item = elements::findAs<MenuItemElement>(menu);
    if (item && item->menu())
        item->menu()->exec(QCursor::pos());
}

bool ShowFileDialog(ElementId dialog)
{
    auto* element = elements::findAs<FileDialogElement>(dialog);
    if (!element)
        return false;
    const Element* window = elements::find(element->window);
    return element->show(window ? window->widget() : nullptr);
}

namespace testing_hooks {

void setMessageBoxResponder(std::function<int(const std::string&, int, const std::string&)> r)
{
    messageBoxResponder = std::move(r);
}

void setFileDialogResponder(std::function<std::string(const std::string&)> responder)
{
    fileDialogResponder = std::move(responder);
}

void setThrowOnEnd(bool enabled) { throwOnEnd = enabled; }

void resetWindows()
{
    elements::clear();
    startWindow = 0;
}

}  // namespace testing_hooks
