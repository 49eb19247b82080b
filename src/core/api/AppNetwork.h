#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>
#include <functional>

// The network facilities the request layer shares.
namespace AppNetwork {

// Whether the network is reachable, as the application answers it before every request of the
// older transport. The application delegate installs its own answer; until then the platform's
// reachability of the probe host answers.
bool hasNetwork();
void setHasNetworkProvider(std::function<bool()> provider);

// The one HTTP access manager of the main thread.
QNetworkAccessManager& manager();

// The request time-out of the platform's URL loading (no request sets one of its own).
inline constexpr int kDefaultTimeoutMs = 60000;

// The longest reply the request layer takes in (the longest lists, 10,000 rows a list, run to
// about 22 MB): a peer that sends more, or never stops, must not fill the memory.
inline constexpr qint64 kLongestReplyBytes = 64 * 1024 * 1024;
// Aborts reply once more than kLongestReplyBytes of it have come; replyTooLong then says so.
void limitReplyLength(QNetworkReply* reply);
bool replyTooLong(const QNetworkReply* reply);
// What a request that was cut off this way reports.
QString replyTooLongText();

}  // namespace AppNetwork
