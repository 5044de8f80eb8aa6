// The engine's debug addresses that the browser never loads.
#include "platform/qt/web/debug_addresses.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// The engine's hosts that crash, hang or kill a process of the browser (its
// own, the GPU thread inside it, or the page's) or end the browser.
constexpr const char* kDebugHosts[] = {
    "crash",
    "kill",
    "hang",
    "shorthang",
    "gpucrash",
    "gpuhang",
    "gpuclean",
    "memory-exhaust",
    "inducebrowsercrashforrealz",
    "crashdump",
    "quit",
    "restart",
    "badcastcrash",
    "checkcrash",
    "uithreadhang",
    "delayeduithreadhang",
};

}  // namespace

bool debug_addresses::isDebugAddress(const QUrl& address)
{
    // The engine drops tabs and line breaks from an address and reads
    // percent-encoded letters in a host as the letters.
    static const QRegularExpression ignored(QStringLiteral("[\\t\\r\\n]"));
    QString text = QUrl::fromPercentEncoding(address.toString(QUrl::FullyEncoded).toUtf8()).toLower();
    text.remove(ignored);
    while (text.startsWith(QLatin1String("view-source:")))
        text.remove(0, int(qstrlen("view-source:")));
    if (text.startsWith(QLatin1String("chrome:")))
        text.remove(0, int(qstrlen("chrome:")));
    else if (text.startsWith(QLatin1String("about:")))
        text.remove(0, int(qstrlen("about:")));
    else
        return false;
    static const QRegularExpression host(QStringLiteral("^[/\\\\]*([^/\\\\?#]*)"));
    const QString name = host.match(text).captured(1);
    for (const char* debugHost : kDebugHosts)
        if (name == QLatin1String(debugHost))
            return true;
    return false;
}
