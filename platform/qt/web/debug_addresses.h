// The engine's own debug addresses that crash, hang or end the browser on
// purpose. The engine acts on them before a page is asked, and some run in
// the program's own process, so no tab may ever be sent to one.
#pragma once

class QUrl;

namespace debug_addresses {

// Whether the address is one of them, as the engine would read it: any case,
// chrome: or about:, with or without slashes, a path, a query or a fragment,
// percent-encoded, and behind view-source:.
bool isDebugAddress(const QUrl& address);

}  // namespace debug_addresses
