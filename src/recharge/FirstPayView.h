#pragma once

#include <QPointer>
#include <QWidget>

namespace platform {
class ViewController;
}
class QPushButton;

// The first-recharge banner a screen places (the live room's `firstPayView` container): its
// tap runs the recharge entry from the screen, its close button removes the container.
class FirstPayView : public QWidget {
  Q_OBJECT
 public:
  explicit FirstPayView(QWidget* parent = nullptr);

  // Whether the banner is offered: the same rule as the first-recharge check.
  static bool isFirstPay();
  // A banner, or nullptr when the user has recharged.
  static FirstPayView* instanceFirstPayView(QWidget* parent = nullptr);

  void setDelegate(platform::ViewController* delegate) { delegate_ = delegate; }
  platform::ViewController* delegate() const { return delegate_; }

  void firstPayAction();
  void closeAction();

  QPushButton* closeButton() const { return closeButton_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPointer<platform::ViewController> delegate_;
  QPushButton* closeButton_ = nullptr;
};
