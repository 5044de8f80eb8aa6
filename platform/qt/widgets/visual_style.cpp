// The visual style: every window of the program uses Qt's Fusion style.
#include "platform/visual_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include "platform/qt/widgets/images.h"
#include "platform/qt/widgets/program_style.h"

namespace {

// One of our own pictures, rendered at the size it is first shown at.
class PictureIconEngine : public QIconEngine {
public:
    explicit PictureIconEngine(QString name) : name_(std::move(name)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        const QPixmap picture = images::pixmap(name_, size);
        if (mode == QIcon::Normal || mode == QIcon::Active)
            return picture;
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, picture, &option);
    }

    QIconEngine* clone() const override { return new PictureIconEngine(name_); }

private:
    QString name_;
};

// Fusion, with a picture of our own on the menu bar's overflow button: every
// menu bar asks for that picture as it is made, and the standard one has Qt
// load its image plugins and search the desktop's icon theme, on the main
// thread, while the window is being built.
class ProgramStyle : public QProxyStyle {
public:
    ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which == SP_ToolBarHorizontalExtensionButton)
            return QIcon(new PictureIconEngine(QStringLiteral("menu-more")));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

}  // namespace

void program_style::use()
{
    if (!dynamic_cast<ProgramStyle*>(QApplication::style()))
        QApplication::setStyle(new ProgramStyle);
}

int VisualStyleCommand0(int style)
{
    // The style number asks for themed controls; Fusion draws the same on
    // every desktop, so the window looks as designed wherever it runs.
    if (style != 0)
        program_style::use();
    return 1;
}
