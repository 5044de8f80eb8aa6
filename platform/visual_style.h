// The visual style of the program's windows.
#pragma once

// Asks for the program's visual style: any number but 0 gives every window
// the one style it was drawn for (Qt's Fusion with our own pictures), so that
// it looks the same on every desktop. Gives 1; start-up passes 2 and ignores
// the result.
int VisualStyleCommand0(int style);
