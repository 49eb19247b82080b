#pragma once

#include <QString>
#include <QUrl>

namespace platform {
class WebView;
}

// The service pages' user query and the link words pages use to make the program act.
// Main thread only (reads the login record).
namespace WebPageLinks {

// The query that tells a page who is looking: "userId" (the record's uid, -1 without one),
// "sessionId" (only when `withSession`), "roomId" (empty), "fromType" (the client type) and "v"
// (the short version), values percent-encoded.
QString userQuery(bool withSession);
// Whether the address is on one of the service's own hosts (the only ones given the session):
// the configured servers and the mall base of the record's "wxUrl".
bool isServiceHost(const QUrl& url);
// The page address with the user query appended ("?" or "&" as the address needs).
QString pageAddress(const QString& webUrl);
// The mall page address: mall base ("wxUrl" of the record unless blank, else the mall host),
// the page path of `type` (0 VIP, 1 mounts) and the user query. Empty for another type.
QString mallAddress(int type);

// The last path component of a requested address, percent escapes decoded (the query does not
// count), and the one before it.
QString lastComponent(const QUrl& url);
QString componentBeforeLast(const QUrl& url);

// Shows our own short message in place of a page that did not load (never the web engine's own
// error page), as a local page of escaped text.
void showLoadFailure(platform::WebView* view, const QString& message);

inline constexpr char kOnRecharge[] = "onRecharge";
inline constexpr char kOnLogin[] = "onLogin";
inline constexpr char kOnEnterRoom[] = "onEnterRoom";

}  // namespace WebPageLinks
