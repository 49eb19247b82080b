#pragma once

#include "account/WeakDelegate.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "core/services/OutsideServices.h"

// Told the WeChat account's open id and nickname once the WeChat authorisation has been
// exchanged with the service.
class UserLoginToolDelegate {
 public:
  virtual ~UserLoginToolDelegate() = default;
  virtual void thirdPartyLoginSuccsessWithThirdInfoDictLoginType(const QVariantMap& info,
                                                                 const QString& loginType) = 0;
};

// The WeChat login tool: asks the WeChat app for an authorisation code and exchanges it with
// the service for the user's open id (action 2172); the open id is kept as the user default
// "openId" for the next start's automatic login, and the delegate (the login screen that
// started the road) is told. One per process. Main thread only.
class UserLoginTool {
 public:
  static UserLoginTool* sharedUserLoginTool();

  // Held weakly: a delegate that is a QObject and has gone is not told.
  void setDelegate(UserLoginToolDelegate* delegate);
  UserLoginToolDelegate* delegate() const;

  void sendAuthRequest();
  void weiXinLogin() { sendAuthRequest(); }
  // The WeChat app's authorisation answer (the application delegate hands on code 0 only).
  void getWeixinLoginAccessTokenWithCode(const WeChatReply& reply);
  void getWeixinAppIDWithCode(const QString& code);
  void loginRequestWithType() {}

 private:
  UserLoginTool() = default;
  WeakDelegate<UserLoginToolDelegate> delegate_;
};
