// See graphics_path.h.
#include "platform/qt/web/graphics_path.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QProcessEnvironment>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QString>
#include <array>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace graphics_path {

namespace {

Q_LOGGING_CATEGORY(graphicsLog, "morvane.graphics", QtInfoMsg)

constexpr char kGlIntegration[] = "QT_XCB_GL_INTEGRATION";

// Whether this program told Qt to load no OpenGL; set before any other
// thread runs.
bool openGlLeftOut = false;
QtMessageHandler passMessageOn = nullptr;

bool chosenInEnvironment()
{
    for (const char* name : {"QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RHI_BACKEND"})
        if (qEnvironmentVariableIsSet(name))
            return true;
    return false;
}

// Whether Qt will reach the display through xcb, judged before it starts.
// Where it might choose Wayland instead, this says no, and the engine keeps
// its default.
bool xcbPlatformAhead()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return platform == "xcb" || platform.startsWith("xcb:");
    return qEnvironmentVariableIsSet("DISPLAY") && qgetenv("XDG_SESSION_TYPE") != "wayland" &&
           !qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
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

// Asked over a connection of our own, since Qt has none yet: the display in
// DISPLAY, which is the one Qt opens as well.
Display lookAtDisplay()
{
    Display display;
    if (!xcbPlatformAhead())
        return display;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(connection)) {
        display.x11 = true;
        display.softwareGlWanted = softwareGlWanted();
        const auto present = serverHas(connection, std::array{"GLX", "DRI3", "DRI2", "NV-GLX"});
        display.glx = present[0];
        display.directRendering = present[1] || present[2];
        display.vendorGlx = present[3];
    }
    xcb_disconnect(connection);
    return display;
}

// Without OpenGL, Qt says once that it made no OpenGL context and the engine
// that it found no OpenGL to draw with. Both are what was asked for and ask
// nothing of the user, so they stay off the terminal.
void leaveOutOpenGlNotices(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg &&
        (message.startsWith(QLatin1String("QXcbIntegration: Cannot create platform OpenGL context")) ||
         message.trimmed() == QLatin1String("No suitable graphics backend found")))
        return;
    passMessageOn(type, context, message);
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
    // Drawn in software, nothing draws through OpenGL, yet the engine makes an
    // OpenGL context at start for pages to share. Here that context is Mesa's
    // rasteriser, loaded and set up on the main thread: a quarter of a start.
    // Qt loads no OpenGL at all instead, unless the user said which to load.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    if (!qEnvironmentVariableIsSet(kGlIntegration)) {
        qputenv(kGlIntegration, "none");
        openGlLeftOut = true;
        passMessageOn = qInstallMessageHandler(leaveOutOpenGlNotices);
    }
    qCDebug(graphicsLog, "pages are drawn in software: this display offers OpenGL only in software");
}

void restoreForChild(QProcessEnvironment& environment)
{
    if (openGlLeftOut)
        environment.remove(QString::fromLatin1(kGlIntegration));
}

}  // namespace graphics_path
