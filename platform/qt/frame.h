// A top-level window: a menu bar over a client area in which the controls sit
// at their pixel positions.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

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
