#pragma once

#include <QObject>
#include <QPointer>

// Receives the buttons of the alerts a CustomAlertView shows: the alert's tag and the index of
// the button (0 "稍后登录", 1 "现在登录").
class CustomAlertViewDelegate {
 public:
  virtual ~CustomAlertViewDelegate() = default;
  virtual void alertViewClickedButtonAtIndex(int tag, int buttonIndex) = 0;
};

// The login-required alert. The delegate (a QObject that is a CustomAlertViewDelegate) is not
// owned and reads as none once it is gone.
class CustomAlertView {
 public:
  void setAlertDelegate(QObject* delegate) { alertDelegate_ = delegate; }
  QObject* alertDelegate() const { return alertDelegate_; }

  // When the login record's "uid", read as an integer, is below 1 (or absent): shows the alert
  // "提示" / "此功能需要您登录后才能使用" with "稍后登录" and "现在登录", carrying tag, and answers
  // YES. Otherwise shows nothing and answers NO.
  bool showLoginAlertViewWithTag(int tag);

 private:
  QPointer<QObject> alertDelegate_;
};
