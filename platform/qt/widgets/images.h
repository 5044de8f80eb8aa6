// Our own pictures: SVG files compiled into the program, rendered once at
// each size they are shown at, some of them ahead on worker threads.
#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringView>

#include "platform/window_definition.h"

class QIcon;

namespace images {
// Our own pictures, by the name that a definition stores.
QString path(QStringView name);
// The names and sizes of the toolbar's and the status panes' pictures.
QString toolbarPicture(int image);
QString statusPanePicture(int image);
inline constexpr QSize kToolbarPictureSize(22, 22);
inline constexpr QSize kStatusPanePictureSize(16, 15);
// The picture rendered at the size, once; later calls give the same pixmap.
QPixmap pixmap(QStringView name, QSize size, qreal pixelRatio = 1);
// Starts rendering the picture at the size on a worker thread, so that the
// first paint that wants it finds it ready.
void prerender(QStringView name, QSize size, qreal pixelRatio = 1);
// Starts rendering every picture that the window's controls show, at the
// size they show it, so that building and first painting the window collect
// them ready.
void prerenderWindow(const WindowDef& window, qreal pixelRatio);
// The program's icon, drawn at each size a desktop asks for.
QIcon programIcon();
// Starts drawing the program's icon on a worker thread, ahead of the first
// window.
void startRenderingProgramIcon();
// Waits for the pictures still being rendered on worker threads. Called
// before the process ends: a worker still drawing then would use what Qt has
// already taken down.
void finishRendering();
}  // namespace images
