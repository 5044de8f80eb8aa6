// The tree box control: a tree view over a model that numbers its items in
// the order in which they were added.
#pragma once

#include <QAbstractItemModel>
#include <QPixmap>
#include <QTreeView>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/widgets/elements.h"

// The items of one tree box. Items added are held at once but shown in one
// step (publish) shortly after, so that filling a large tree costs one model
// reset instead of one view update per item.
class TreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    struct Item {
        std::string text;
        int parent;  // -1 for a top-level item
        int row;     // position among its parent's children
        int level;   // 1 for a top-level item
        int image;
        int selectedImage;
        bool expanded = false;
        std::vector<int> children;  // item numbers, ascending
    };

    TreeModel(std::vector<QPixmap> pictures, QObject* parent);

    void clear();
    int add(int parent, std::string_view text, int image, int selectedImage);
    int count() const { return int(items_.size()); }
    // Null for a number that names no item.
    const Item* item(int number) const;
    // Shows the items added since the last time; called by itself soon after an add.
    void publish();

    QModelIndex indexOf(int number) const;
    static int numberOf(const QModelIndex& index) { return index.isValid() ? int(index.internalId()) : -1; }
    void setExpanded(int number, bool expanded);
    // The picture an item shows: its first while it is collapsed, its second
    // while it is expanded or has no children (a page, an empty folder).
    int shownImage(int number) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

signals:
    void aboutToPublish();
    void published();

private:
    const std::vector<int>& childrenOf(const QModelIndex& parent) const;
    // How many of the children are shown already.
    int shownCount(const std::vector<int>& children) const;

    std::vector<Item> items_;
    std::vector<int> topLevel_;
    int shown_ = 0;  // items numbered below it are shown
    bool publishPending_ = false;
    std::vector<QPixmap> pictures_;
};

class TreeBox : public QTreeView {
    Q_OBJECT
public:
    TreeBox(ElementId id, std::vector<QPixmap> pictures, QWidget* parent);

    TreeModel* items() const { return model_; }
    // The selected item's number, -1 while none is selected.
    int selectedItem() const;
    void clear();
    // Expands the item and shows it.
    void expandItem(int number);

protected:
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void restoreAfterPublish();

    ElementId id_;
    TreeModel* model_;
    int keptSelection_ = -1;
    bool quiet_ = false;  // set while the view's own state is restored
};

// The control's widget and its element, as the window definitions make them.
QWidget* makeTreeBox(const ControlDef& def, QWidget* parent);
std::unique_ptr<Element> makeTreeBoxElement(const ControlDef& def, QWidget* widget);
