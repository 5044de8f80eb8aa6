// The program's one persistent web profile.
#include "platform/qt/web_profile.h"

#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

#include "platform/paths.h"

namespace web_profile {

namespace {
QWebEngineProfile* shared = nullptr;
}

QWebEngineProfile* profile()
{
    if (!shared) {
        auto* p = new QWebEngineProfile(QStringLiteral("morvane"));
        p->setPersistentStoragePath(paths::dataFolder() + QStringLiteral("/profile"));
        p->setCachePath(paths::dataFolder() + QStringLiteral("/cache"));
        p->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        shared = p;
    }
    return shared;
}

void shutdown()
{
    delete shared;
    shared = nullptr;
}

void clearBrowsingData()
{
    profile()->cookieStore()->deleteAllCookies();
    profile()->clearHttpCache();
    profile()->clearAllVisitedLinks();
}

}  // namespace web_profile
