// The style every window of the program is drawn in.
#pragma once

namespace program_style {

// Puts the program's style in place, unless it already is. Called before the
// first widget is made, so that no window is built twice over.
void use();

}  // namespace program_style
