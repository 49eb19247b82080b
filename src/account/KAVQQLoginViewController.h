#pragma once

#include "account/WeakDelegate.h"

#include <QVariantMap>

#include "account/LoginDelegates.h"
#include "core/screens/KAVHttpViewController.h"
#include "core/services/OutsideServices.h"

// The QQ login screen: blank behind the QQ authorisation it starts as soon as it loads. On
// success it reads the QQ nickname and sends the social-account login (action 1040, type "1");
// the reply runs the QQ variant of the login completion sequence. Opened presented in its own
// navigation controller with floatQQtype 1.
class KAVQQLoginViewController : public KAVHttpViewController, public QQAuthReceiver {
  Q_OBJECT
 public:
  // The program's QQ app id.
  static constexpr const char* kQQAppId = "101847362";

  explicit KAVQQLoginViewController(QWidget* parent = nullptr);

  void setFloatQQtype(int type) { floatQQtype_ = type; }
  int floatQQtype() const { return floatQQtype_; }
  void setCurZoneId(int zone) { curZoneId_ = zone; }
  int curZoneId() const { return curZoneId_; }
  int orgZoneId() const { return orgZoneId_; }
  void setType_sessionId(int type) { type_sessionId_ = type; }
  // Held weakly when they are QObjects.
  void setDelegate(KAVQQLoginViewControllerDelegate* delegate);
  void setLoginSuccessDelegate(LoginSuccessDelegate* delegate);
  QVariantMap dictThirdPartyLoginInfo() const { return dictThirdPartyLoginInfo_; }
  int requestAcid() const { return requestAcid_; }

  // The 22 permissions asked for, in order.
  static QStringList permissions();

  void qqLogin();
  void loginWithToken(const QString& regTerm);
  static std::optional<QString> decodeUnicode(const QString& text);

  // ---- QQ library answers ----
  void tencentDidLogin(const QString& accessToken, const QString& openId,
                       const QDateTime& expirationDate) override;
  void tencentDidNotLogin(bool cancelled) override;
  void tencentDidNotNetWork() override;
  void getUserInfoResponse(int retCode, const QVariantMap& json) override;

  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  void didFailWithError(const QString& error) override;

 protected:
  void viewDidLoad() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void leave();
  void completion(const QVariantMap& reply);

  int floatQQtype_ = 0;
  int curZoneId_ = 0;
  int orgZoneId_ = 1;
  int type_sessionId_ = 0;
  int requestAcid_ = 0;
  WeakDelegate<KAVQQLoginViewControllerDelegate> delegate_;
  WeakDelegate<LoginSuccessDelegate> loginSuccessDelegate_;
  QVariantMap dictThirdPartyLoginInfo_;
};
