// The choice between drawing through OpenGL and drawing in software.
#include <gtest/gtest.h>

#include "platform/qt/web/graphics_path.h"

namespace {

using graphics_path::Display;

TEST(GraphicsPath, SoftwareOnlyWhereTheDisplayOffersNoGpu)
{
    struct Case {
        const char* display;
        Display facts;
        bool software;
    };
    const Case cases[] = {
        {"not X (offscreen, Wayland)", {}, false},
        {"X with DRI3 (Mesa on a GPU)", {.x11 = true, .glx = true, .directRendering = true}, false},
        {"NVIDIA's own GLX, no DRI", {.x11 = true, .glx = true, .vendorGlx = true}, false},
        {"Xvfb or VNC: GLX, no DRI", {.x11 = true, .glx = true}, true},
        {"no GLX at all", {.x11 = true}, true},
        {"LIBGL_ALWAYS_SOFTWARE on a GPU display",
         {.x11 = true, .softwareGlWanted = true, .glx = true, .directRendering = true}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(graphics_path::drawInSoftware(c.facts), c.software) << c.display;
}

}  // namespace
