// The menus of the program's windows, and their pop-up at the mouse pointer.
#include "platform/qt/widgets/menus.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <map>

#include "platform/qt/widgets/elements.h"
#include "platform/qt/widgets/frame.h"
#include "platform/windows.h"

namespace {

// One menu item of a window: its action, the submenu it opens if it opens one, and the check mark
// as the program last set it.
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
        // Any nonzero value counts as checked, so setting 5 stores 1. An item becomes checkable
        // only once the program first sets its mark.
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

// An item opens a menu when some item of the same window names it as its menu.
bool opensMenu(const WindowDef& window, ElementId item)
{
    return std::any_of(window.menus.begin(), window.menus.end(),
                       [item](const MenuItemDef& m) { return m.menu == item; });
}

}  // namespace

void buildMenus(const WindowDef& window, Frame* frame)
{
    std::map<ElementId, QMenu*> menus;
    // Items are built in the definition's order. Each looks up its owner in menus by id, so a menu
    // must come before the items in it.
    for (const MenuItemDef& def : window.menus) {
        const QString caption = fromText(def.caption);
        QMenu* owner = def.menu ? menus[def.menu] : nullptr;
        QMenu* opens = nullptr;
        QAction* action = nullptr;
        // A top-level item, or any item that others name as their menu, becomes a QMenu. A
        // top-level menu goes on the menu bar unless it is popup-only, in which case only
        // PopupMenu() shows it.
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
        // Only plain items with a handler are connected; menus and separators run none.
        if (def.click && !opens && caption != QLatin1String("-"))
            QObject::connect(action, &QAction::triggered, frame, [item, click = def.click] { item->click(click); });
    }
}

// The second id names a menu item, and the pop-up is the submenu that item opens. exec() blocks
// until the user picks or dismisses. The first id is not used.
void PopupMenu(ElementId, ElementId menu)
{
    const auto* item = elements::findAs<MenuItemElement>(menu);
    if (item && item->menu())
        item->menu()->exec(QCursor::pos());
}
