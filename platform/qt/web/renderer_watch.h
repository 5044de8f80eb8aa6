// Ends a renderer that a closed page left busy in a script while other pages
// still use it, or that a page keeps busy when it is to load anew. The engine
// runs a page opened by window.open in its opener's process, and a script
// that never returns stalls every page there; ending the process is the only
// way the engine offers to stop it.
#pragma once

class QUrl;
class QWebEnginePage;

namespace renderer_watch {

// Follows the page until it is destroyed; the page loads again when this
// watch has ended its renderer.
void watch(QWebEnginePage* page);
// The program asks the page to load the address.
void loading(QWebEnginePage* page, const QUrl& address);
// Call just before the page is destroyed.
void pageClosing(QWebEnginePage* page);
// Ends the page's renderer when it does not answer in time, as for a closed
// page's; the page then loads what it was last asked to.
void endIfStuck(QWebEnginePage* page);

}  // namespace renderer_watch
