// The visual style of the program's windows.
#pragma once

int VisualStyleCommand0(int style);
