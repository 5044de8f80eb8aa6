// Rendering our own pictures, and the program's icon.
#include "platform/qt/widgets/images.h"

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <future>
#include <vector>

#include "platform/qt/utf8.h"

namespace images {

// Toolbar image 3, for example, is named "toolbar-3" by toolbarPicture() below, and path() turns
// that into ":/images/toolbar-3.svg" in Qt's resource system; status pane pictures follow the same
// rule with "status-".
QString path(QStringView name) { return QStringLiteral(":/images/%1.svg").arg(name); }
QString toolbarPicture(int image) { return QStringLiteral("toolbar-%1").arg(image); }
QString statusPanePicture(int image) { return QStringLiteral("status-%1").arg(image); }

// Each call builds its own image, renderer and painter, which lets the worker threads of
// prerender() and renderProgramIcon() call it. The SVG is stretched to fill the size exactly,
// whatever its own proportions.
QImage render(const QString& name, QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QSvgRenderer renderer(path(name));
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    QPainter painter(&picture);
    renderer.render(&painter);
    return picture;
}

namespace {

// The key holds the pixel ratio as well as the size, so "toolbar-3@22x22*2" and
// "toolbar-3@22x22*1" are separate pixmaps, rendered at 44x44 and 22x22 device pixels.
QString keyOf(QStringView name, QSize size, qreal pixelRatio)
{
    return QStringLiteral("%1@%2x%3*%4").arg(name).arg(size.width()).arg(size.height()).arg(pixelRatio);
}

// Pictures being rendered on worker threads, by key.
QHash<QString, std::shared_future<QImage>>& beingRendered()
{
    // Only the calling thread reads or changes this table; a worker gets its own copies of the
    // name and size through std::async. An entry stays until pixmap() collects it.
    static QHash<QString, std::shared_future<QImage>> pending;
    return pending;
}

}  // namespace

void prerender(QStringView name, QSize size, qreal pixelRatio)
{
    const QString key = keyOf(name, size, pixelRatio);
    // An empty size is never rendered ahead, and a key that is already pending is not started
    // twice. The size is in device pixels: 22x22 at ratio 2 renders 44x44.
    if (!size.isEmpty() && !beingRendered().contains(key))
        beingRendered().insert(key, std::async(std::launch::async, render, name.toString(), size * pixelRatio).share());
}

QPixmap pixmap(QStringView name, QSize size, qreal pixelRatio)
{
    // Rendering an SVG picture costs far more than drawing a pixmap, and the
    // controls draw the same pictures at every paint.
    static QHash<QString, QPixmap> rendered;
    const QString key = keyOf(name, size, pixelRatio);
    auto found = rendered.find(key);
    if (found == rendered.end()) {
        // A prerendered picture is waited for here if its worker has not finished; with none
        // pending, the picture is rendered now on this thread. Either way the pending entry is
        // dropped, because the cache below now holds the result.
        const auto pending = beingRendered().constFind(key);
        QPixmap picture = QPixmap::fromImage(
            pending != beingRendered().cend() ? pending->get() : render(name.toString(), size * pixelRatio));
        beingRendered().remove(key);
        // The image has device pixels; the ratio makes the pixmap draw at the logical size, so
        // 44x44 pixels show as 22x22.
        picture.setDevicePixelRatio(pixelRatio);
        found = rendered.insert(key, picture);
    }
    return *found;
}

void prerenderWindow(const WindowDef& window, qreal pixelRatio)
{
    // Picture boxes show their image at the control's own size; toolbar and status pane pictures
    // use their fixed sizes. A pane with a negative image has no picture.
    for (const ControlDef& def : window.controls) {
        if (def.kind == ControlKind::PictureBox)
            prerender(fromText(def.image), QSize(def.geometry.width, def.geometry.height), pixelRatio);
        for (const ToolbarButtonDef& button : def.buttons)
            prerender(toolbarPicture(button.image), kToolbarPictureSize, pixelRatio);
        for (const StatusPaneDef& pane : def.panes)
            if (pane.image >= 0)
                prerender(statusPanePicture(pane.image), kStatusPanePictureSize, pixelRatio);
    }
}

namespace {

// The icon's sizes are rendered on a worker thread while the application
// starts, and collected when the first window wants them.
std::vector<QImage> renderProgramIcon()
{
    std::vector<QImage> images;
    // Every size is rendered from the same SVG, so the icon has a sharp pixmap for each of these
    // sizes rather than one scaled.
    for (int size : {16, 24, 32, 48, 64, 72, 96, 128})
        images.push_back(render(QStringLiteral("morvane"), QSize(size, size)));
    return images;
}

std::future<std::vector<QImage>>& programIconImages()
{
    // Valid from startRenderingProgramIcon() until programIcon() takes the images with get(),
    // which leaves it invalid.
    static std::future<std::vector<QImage>> images;
    return images;
}

}  // namespace

void startRenderingProgramIcon()
{
    // A valid future means a render has started and not yet been collected, so a second call
    // starts no second worker.
    if (!programIconImages().valid())
        programIconImages() = std::async(std::launch::async, renderProgramIcon);
}

void finishRendering()
{
    // wait() leaves the result in the future for programIcon(); get() would take it.
    if (programIconImages().valid())
        programIconImages().wait();
    for (const std::shared_future<QImage>& pending : std::as_const(beingRendered()))
        pending.wait();
}

QIcon programIcon()
{
    // Built on the first call only. If the render was never started it starts here, and get() then
    // blocks until the worker is done.
    static const QIcon icon = [] {
        startRenderingProgramIcon();
        QIcon made;
        for (const QImage& image : programIconImages().get())
            made.addPixmap(QPixmap::fromImage(image));
        return made;
    }();
    return icon;
}

}  // namespace images
