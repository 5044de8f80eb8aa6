// The Song-style font that the windows ask for as "宋体", shared by every
// program of ours, the stand-ins included.
#pragma once

namespace song_font {

// Maps "宋体" to the installed fonts and makes it, at 12 pixels, the
// application's font. Call once the application object exists and before the
// first window is made.
void use();

}  // namespace song_font
