#pragma once

#include <QNetworkAccessManager>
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

}  // namespace AppNetwork
