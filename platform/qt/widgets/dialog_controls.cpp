// The controls of the dialogs: one-line edit boxes, labels, push buttons and
// drop-down lists, and the keys that a dialog window answers itself.
#include "platform/qt/widgets/dialog_controls.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <limits>

namespace {

// Enter presses the window's default button and Escape closes the window as
// its title bar does. The keys come here only when the focused control has
// not used them: a focused push button takes Enter itself, an open drop-down
// list takes both.
class DialogKeys : public QObject {
public:
    DialogKeys(QPushButton* defaultButton, QWidget* area) : QObject(area), defaultButton_(defaultButton)
    {
        area->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Accepted, so that it goes no further once the window has closed.
            key->accept();
            if (defaultButton_ && defaultButton_->isEnabled() && defaultButton_->isVisible())
                defaultButton_->click();
            return true;
        case Qt::Key_Escape:
            key->accept();
            static_cast<QWidget*>(parent())->window()->close();
            return true;
        default: return false;
        }
    }

private:
    QPointer<QPushButton> defaultButton_;
};

class EditBoxElement : public Element {
public:
    using Element::Element;
    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
    QString text(Property property) const override { return property == Property::Text ? edit()->text() : QString(); }
    // A long text shows from its beginning, as the user reads it; Qt would
    // put the cursor at its end and scroll the beginning out of sight.
    void setText(Property property, const QString& text) override
    {
        if (property == Property::Text) {
            edit()->setText(text);
            edit()->setCursorPosition(0);
        }
    }
};

// The program may choose an entry too: writing ListIndex raises EntryChosen
// as a choice by the user does, also when the entry was chosen already.
class DropDownListElement : public Element {
public:
    using Element::Element;
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
    int number(Property property) const override
    {
        return property == Property::ListIndex ? box()->currentIndex() : Element::number(property);
    }
    void setNumber(Property property, int value) override
    {
        if (property != Property::ListIndex) {
            Element::setNumber(property, value);
            return;
        }
        box()->setCurrentIndex(value >= 0 && value < box()->count() ? value : -1);
        elements::raise(id(), Event::EntryChosen);
    }
    // The text of the chosen entry; the user cannot type one.
    QString text(Property property) const override
    {
        return property == Property::Text ? box()->currentText() : QString();
    }
};

// A box takes a text of any length that the favourites hold, where Qt would
// cut it at 32,767 characters.
QWidget* makeEditBox(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(std::numeric_limits<int>::max());
    return edit;
}

QWidget* makePushButton(const ControlDef& def, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    // As in any dialog, Enter presses the focused button.
    button->setAutoDefault(true);
    if (def.defaultButton) {
        button->setDefault(true);
        new DialogKeys(button, parent);
    }
    const ElementId id = def.id;
    QObject::connect(button, &QPushButton::clicked, button, [id] { elements::raise(id, Event::Clicked); });
    return button;
}

QWidget* makeDropDownList(const ControlDef& def, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setEditable(false);
    // activated comes with every choice from the list, the chosen entry again included.
    const ElementId id = def.id;
    QObject::connect(box, &QComboBox::activated, box, [id] { elements::raise(id, Event::EntryChosen); });
    return box;
}

}  // namespace

QWidget* makeDialogControl(const ControlDef& def, QWidget* parent)
{
    QWidget* widget = nullptr;
    switch (def.kind) {
    case ControlKind::EditBox: widget = makeEditBox(parent); break;
    case ControlKind::Label: widget = new QLabel(fromText(def.caption), parent); break;
    case ControlKind::PushButton: widget = makePushButton(def, parent); break;
    case ControlKind::ComboBox: widget = makeDropDownList(def, parent); break;
    default: return nullptr;
    }
    if (def.hidden)
        widget->hide();
    return widget;
}

std::unique_ptr<Element> makeDialogControlElement(const ControlDef& def, QWidget* widget)
{
    switch (def.kind) {
    case ControlKind::EditBox: return std::make_unique<EditBoxElement>(def.id, def.id, widget);
    case ControlKind::ComboBox: return std::make_unique<DropDownListElement>(def.id, def.id, widget);
    default: return std::make_unique<Element>(def.id, def.id, widget);
    }
}
