// The standard controls of the program's windows, each with the properties
// and events that the program uses.
#pragma once

#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/qt/widgets/elements.h"

class QToolButton;

// The address box: an editable combo box that reports key presses as
// Windows key codes and the choice of a drop-down entry.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(ElementId id, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ElementId id_;
};

// A push button that also reports right clicks.
class SuperButton : public QPushButton {
    Q_OBJECT
public:
    SuperButton(ElementId id, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    ElementId id_;
};

// A bar that shows a position from 0 to 100 with a stretched fill picture.
class ProgressBar : public QWidget {
    Q_OBJECT
public:
    ProgressBar(const QString& fillImage, QWidget* parent);
    int position() const { return position_; }
    void setPosition(int position);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int filledWidth() const;

    QString fillImage_;
    int position_ = 0;
};

// A row of image buttons that reports the index of the one clicked.
class Toolbar : public QWidget {
    Q_OBJECT
public:
    Toolbar(ElementId id, std::span<const ToolbarButtonDef> buttons, QWidget* parent);
    QToolButton* button(int index) const { return buttons_.at(std::size_t(index)); }
    int buttonCount() const { return int(buttons_.size()); }

private:
    std::vector<QToolButton*> buttons_;
};

// A status bar with panes of settable widths, each with an optional icon and a text.
class StatusBar : public QWidget {
    Q_OBJECT
public:
    StatusBar(std::span<const StatusPaneDef> panes, QWidget* parent);
    int paneCount() const { return int(panes_.size()); }
    void setPaneText(int pane, const QString& text);
    QString paneText(int pane) const;
    void setPaneWidth(int pane, int width);
    int paneWidth(int pane) const;
    QRect paneRect(int pane) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Pane {
        int width;
        QString icon;
        QString text;
    };
    std::vector<Pane> panes_;
};

// A picture scaled into its box.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    PictureBox(const QString& image, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString image_;
};

// A band of tab headers over an area in which the program places browsers
// by pixel position; the strip manages no pages itself.
class TabStrip : public QWidget {
    Q_OBJECT
public:
    TabStrip(ElementId id, QWidget* parent);
    QTabBar* tabBar() const { return tabBar_; }
    // Changes made by the program raise no CurrentTabChanged.
    void setCurrentQuietly(int index);
    bool removeQuietly(int index);
    void addQuietly(const QString& caption);
    // Captions show as they are: an "&" in a title or an address is no shortcut.
    void setCaption(int index, const QString& caption);
    QString caption(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ElementId id_;
    QTabBar* tabBar_;
    bool quiet_ = false;
};

// The widget and the element of a standard control, as the window definitions
// make them: the address box, go button, progress bar, toolbar, status bar,
// picture box and tab strip.
QWidget* makeControl(const ControlDef& def, QWidget* parent);
std::unique_ptr<Element> makeControlElement(const ControlDef& def, QWidget* widget);
