// The table of live elements (windows, controls, menu items) by identifier,
// and the delivery of their events to the handlers the definitions bind.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "platform/qt/utf8.h"
#include "platform/windows.h"

class Element {
public:
    Element(ElementId id, ElementId bindingId, QWidget* widget = nullptr);
    virtual ~Element();

    ElementId id() const { return id_; }
    // The element whose event bindings serve this one: itself, or the template it was copied from.
    ElementId bindingId() const { return bindingId_; }
    QWidget* widget() const { return widget_; }

    virtual int number(Property property) const;
    virtual void setNumber(Property property, int value);
    virtual QString text(Property property) const;
    virtual void setText(Property property, const QString& text);
    virtual int clientWidth() const;
    virtual int clientHeight() const;

    // The window the element belongs to.
    ElementId window = 0;

protected:
    void setWidget(QWidget* widget) { widget_ = widget; }

private:
    ElementId id_;
    ElementId bindingId_;
    QPointer<QWidget> widget_;
};

namespace elements {

// Takes ownership; the element lives until removed or until the program ends.
Element* add(std::unique_ptr<Element> element);
void remove(ElementId id);
// Removes the elements that belong to the window, the window's own included.
void removeWindow(ElementId window);
Element* find(ElementId id);
// A fresh identifier for an element made at run time.
ElementId newId();
template <typename T>
T* findAs(ElementId id)
{
    return dynamic_cast<T*>(find(id));
}
// The element's widget as a T (kind names it in the log); null, logged, when
// the element is missing or of another kind.
template <typename T>
T* widgetAs(ElementId id, const char* kind)
{
    const Element* element = find(id);
    auto* widget = element ? qobject_cast<T*>(element->widget()) : nullptr;
    if (!widget)
        qWarning("no %s %u", kind, id);
    return widget;
}

void bind(const EventBinding& binding);
// Runs the handler bound to the element's event, if any; safe to nest.
void raise(ElementId source, Event event, int argument = 0);

void clear();

}  // namespace elements
