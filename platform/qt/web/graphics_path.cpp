// See graphics_path.h.
#include "platform/qt/web/graphics_path.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <array>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace graphics_path {

namespace {

Q_LOGGING_CATEGORY(graphicsLog, "morvane.graphics", QtInfoMsg)

bool chosenInEnvironment()
{
    for (const char* name : {"QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RHI_BACKEND"})
        if (qEnvironmentVariableIsSet(name))
            return true;
    return false;
}

// As Mesa reads it: "1", "true" or "yes".
bool softwareGlWanted()
{
    const QByteArray value = qgetenv("LIBGL_ALWAYS_SOFTWARE").trimmed().toLower();
    return value == "1" || value == "true" || value == "yes";
}

// Which of the named extensions the X server has, asked in one round trip.
template <std::size_t N>
std::array<bool, N> serverHas(xcb_connection_t* connection, const std::array<const char*, N>& names)
{
    std::array<xcb_query_extension_cookie_t, N> cookies{};
    for (std::size_t i = 0; i < N; ++i)
        cookies[i] = xcb_query_extension(connection, uint16_t(std::strlen(names[i])), names[i]);
    std::array<bool, N> present{};
    for (std::size_t i = 0; i < N; ++i) {
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookies[i], nullptr);
        present[i] = reply && reply->present;
        std::free(reply);
    }
    return present;
}

Display lookAtDisplay()
{
    Display display;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection =
        x11 && QGuiApplication::platformName() == QLatin1String("xcb") ? x11->connection() : nullptr;
    if (!connection)
        return display;
    display.x11 = true;
    display.softwareGlWanted = softwareGlWanted();
    const auto present = serverHas(connection, std::array{"GLX", "DRI3", "DRI2", "NV-GLX"});
    display.glx = present[0];
    display.directRendering = present[1] || present[2];
    display.vendorGlx = present[3];
    return display;
}

}  // namespace

bool drawInSoftware(const Display& display)
{
    if (!display.x11)
        return false;
    if (display.softwareGlWanted || !display.glx)
        return true;
    return !display.directRendering && !display.vendorGlx;
}

void choose()
{
    if (chosenInEnvironment() || !drawInSoftware(lookAtDisplay()))
        return;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qCDebug(graphicsLog, "pages are drawn in software: this display offers OpenGL only in software");
}

}  // namespace graphics_path
