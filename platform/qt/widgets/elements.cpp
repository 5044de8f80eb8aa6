// Element table and event delivery.
#include "platform/qt/widgets/elements.h"

#include <map>
#include <unordered_map>

namespace {

// Keyed by identifier: adding an element under an identifier already present destroys the element
// held before.
std::unordered_map<ElementId, std::unique_ptr<Element>> table;
// One handler per element and event; binding the same pair again replaces the handler.
std::map<std::pair<ElementId, Event>, Handler> bindings;
ElementId lastRuntimeId = 0x4000'0000;

}  // namespace

Element::Element(ElementId id, ElementId bindingId, QWidget* widget) : id_(id), bindingId_(bindingId), widget_(widget)
{
}

Element::~Element() = default;

int Element::number(Property property) const
{
    // A missing widget, or one already destroyed, which the QPointer then reads as null, gives 0
    // for every property.
    if (!widget_)
        return 0;
    switch (property) {
    case Property::Left: return widget_->x();
    case Property::Top: return widget_->y();
    case Property::Width: return widget_->width();
    case Property::Height: return widget_->height();
    // Visible relative to the parent: a control not hidden itself reads 1 even while its window is
    // hidden.
    case Property::Visible: return widget_->isVisibleTo(widget_->parentWidget()) ? 1 : 0;
    default: return 0;
    }
}

void Element::setNumber(Property property, int value)
{
    if (!widget_)
        return;
    // Qt keeps sizes at zero or more; a negative size written by the program
    // simply leaves the control empty.
    const QRect r = widget_->geometry();
    // The geometry read above keeps the coordinate or size that is not written, so writing Left
    // moves only horizontally.
    switch (property) {
    case Property::Left: widget_->move(value, r.y()); break;
    case Property::Top: widget_->move(r.x(), value); break;
    case Property::Width: widget_->resize(std::max(0, value), r.height()); break;
    case Property::Height: widget_->resize(r.width(), std::max(0, value)); break;
    case Property::Visible: widget_->setVisible(value != 0); break;
    default: break;
    }
}

QString Element::text(Property) const { return {}; }
void Element::setText(Property, const QString&) {}
int Element::clientWidth() const { return widget_ ? widget_->contentsRect().width() : 0; }
int Element::clientHeight() const { return widget_ ? widget_->contentsRect().height() : 0; }

namespace elements {

Element* add(std::unique_ptr<Element> element)
{
    Element* raw = element.get();
    table[raw->id()] = std::move(element);
    return raw;
}

void remove(ElementId id) { table.erase(id); }

void removeWindow(ElementId window)
{
    std::erase_if(table, [window](const auto& entry) { return entry.second->window == window; });
}

Element* find(ElementId id)
{
    const auto found = table.find(id);
    return found == table.end() ? nullptr : found->second.get();
}

// Pre-increment: the first call returns 0x4000'0001; identifiers are not reused after removal.
ElementId newId() { return ++lastRuntimeId; }

void bind(const EventBinding& binding) { bindings.insert_or_assign({binding.element, binding.event}, binding.handler); }

void raise(ElementId source, Event event, int argument)
{
    const Element* element = find(source);
    if (!element)
        return;
    // Looked up by bindingId, so an element copied from a template runs the template's handlers.
    const auto found = bindings.find({element->bindingId(), event});
    if (found == bindings.end())
        return;
    // A handler with an argument wins when both are set; a plain one never sees the argument.
    if (found->second.withArgument)
        found->second.withArgument(argument);
    else if (found->second.plain)
        found->second.plain();
}

void clear()
{
    // Both tables go, so handlers must be bound again after this.
    table.clear();
    bindings.clear();
}

}  // namespace elements
