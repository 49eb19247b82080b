#pragma once

#include "account/WeakDelegate.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "account/LoginDelegates.h"

class KAVHttpViewController;

// What the live hall does for the account when it loads: logs the stored user in again
// without a screen (the social-account login, action 1040, when the device keeps a social open
// id, else the account login, action 1002, with the stored e-mail and password), asks whether a
// newer version exists (action 1009) and answers the alerts that follow.
//
// The hall owns one and sends its older-path requests through the hall itself: the hall's
// didFinishLoadingData override hands every reply to didFinishLoadingData here (which runs the
// base class's handling too). What only the hall or other subsystems can do comes in through
// the hooks; an unset hook is skipped. Main thread only.
class AutomaticLogin : public QObject {
  Q_OBJECT
 public:
  // Alert tags.
  static constexpr int kRequiredUpdateTag = 201;
  static constexpr int kOfferedUpdateTag = 202;
  static constexpr int kLoginPromptTag = 100;

  explicit AutomaticLogin(KAVHttpViewController* hall);

  // ---- hooks the hall installs ----
  std::function<void()> senderRemote;         // hands the launch push on
  std::function<void()> requestAllTaskState;  // after an update alert
  std::function<void()> checkAndDownloadMount;
  std::function<void()> checkAndDownloadUserBadge;

  // Held weakly when they are QObjects; the hall's creator sets neither.
  void setDelegate(LoginViewControllerDelegate* delegate);
  void setLoginSuccessDelegate(LoginSuccessDelegate* delegate);

  // The hall's load, in order: the automatic login (social when the user default "openId" is
  // a non-empty text, else the account login when "email" and "password" are both stored,
  // else none), the version check, and the mount and badge checks 3.0 s later.
  void startUp();

  void loginWithToken(const QString& regTerm);
  void requestAutomaticLogin();
  void requestCheckNewVersion();

  // The older path's reply (of the automatic logins).
  void didFinishLoadingData(const std::optional<QByteArray>& data);

  // The answer to one of this object's alerts.
  void alertViewClickedButtonAtIndex(int tag, int buttonIndex);
  void exitApp();

  int requestType() const { return requestType_; }
  QString m_updateUrl() const { return updateUrl_; }

  // How the program ends and opens addresses; tests replace them (an empty function restores
  // the real one).
  static void setExitHandler(std::function<void(int status)> handler);
  static void setOpenURLHandler(std::function<bool(const QUrl&)> handler);

 private:
  void loginSucceeded(const QVariantMap& reply, const QVariantMap& stored);
  void versionReply(const QVariantMap& reply);
  void showLoginPrompt(const QString& message);

  QPointer<KAVHttpViewController> hall_;
  int requestType_ = 0;
  QString updateUrl_;
  WeakDelegate<LoginViewControllerDelegate> delegate_;
  WeakDelegate<LoginSuccessDelegate> loginSuccessDelegate_;
};
