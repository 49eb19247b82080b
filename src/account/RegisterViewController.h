#pragma once

#include <QPointer>

#include "account/LoginDelegates.h"
#include "core/screens/PlaceholderScreen.h"

// Told after a successful registration.
class RegisterViewControllerDelegate {
 public:
  virtual ~RegisterViewControllerDelegate() = default;
  virtual void returnRegisterViewController() = 0;
};

// The registration screen: a placeholder until the account subsystem is built.
class RegisterViewController : public PlaceholderScreenOf<KAVHttpViewController> {
 public:
  explicit RegisterViewController(QWidget* parent = nullptr);
  void setDelegate(RegisterViewControllerDelegate* delegate) { delegate_ = delegate; }
  RegisterViewControllerDelegate* delegate() const { return delegate_; }
  void setIsChooseSVREnabled(bool enabled) { isChooseSVREnabled_ = enabled; }
  bool isChooseSVREnabled() const { return isChooseSVREnabled_; }
  void setLoginSuccessDelegate(LoginSuccessDelegate* delegate) { loginSuccessDelegate_ = delegate; }
  void setRegisterId(int id) { registerId_ = id; }
  int registerId() const { return registerId_; }

 private:
  RegisterViewControllerDelegate* delegate_ = nullptr;
  bool isChooseSVREnabled_ = true;
  LoginSuccessDelegate* loginSuccessDelegate_ = nullptr;
  int registerId_ = 0;
};
