// The one persistent web profile that every tab's browser shares.
#pragma once

class QWebEngineProfile;

namespace web_profile {

// Created on first use, kept in paths::dataFolder()/profile.
QWebEngineProfile* profile();
// Deletes cookies, the cache and the visited-link history of the profile.
void clearBrowsingData();

}  // namespace web_profile

namespace web_profile {
// Ends the profile once no page uses it any more, so that it writes its data out.
void shutdown();
}  // namespace web_profile
