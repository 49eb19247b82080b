#pragma once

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

 private:
  RegisterViewControllerDelegate* delegate_ = nullptr;
};
