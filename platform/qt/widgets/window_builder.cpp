// Making windows from their definitions: each control's widget and element
// come from the file of its kind, and take the definition's stored properties.
#include "platform/qt/widgets/window_builder.h"

#include <QMenuBar>
#include <QPushButton>
#include <algorithm>

#include "platform/qt/widgets/controls.h"
#include "platform/qt/widgets/dialog_controls.h"
#include "platform/qt/widgets/elements.h"
#include "platform/qt/widgets/frame.h"
#include "platform/qt/widgets/images.h"
#include "platform/qt/widgets/menus.h"
#include "platform/qt/widgets/modal_dialogs.h"
#include "platform/qt/widgets/tree_box.h"

namespace {

QColor colour(Rgb rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

// An empty family keeps the widget's own font; otherwise only the family and pixel height are
// taken, so a font of family "Arial" with pixelHeight 12 gives a 12-pixel Arial with every other
// attribute at its default.
QFont fontOf(const Font& font, const QFont& fallback)
{
    if (font.family.empty())
        return fallback;
    QFont result(fromText(font.family));
    result.setPixelSize(font.pixelHeight);
    return result;
}

// Each control's widget and element come from the file of its family.
QWidget* widgetFor(const ControlDef& def, QWidget* parent)
{
    switch (def.kind) {
    case ControlKind::Browser: return new QWidget(parent);  // the template: a placeholder
    // A file dialog has no widget: buildControl then skips the stored properties and registers an
    // element whose widget is null.
    case ControlKind::FileDialog: return nullptr;
    case ControlKind::TreeBox: return makeTreeBox(def, parent);
    // The same test picks the element in elementFor, so a drop-down list gets the dialog-control
    // widget and element together, and any other combo box gets the plain control's pair.
    case ControlKind::ComboBox: return def.dropDownList ? makeDialogControl(def, parent) : makeControl(def, parent);
    case ControlKind::EditBox:
    case ControlKind::Label:
    case ControlKind::PushButton: return makeDialogControl(def, parent);
    default: return makeControl(def, parent);
    }
}

// The go button's three colours: at rest, under the pointer, pressed.
QString buttonStyle(std::span<const Rgb> colours)
{
    // QColor::name gives "#rrggbb", the form a style sheet takes.
    const auto css = [](Rgb c) { return QColor(c.r, c.g, c.b).name(); };
    // Reads exactly three colours; applyStoredProperties calls this only when the definition holds
    // three.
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
    // A negative red component means no colour was stored, and the widget's own palette stays. A
    // stored background fills the window, base and button roles, and auto-fill makes the widget
    // paint it.
    if (def.background.r >= 0) {
        palette.setColor(QPalette::Window, colour(def.background));
        palette.setColor(QPalette::Base, colour(def.background));
        palette.setColor(QPalette::Button, colour(def.background));
        widget->setAutoFillBackground(true);
    }
    if (def.foreground.r >= 0)
        palette.setColor(QPalette::Text, colour(def.foreground));
    widget->setPalette(palette);
    // A tab strip starts with as many empty tabs as the definition counts, each added quietly.
    if (auto* strip = qobject_cast<TabStrip*>(widget))
        for (int i = 0; i < def.tabs; ++i)
            strip->addQuietly(QString());
    const Geometry& g = def.geometry;
    // A negative size is clamped, so a stored width of -5 gives a zero-width widget.
    widget->setGeometry(g.left, g.top, std::max(0, g.width), std::max(0, g.height));
}

// Must choose the same family as widgetFor for each kind, so that the element's type matches the
// widget it is given.
std::unique_ptr<Element> elementFor(const ControlDef& def, QWidget* widget)
{
    switch (def.kind) {
    case ControlKind::FileDialog: return makeFileDialogElement(def);
    case ControlKind::TreeBox: return makeTreeBoxElement(def, widget);
    case ControlKind::ComboBox:
        return def.dropDownList ? makeDialogControlElement(def, widget) : makeControlElement(def, widget);
    case ControlKind::EditBox:
    case ControlKind::Label:
    case ControlKind::PushButton: return makeDialogControlElement(def, widget);
    default: return makeControlElement(def, widget);
    }
}

void buildControl(const ControlDef& def, Frame* frame, ElementId window)
{
    // A parent of 0, an unknown parent, or a parent element without a widget all put the control
    // in the frame's client area.
    const Element* parentElement = def.parent ? elements::find(def.parent) : nullptr;
    QWidget* parent = parentElement && parentElement->widget() ? parentElement->widget() : frame->clientArea();
    QWidget* widget = widgetFor(def, parent);
    if (widget)
        applyStoredProperties(def, widget);
    // The element is registered even when there is no widget.
    Element* element = elements::add(elementFor(def, widget));
    element->window = window;
    if (def.kind == ControlKind::StatusBar)
        frame->clientArea()->keepToBottom(widget);
    if (def.kind == ControlKind::PictureBox) {
        widget->lower();  // a backdrop: the controls it overlaps stay in front
        // Runs after the stored geometry is set, so the picture renders at the box's final size
        // and the screen's pixel ratio.
        images::prerender(fromText(def.image), widget->size(), widget->devicePixelRatioF());
    }
}

}  // namespace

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
    // Move places the frame, and setOuterSize takes the definition's width and height as the outer
    // size.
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
    // Menus come after every control; a window whose definition adds nothing to the bar gets its
    // empty menu bar hidden.
    buildMenus(window, frame);
    if (frame->menuBar()->actions().isEmpty())
        frame->menuBar()->hide();
    // Bindings come last, once every control and menu item has its element.
    for (const EventBinding& binding : window.bindings)
        elements::bind(binding);
    const ElementId id = window.id;
    // The handler captures the window's identifier rather than the frame, and raises Resized by
    // that identifier.
    frame->onResized = [id] { elements::raise(id, Event::Resized); };
    return frame;
}
