#pragma once

#include "core/screens/KAVHttpViewController.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Gives a phone-login password to a QQ or WeChat user who has just bound a phone number
// (action 2176). On success the social open id is dropped, so the next start logs in with the
// bound number and this password, which are written to the login record; then the whole
// binding flow closes.
class SetPasswordController : public KAVHttpViewController {
  Q_OBJECT
 public:
  explicit SetPasswordController(QWidget* parent = nullptr);

  // The number just bound (the account of the next automatic login).
  void setPhoneNumber(const QString& number) { phoneNumber_ = number; }

  void clickAction();
  bool isInputCorreted();
  void leftButtonItemClicked() override;

  QLineEdit* passwordTextField() const { return passwordTextField_; }
  QLineEdit* confirmPasswordTextField() const { return confirmPasswordTextField_; }
  QPushButton* confirmButton() const { return confirmButton_; }

 protected:
  void viewDidLoad() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString phoneNumber_;
  QLineEdit* passwordTextField_ = nullptr;
  QLineEdit* confirmPasswordTextField_ = nullptr;
  QLabel* passwordImageView_ = nullptr;
  QLabel* confirmPasswordImageView_ = nullptr;
  QPushButton* confirmButton_ = nullptr;
};
