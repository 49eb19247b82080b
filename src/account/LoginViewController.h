#pragma once

#include <QPointer>

#include "core/services/OutsideServices.h"
#include "core/screens/PlaceholderScreen.h"

// Told after a successful login.
class LoginViewControllerDelegate {
 public:
  virtual ~LoginViewControllerDelegate() = default;
  virtual void returnViewController() = 0;
};

// Told after a successful QQ login.
class KAVQQLoginViewControllerDelegate {
 public:
  virtual ~KAVQQLoginViewControllerDelegate() = default;
  virtual void returnQQLoginViewController() = 0;
};

// The login screen: a placeholder until the account subsystem is built. It receives the Weibo
// sign-in's response.
class LoginViewController : public PlaceholderScreenOf<KAVHttpViewController>,
                            public WeiboResponseReceiver {
 public:
  explicit LoginViewController(QWidget* parent = nullptr);
  void setIsChooseSVREnabled(bool enabled) { isChooseSVREnabled_ = enabled; }
  bool isChooseSVREnabled() const { return isChooseSVREnabled_; }
  void setDelegate(LoginViewControllerDelegate* delegate) { delegate_ = delegate; }
  LoginViewControllerDelegate* delegate() const { return delegate_; }

 private:
  bool isChooseSVREnabled_ = true;
  LoginViewControllerDelegate* delegate_ = nullptr;
};
