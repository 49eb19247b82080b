#pragma once

#include <QPushButton>

#include "platform/Scheduler.h"

// A send-code button: a tap with a valid phone number asks the service to send an SMS code to
// it (action 2170) and disables the button for a 60-second countdown ("重新发送(%d)"); afterwards
// it reads "重新发送". The countdown belongs to the button and ends with it.
class MyCountDownButton : public QPushButton {
  Q_OBJECT
 public:
  static constexpr int kSeconds = 60;

  explicit MyCountDownButton(QWidget* parent = nullptr);
  ~MyCountDownButton() override;

  QString phoneNumber() const { return phoneNumber_; }
  void setPhoneNumber(const QString& number) { phoneNumber_ = number; }
  int second() const { return second_; }
  bool isCounting() const { return timer_ != 0; }
  // The title shown now (the disabled title while counting).
  QString currentTitle() const { return isEnabled() ? normalTitle_ : disabledTitle_; }

  void clickAction();
  bool isValidatePhoneNumber() const;
  void sendVerificationCode();
  void startTimer();
  void countDown();
  void stopTimer();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString phoneNumber_;
  int second_ = kSeconds;
  platform::TimerId timer_ = 0;
  QString normalTitle_;
  QString disabledTitle_;
};
