// The tree box service and its control on a Qt tree view.
#include "platform/tree_box.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>

#include "platform/qt/widgets/images.h"
#include "platform/qt/widgets/tree_box.h"

// pictures_ is indexed by the image numbers that add() stores: image 2 shows pictures_[2].
TreeModel::TreeModel(std::vector<QPixmap> pictures, QObject* parent)
    : QAbstractItemModel(parent), pictures_(std::move(pictures))
{
}

void TreeModel::clear()
{
    // Swapping with an empty vector frees the items' storage as well as emptying it. shown_
    // returns to 0 with the items, so a publish that is still queued finds nothing new.
    beginResetModel();
    std::vector<Item>().swap(items_);
    topLevel_.clear();
    shown_ = 0;
    endResetModel();
}

int TreeModel::add(int parent, std::string_view text, int image, int selectedImage)
{
    // Items are numbered in the order they are added, starting at 0, and are never renumbered. An
    // unknown parent, such as -1 or a number past the end, makes a top-level item.
    const int number = count();
    if (!item(parent))
        parent = -1;
    // A function rather than a reference, since push_back on items_ may move the parent's children
    // vector.
    const auto siblings = [&]() -> std::vector<int>& {
        return parent >= 0 ? items_[std::size_t(parent)].children : topLevel_;
    };
    // Top-level items are level 1, so a child of a level-2 item is level 3.
    const int level = parent >= 0 ? items_[std::size_t(parent)].level + 1 : 1;
    const int row = int(siblings().size());
    items_.push_back({std::string(text), parent, row, level, image, selectedImage, false, {}});
    siblings().push_back(number);  // after the push: the parent may have moved
    // A new item stays hidden from the view until publish(). Only one publish is queued per batch,
    // so many adds in a row cost a single model reset.
    if (!publishPending_) {
        publishPending_ = true;
        QMetaObject::invokeMethod(this, &TreeModel::publish, Qt::QueuedConnection);
    }
    return number;
}

const TreeModel::Item* TreeModel::item(int number) const
{
    return number >= 0 && number < count() ? &items_[std::size_t(number)] : nullptr;
}

void TreeModel::publish()
{
    publishPending_ = false;
    // With nothing added since the last publish there is no reset, and the view keeps its state as
    // it is.
    if (shown_ == count())
        return;
    // The view saves its selection before the reset clears it.
    emit aboutToPublish();
    beginResetModel();
    shown_ = count();
    endResetModel();
    emit published();
}

QModelIndex TreeModel::indexOf(int number) const
{
    const Item* found = item(number);
    // An item added since the last publish has no index yet, because its number is not below
    // shown_.
    return found && number < shown_ ? createIndex(found->row, 0, quintptr(number)) : QModelIndex();
}

void TreeModel::setExpanded(int number, bool expanded)
{
    // Setting the state an item already has does nothing. Only the picture depends on it, so only
    // DecorationRole is reported, and only for a published item.
    if (!item(number) || items_[std::size_t(number)].expanded == expanded)
        return;
    items_[std::size_t(number)].expanded = expanded;
    const QModelIndex index = indexOf(number);
    if (index.isValid())
        emit dataChanged(index, index, {Qt::DecorationRole});
}

int TreeModel::shownImage(int number) const
{
    const Item* shown = item(number);
    if (!shown)
        return -1;
    // A collapsed item with children shows image; an expanded item, or one with no children, shows
    // selectedImage. For example, with image 0, selectedImage 1 and one child, an item shows 0
    // closed and 1 open, while a leaf always shows 1.
    return !shown->children.empty() && !shown->expanded ? shown->image : shown->selectedImage;
}

const std::vector<int>& TreeModel::childrenOf(const QModelIndex& parent) const
{
    // A shared empty list for an index that names no item, so that a reference can always be
    // returned.
    static const std::vector<int> none;
    if (!parent.isValid())
        return topLevel_;
    const Item* found = item(numberOf(parent));
    return found ? found->children : none;
}

int TreeModel::shownCount(const std::vector<int>& children) const
{
    if (shown_ == count())
        return int(children.size());
    // add() appends children in ascending number order, so the published ones form a prefix. With
    // children {2, 5, 9} and shown_ 6, lower_bound stops at 9, position 2, so two rows show.
    return int(std::lower_bound(children.begin(), children.end(), shown_) - children.begin());
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const std::vector<int>& children = childrenOf(parent);
    if (column != 0 || row < 0 || row >= shownCount(children))
        return {};
    // The item's number travels in the index's internal id.
    return createIndex(row, 0, quintptr(children[std::size_t(row)]));
}

QModelIndex TreeModel::parent(const QModelIndex& child) const
{
    const Item* found = item(numberOf(child));
    // A top-level item's parent is -1, which indexOf() turns into the invalid root index.
    return found ? indexOf(found->parent) : QModelIndex();
}

int TreeModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children.
    return parent.column() > 0 ? 0 : shownCount(childrenOf(parent));
}

int TreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TreeModel::data(const QModelIndex& index, int role) const
{
    const Item* found = item(numberOf(index));
    if (!found)
        return {};
    if (role == Qt::DisplayRole)
        return fromText(found->text);
    if (role == Qt::DecorationRole) {
        const int image = shownImage(numberOf(index));
        // An image number outside the picture list shows no picture.
        if (image >= 0 && image < int(pictures_.size()))
            return pictures_[std::size_t(image)];
    }
    return {};
}

TreeBox::TreeBox(ElementId id, std::vector<QPixmap> pictures, QWidget* parent)
    : QTreeView(parent), id_(id), model_(new TreeModel(std::move(pictures), this))
{
    setModel(model_);
    header()->hide();
    setUniformRowHeights(true);
    // This matches the 16x15 size at which makeTreeBox renders the pictures.
    setIconSize(QSize(16, 15));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewport()->setCursor(Qt::PointingHandCursor);
    // Selection changes made while quiet_ is set, inside restoreAfterPublish(), do not reach the
    // program.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!quiet_)
            elements::raise(id_, Event::SelectionChanged, selectedItem());
    });
    // Expanding and collapsing in the view are stored in the model, because a reset makes the view
    // forget them.
    connect(this, &QTreeView::expanded, this,
            [this](const QModelIndex& index) { model_->setExpanded(TreeModel::numberOf(index), true); });
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex& index) { model_->setExpanded(TreeModel::numberOf(index), false); });
    // The selected item's number is kept across each reset for restoreAfterPublish(); -1 when
    // nothing is selected.
    connect(model_, &TreeModel::aboutToPublish, this, [this] { keptSelection_ = selectedItem(); });
    connect(model_, &TreeModel::published, this, &TreeBox::restoreAfterPublish);
}

int TreeBox::selectedItem() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : TreeModel::numberOf(selected.first());
}

// Emptying the tree takes the selection with it; the program hears of that as
// of any other change of the selection.
void TreeBox::clear()
{
    // The selection is read before the model is emptied, because emptying it takes the selection
    // away.
    const bool hadSelection = selectedItem() >= 0;
    model_->clear();
    if (hadSelection)
        elements::raise(id_, Event::SelectionChanged, -1);
}

void TreeBox::expandItem(int number)
{
    // Publishing first gives an item added since the last publish an index; without one, expand()
    // would have nothing to open.
    model_->publish();
    model_->setExpanded(number, true);
    expand(model_->indexOf(number));
}

// A model reset forgets what was expanded and selected; both are put back
// quietly, since for the user nothing changed.
void TreeBox::restoreAfterPublish()
{
    quiet_ = true;
    // Every item's stored state is walked, numbers 0 to count()-1, and each expanded item is
    // opened again in the view.
    for (int number = 0; number < model_->count(); ++number)
        if (model_->item(number)->expanded)
            expand(model_->indexOf(number));
    if (keptSelection_ >= 0)
        selectionModel()->setCurrentIndex(model_->indexOf(keptSelection_), QItemSelectionModel::ClearAndSelect);
    keptSelection_ = -1;
    quiet_ = false;
}

// A text cut short at the tree's edge shows whole in a tip while the pointer
// rests on it: a long name can be read at any width of the window. The name
// is shown as the text it is, never taken for markup.
bool TreeBox::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTreeView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QRect shown = visualRect(index).intersected(viewport()->rect());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The tip shows only when the width the delegate asks for is greater than the visible part of
    // the row. Passing that part as the tip's rectangle hides the tip once the pointer leaves it.
    if (index.isValid() && itemDelegateForIndex(index)->sizeHint(option, index).width() > shown.width())
        QToolTip::showText(help->globalPos(),
                           Qt::convertFromPlainText(index.data(Qt::DisplayRole).toString(), Qt::WhiteSpaceNormal),
                           viewport(), shown);
    else
        QToolTip::hideText();
    // The event counts as handled even when no tip shows, so the view's default tooltip never
    // appears.
    return true;
}

// A right click acts on the item under the pointer: it selects that item
// first (the program hears of the new selection before the click), and a
// right click on no item is no click on an item at all.
void TreeBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        QTreeView::mousePressEvent(event);
        return;
    }
    // A right press is accepted whether or not it hits an item, so it never reaches the view's own
    // press handling.
    event->accept();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // ItemRightClick is raised after the selection change, which the program has already heard of
    // through selectionChanged unless quiet_ is set.
    elements::raise(id_, Event::ItemRightClick);
}

void TreeBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Double clicks of other buttons are swallowed. A left double click first goes to the view,
    // which may open or close the item, and is then raised.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
    elements::raise(id_, Event::DoubleClick);
}

namespace {

class TreeBoxElement : public Element {
public:
    using Element::Element;
    int number(Property property) const override
    {
        const auto* box = qobject_cast<TreeBox*>(widget());
        // A box that is gone reads as no selection, -1; every other property goes to Element.
        if (property == Property::SelectedItem)
            return box ? box->selectedItem() : -1;
        return Element::number(property);
    }
};

TreeBox* treeBox(ElementId tree) { return elements::widgetAs<TreeBox>(tree, "tree box"); }

}  // namespace

void ClearTree(ElementId tree)
{
    if (TreeBox* box = treeBox(tree))
        box->clear();
}

int AddTreeItem(ElementId tree, int parent, std::string_view text, int image, int selectedImage)
{
    TreeBox* box = treeBox(tree);
    // The new item's number, or -1 when there is no such tree box.
    return box ? box->items()->add(parent, text, image, selectedImage) : -1;
}

int TreeItemCount(ElementId tree)
{
    const TreeBox* box = treeBox(tree);
    return box ? box->items()->count() : 0;
}

std::string TreeItemText(ElementId tree, int item)
{
    const TreeBox* box = treeBox(tree);
    const TreeModel::Item* found = box ? box->items()->item(item) : nullptr;
    return found ? found->text : std::string();
}

int TreeItemLevel(ElementId tree, int item)
{
    const TreeBox* box = treeBox(tree);
    const TreeModel::Item* found = box ? box->items()->item(item) : nullptr;
    // Level 0 means there is no such tree or item, since real items start at 1.
    return found ? found->level : 0;
}

// Once the top-level items are in: the numbered item opens.
void TreeBoxMethod12(ElementId tree, int value)
{
    if (TreeBox* box = treeBox(tree))
        box->expandItem(value);
}

// Once the tree is complete: it shows at once, from its top.
void TreeBoxMethod223(ElementId tree)
{
    if (TreeBox* box = treeBox(tree)) {
        // The publish comes first, so that scrolling to the top sees every item added so far.
        box->items()->publish();
        box->scrollToTop();
    }
}

QWidget* makeTreeBox(const ControlDef& def, QWidget* parent)
{
    std::vector<QPixmap> pictures;
    for (std::string_view name : def.imageList)
        pictures.push_back(images::pixmap(fromText(name), QSize(16, 15)));
    return new TreeBox(def.id, std::move(pictures), parent);
}

std::unique_ptr<Element> makeTreeBoxElement(const ControlDef& def, QWidget* widget)
{
    return std::make_unique<TreeBoxElement>(def.id, def.id, widget);
}
