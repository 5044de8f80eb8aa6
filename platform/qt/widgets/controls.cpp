// The standard controls.
#include "platform/qt/widgets/controls.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolButton>
#include <QToolTip>

#include "platform/qt/widgets/images.h"
#include "platform/qt/widgets/next_paint.h"

namespace {

// Windows virtual-key codes, which the program's key handlers compare with.
int virtualKeyCode(const QKeyEvent* event)
{
    const int key = event->key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kEnterKey;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

constexpr int kTabHeaderHeight = 24;

}  // namespace

ComboBox::ComboBox(ElementId id, QWidget* parent) : QComboBox(parent), id_(id)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->installEventFilter(this);
    // Only a choice from the drop-down list counts; Enter is a key press.
    connect(this, &QComboBox::activated, this, [this](int index) {
        setEditText(itemText(index));
        elements::raise(id_, Event::EntryChosen);
    });
}

// The window system delivers keys to the box, which is the focus widget; the
// box hands them to its line edit directly, past any filter there. So every
// key is reported here, before the box acts on it.
void ComboBox::keyPressEvent(QKeyEvent* event)
{
    const int code = virtualKeyCode(event);
    elements::raise(id_, Event::KeyDown, code);
    // Enter has done its work; the box must not also treat it as a choice.
    if (code == kEnterKey) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

// A key sent to the line edit itself takes the same road as one sent to the box.
bool ComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

SuperButton::SuperButton(ElementId id, QWidget* parent) : QPushButton(parent), id_(id)
{
    connect(this, &QPushButton::clicked, this, [this] { elements::raise(id_, Event::Clicked); });
}

void SuperButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        elements::raise(id_, Event::RightClick);
        return;
    }
    QPushButton::mousePressEvent(event);
}

ProgressBar::ProgressBar(const QString& fillImage, QWidget* parent) : QWidget(parent), fillImage_(fillImage) {}

int ProgressBar::filledWidth() const { return (width() - 2) * std::clamp(position_, 0, 100) / 100; }

void ProgressBar::setPosition(int position)
{
    // Every value is kept; only a value that fills another width repaints.
    const int before = filledWidth();
    position_ = position;
    if (filledWidth() != before)
        next_paint::request(this, rect());
}

void ProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().mid().color());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The fill changes only from top to bottom, so its left part is the
    // picture stretched to the filled width.
    const int filled = filledWidth();
    const QSize full(width() - 2, height() - 2);
    if (filled > 0 && !full.isEmpty())
        painter.drawPixmap(QRectF(1, 1, filled, full.height()), images::pixmap(fillImage_, full, devicePixelRatioF()),
                           QRectF(0, 0, filled * devicePixelRatioF(), full.height() * devicePixelRatioF()));
}

Toolbar::Toolbar(ElementId id, std::span<const ToolbarButtonDef> buttons, QWidget* parent) : QWidget(parent)
{
    const int buttonWidth = buttons.empty() ? 0 : 200 / int(buttons.size());
    for (const ToolbarButtonDef& def : buttons) {
        auto* button = new QToolButton(this);
        const int index = int(buttons_.size());
        button->setObjectName(fromText(def.name));
        button->setText(fromText(def.caption));
        button->setToolTip(fromText(def.caption));
        // A pixmap rendered once (on a worker thread, while the engine
        // starts), not an icon that reads its SVG file at the first paint.
        button->setIcon(QIcon(
            images::pixmap(images::toolbarPicture(def.image), images::kToolbarPictureSize, devicePixelRatioF())));
        button->setIconSize(images::kToolbarPictureSize);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setGeometry(index * buttonWidth, 0, buttonWidth, 40);
        connect(button, &QToolButton::clicked, this, [id, index] { elements::raise(id, Event::ButtonClicked, index); });
        buttons_.push_back(button);
    }
}

StatusBar::StatusBar(std::span<const StatusPaneDef> panes, QWidget* parent) : QWidget(parent)
{
    for (const StatusPaneDef& def : panes) {
        panes_.push_back(
            {def.width, def.image < 0 ? QString() : images::statusPanePicture(def.image), fromText(def.text)});
        if (!panes_.back().icon.isEmpty())
            images::prerender(panes_.back().icon, images::kStatusPanePictureSize, devicePixelRatioF());
    }
}

void StatusBar::setPaneText(int pane, const QString& text)
{
    if (pane < 0 || pane >= paneCount() || panes_[std::size_t(pane)].text == text)
        return;
    panes_[std::size_t(pane)].text = text;
    next_paint::request(this, paneRect(pane));
}

QString StatusBar::paneText(int pane) const
{
    return pane < 0 || pane >= paneCount() ? QString() : panes_[std::size_t(pane)].text;
}

void StatusBar::setPaneWidth(int pane, int width)
{
    if (pane < 0 || pane >= paneCount() || panes_[std::size_t(pane)].width == width)
        return;
    panes_[std::size_t(pane)].width = width;
    update();
}

int StatusBar::paneWidth(int pane) const
{
    return pane < 0 || pane >= paneCount() ? 0 : panes_[std::size_t(pane)].width;
}

QRect StatusBar::paneRect(int pane) const
{
    if (pane < 0 || pane >= paneCount())
        return {};
    int left = 0;
    for (int i = 0; i < pane; ++i)
        left += panes_[std::size_t(i)].width;
    return QRect(left, 0, panes_[std::size_t(pane)].width, height());
}

void StatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    for (int i = 0; i < paneCount(); ++i) {
        const QRect box = paneRect(i).adjusted(1, 1, -1, -1);
        if (box.width() <= 0)
            continue;
        painter.setPen(palette().mid().color());
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        QRect textBox = box.adjusted(3, 0, -3, 0);
        const Pane& pane = panes_[std::size_t(i)];
        if (!pane.icon.isEmpty()) {
            painter.drawPixmap(textBox.left(), box.top() + (box.height() - 15) / 2,
                               images::pixmap(pane.icon, images::kStatusPanePictureSize, devicePixelRatioF()));
            textBox.setLeft(textBox.left() + 19);
        }
        painter.setPen(palette().windowText().color());
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(pane.text, Qt::ElideRight, textBox.width()));
    }
}

PictureBox::PictureBox(const QString& image, QWidget* parent) : QWidget(parent), image_(image)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, images::pixmap(image_, size(), devicePixelRatioF()));
}

TabStrip::TabStrip(ElementId id, QWidget* parent) : QWidget(parent), id_(id), tabBar_(new QTabBar(this))
{
    tabBar_->setExpanding(false);
    tabBar_->setUsesScrollButtons(true);
    tabBar_->setElideMode(Qt::ElideNone);
    tabBar_->setDrawBase(true);
    tabBar_->installEventFilter(this);
    connect(tabBar_, &QTabBar::currentChanged, this, [this] {
        if (!quiet_)
            elements::raise(id_, Event::CurrentTabChanged);
    });
}

void TabStrip::setCurrentQuietly(int index)
{
    quiet_ = true;
    tabBar_->setCurrentIndex(index);
    quiet_ = false;
}

bool TabStrip::removeQuietly(int index)
{
    if (tabBar_->count() <= 1 || index < 0 || index >= tabBar_->count())
        return false;
    quiet_ = true;
    tabBar_->removeTab(index);
    quiet_ = false;
    return true;
}

namespace {

// QTabBar reads "&" as the mark of a shortcut letter and shows "&&" as "&".
QString escapedCaption(QString caption) { return caption.replace(u'&', QStringLiteral("&&")); }

}  // namespace

void TabStrip::addQuietly(const QString& caption)
{
    quiet_ = true;
    tabBar_->addTab(escapedCaption(caption));
    quiet_ = false;
}

void TabStrip::setCaption(int index, const QString& caption)
{
    // The bar lays itself out again at every caption set: only a new caption is set.
    if (index >= 0 && index < tabBar_->count() && caption != this->caption(index))
        next_paint::change(tabBar_, [&] { tabBar_->setTabText(index, escapedCaption(caption)); });
}

QString TabStrip::caption(int index) const
{
    return tabBar_->tabText(index).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

void TabStrip::resizeEvent(QResizeEvent*)
{
    tabBar_->setGeometry(0, 0, width(), kTabHeaderHeight);
    tabBar_->lower();
}

void TabStrip::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        elements::raise(id_, Event::DoubleClick);
}

bool TabStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != tabBar_)
        return QWidget::eventFilter(watched, event);
    const auto type = event->type();
    if (type == QEvent::ToolTip) {
        // A tab's tip is a page's title, which the page chose: it shows as the
        // text it is, never as markup that Qt would take it for.
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = tabBar_->tabToolTip(tabBar_->tabAt(help->pos()));
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal), tabBar_);
        return true;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool onHeader = tabBar_->tabAt(mouse->position().toPoint()) >= 0;
    if (mouse->button() == Qt::RightButton) {
        if (onHeader && type == QEvent::MouseButtonPress)
            elements::raise(id_, Event::TabRightClick);
        return true;
    }
    if (mouse->button() != Qt::LeftButton)
        return false;
    // The header hit comes before the double click's own event, so that the
    // double-click handler knows whether a tab header was hit.
    if (onHeader)
        elements::raise(id_, Event::TabHeaderHit);
    if (type == QEvent::MouseButtonDblClick) {
        elements::raise(id_, Event::DoubleClick);
        return true;
    }
    return false;
}

namespace {

// The elements of the controls whose properties are more than their widget's
// place and visibility.
class ComboElement : public Element {
public:
    using Element::Element;
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
    int number(Property property) const override
    {
        return property == Property::ListIndex ? box()->currentIndex() : Element::number(property);
    }
    void setNumber(Property property, int value) override
    {
        if (property == Property::ListIndex)
            box()->setCurrentIndex(value);
        else
            Element::setNumber(property, value);
    }
    QString text(Property property) const override
    {
        return property == Property::Text ? box()->currentText() : QString();
    }
    void setText(Property property, const QString& text) override
    {
        // The same text again would only repaint the box and move its cursor.
        // The program writes the box as pages load, and its repaint waits
        // for the window's next paint as the other displays' do.
        if (property == Property::Text && box()->currentText() != text)
            next_paint::change(box(), [&] { box()->setEditText(text); });
    }
};

class TabStripElement : public Element {
public:
    using Element::Element;
    TabStrip* strip() const { return static_cast<TabStrip*>(widget()); }
    int number(Property property) const override
    {
        return property == Property::CurrentTab ? strip()->tabBar()->currentIndex() : Element::number(property);
    }
    void setNumber(Property property, int value) override
    {
        if (property == Property::CurrentTab)
            strip()->setCurrentQuietly(value);
        else
            Element::setNumber(property, value);
    }
    // Browsers sit in the whole strip, their tops measured from its top edge.
    int clientWidth() const override { return strip()->width(); }
    int clientHeight() const override { return strip()->height(); }
};

class ProgressElement : public Element {
public:
    using Element::Element;
    ProgressBar* bar() const { return static_cast<ProgressBar*>(widget()); }
    int number(Property property) const override
    {
        return property == Property::ProgressPosition ? bar()->position() : Element::number(property);
    }
    void setNumber(Property property, int value) override
    {
        if (property == Property::ProgressPosition)
            bar()->setPosition(value);
        else
            Element::setNumber(property, value);
    }
};

}  // namespace

QWidget* makeControl(const ControlDef& def, QWidget* parent)
{
    switch (def.kind) {
    case ControlKind::ProgressBar: return new ProgressBar(fromText(def.image), parent);
    case ControlKind::Toolbar: return new Toolbar(def.id, def.buttons, parent);
    case ControlKind::StatusBar: return new StatusBar(def.panes, parent);
    case ControlKind::ComboBox: return new ComboBox(def.id, parent);
    case ControlKind::SuperButton: return new SuperButton(def.id, parent);
    case ControlKind::TabStrip: return new TabStrip(def.id, parent);
    case ControlKind::PictureBox: return new PictureBox(fromText(def.image), parent);
    default: return nullptr;
    }
}

std::unique_ptr<Element> makeControlElement(const ControlDef& def, QWidget* widget)
{
    switch (def.kind) {
    case ControlKind::ComboBox: return std::make_unique<ComboElement>(def.id, def.id, widget);
    case ControlKind::TabStrip: return std::make_unique<TabStripElement>(def.id, def.id, widget);
    case ControlKind::ProgressBar: return std::make_unique<ProgressElement>(def.id, def.id, widget);
    default: return std::make_unique<Element>(def.id, def.id, widget);
    }
}
