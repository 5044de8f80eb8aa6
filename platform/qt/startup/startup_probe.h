// Marks on the way from process start to the first page, printed with their
// CLOCK_MONOTONIC time when the logging rule "morvane.startup.debug=true" is
// set (bench/compare.py sets it). The bare engine view (bench/engine_floor)
// marks the same phases, so that the two timelines line up.
#pragma once

class QWebEnginePage;
class QWidget;

namespace startup_probe {

// Prints the phase once, the first time it is reached; later calls cost a
// flag test.
void mark(const char* phase);
// Marks "exposed" when the window is first on screen.
void watchWindow(QWidget* window);
// Marks "page-started", "page-progress" (the first one) and "page-loaded"
// for the page's first load.
void watchFirstPage(QWebEnginePage* page);

}  // namespace startup_probe
