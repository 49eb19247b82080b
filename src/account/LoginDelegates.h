#pragma once

#include <QVariant>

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

// Told after a successful login, registration or automatic login, with the room state's uid
// and bean balance.
class LoginSuccessDelegate {
 public:
  virtual ~LoginSuccessDelegate() = default;
  virtual void onLoginSuccessWithUidWithAmount(const QVariant& uid, const QVariant& amount) = 0;
};
