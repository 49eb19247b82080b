#pragma once

#include <QString>

// The service's server bases, compiled in. One override points every one of them (API, login
// address, web base, fruit server, mall host, static files) at a single address, normally the
// local stand-in service:
//   - the environment variable KAVUNO_SERVICE_BASE, e.g. "http://127.0.0.1:8123"
//     (scripts/run starts the stand-in and sets it);
//   - else the first line of the file "service-base" in the app data folder;
//   - setServiceBase() in tests (an empty text returns to the two above).
namespace ServerConfig {

QString apiBase();    // scheme, host and port 27 of the API server
QString loginBase();  // the fixed login address's server (same form)
QString fruitBase();  // the fruit game server, port 8080
QString mallBase();   // the mall host root
// The static host of pictures and notice pages (gift, badge, mount and activity pictures, the
// user agreement): plain HTTP, no trailing slash; the folder paths follow it ("/hix/...").
// The environment variable KAVUNO_STATIC_BASE sets it alone (e.g. a separate picture host);
// else, with the override in force, it is the override's "/static" folder.
QString staticHost();
// The gift pictures' folder on the static host, with its trailing slash.
QString giftImageFolder();

// What every RTMP connection of the client presents (the message connection and the stream's):
// the flash version and the player address on the service's static file host.
QString flashVersion();
QString playerAddress();
// The override in force, or "" when the compiled-in servers are used.
QString serviceBase();
// The service the program talks to, as recorded beside what it keeps on disk from it (the
// catalogues, the login record's addresses): its API base. What was kept for another origin
// is not used with this one.
QString origin();
void setServiceBase(const QString& base);

}  // namespace ServerConfig
