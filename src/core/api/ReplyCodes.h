#pragma once

#include <QVariant>

// The reply codes every action shares, read in one place. Each base screen decides how it tells
// the user (a toast, an alert); which code means what is decided here.
namespace ReplyCodes {

inline constexpr int kOk = 200;
inline constexpr int kSessionExpired = 401;
inline constexpr int kServerError = 501;
inline constexpr int kParameterError = 701;
inline constexpr int kNotLoggedIn = 10254;
inline constexpr int kNotLoggedInOld = 10032;
inline constexpr int kLowBalance = 10062;
inline constexpr int kLowBalanceOld = 10431;

enum class Kind { Ok, NotLoggedIn, SessionExpired, LowBalance, Other };

// The reply's "code" as an integer (a number or its decimal text, Value::int32); -1 when the
// reply is not a dictionary or holds no integer there.
int replyCode(const QVariant& reply);

Kind classify(int code);

inline bool isNotLoggedIn(int code) { return classify(code) == Kind::NotLoggedIn; }
inline bool isLowBalance(int code) { return classify(code) == Kind::LowBalance; }

}  // namespace ReplyCodes
