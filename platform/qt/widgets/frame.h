// A top-level window: a menu bar over a client area in which the controls sit
// at their pixel positions; and its element, which the program reads and writes.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "platform/qt/widgets/elements.h"

class QMenuBar;

// Qt names a window that has no title after the program, and the desktop shows
// that name. A window whose title is empty gets an empty name on the desktop
// whenever it shows or its title changes.
void keepEmptyNameEmpty(QWidget* window);

class ClientArea : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // The widget keeps to the bottom edge of the area, whatever its size.
    void keepToBottom(QWidget* widget);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<QWidget*> bottomWidgets_;
};

class Frame : public QWidget {
    Q_OBJECT
public:
    explicit Frame(QWidget* parent = nullptr);

    QMenuBar* menuBar() const { return menuBar_; }
    ClientArea* clientArea() const { return clientArea_; }
    // Sizes of the whole window, frame included. A window manager puts its
    // frame round a window only once it shows, so the size asked for is kept
    // until the frame is known and then applied again.
    QSize outerSize() const;
    void setOuterSize(QSize size);
    // Keeps the window at its outer size: the user cannot change it, and the
    // lock follows the fit to the frame, so that the frame does not add to it.
    void lockSize();

    std::function<void()> onResized;
    std::function<void()> onClosed;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void placeChildren();
    void fitOuterSize();

    QMenuBar* menuBar_;
    ClientArea* clientArea_;
    std::optional<QSize> wantedOuterSize_;
    bool sizeLocked_ = false;
};

// A window's element: its frame's place, size, caption and visibility as the
// program reads and writes them.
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

    int number(Property property) const override;
    void setNumber(Property property, int value) override;
    QString text(Property property) const override;
    void setText(Property property, const QString& text) override;
    int clientWidth() const override;
    int clientHeight() const override;

private:
    // A dialog's frame is a child of its owner's and may go with it.
    QPointer<Frame> frame_;
    int property18_ = 0;
};
