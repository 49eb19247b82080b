#pragma once

#include <QString>

// The log shows requests, replies and the login record; the secrets in them stay out of it.
namespace LogMasking {

// line with the values of secret keys replaced by "***", every other character kept. Secret
// keys: the session id ("sessionId", "session_id", "sid"), and every key ending in "password",
// "passwd", "pwd" or "token" ("newpwd", "access_token", "deviceToken"), in any letter case. Their
// values are found in JSON ("key": "value" or a number, also inside an escaped JSON text), in the
// record's printed form (key = value;), in form bodies and in addresses' query strings
// (key=value&...). An empty value stays as it is.
QString masked(const QString& line);

// Sends every message of the program's log through masked() before it is written; the handler
// in place before (Qt's own unless another was installed) writes it. Once is enough; a second
// call changes nothing.
void install();

}  // namespace LogMasking
