// How pages and windows are drawn: through OpenGL, or in software where the
// only OpenGL on offer would itself run on the processor.
#pragma once

class QProcessEnvironment;

namespace graphics_path {

// What decides the choice: the display, and the user's environment.
struct Display {
    bool x11 = false;              // an X display, reached through xcb
    bool softwareGlWanted = false; // LIBGL_ALWAYS_SOFTWARE is on
    bool glx = false;              // the server speaks GLX at all
    bool directRendering = false;  // it offers DRI3 or DRI2 to a GPU driver
    bool vendorGlx = false;        // a GPU vendor's own GLX (NVIDIA's)
};

// Whether to draw in software on such a display. Without direct rendering
// and a vendor's GLX, Mesa's OpenGL on an X display is its software
// rasteriser: every shader is compiled for the processor on the main thread
// at first use, which was most of a first start's time, and each frame is
// copied once more. Composited in software, pages show far sooner and cost
// less to draw. Where the display may have a GPU behind it, OpenGL stays.
bool drawInSoftware(const Display& display);

// Looks at the display and makes the choice. Called before the application
// object exists and before any other thread starts, since it may write to the
// environment. A choice made in the environment (QT_QUICK_BACKEND and the
// like, or QT_XCB_GL_INTEGRATION) stands.
void choose();

// Takes out of a program's environment what choose() put in for this one, so
// that programs started from here draw as they would on their own.
void restoreForChild(QProcessEnvironment& environment);

}  // namespace graphics_path
