#pragma once

#include "core/widgets/UserMessages.h"

// The user messages of the running program, on the common widgets: the shared toast RFToast,
// the toast facility (centred), AlertView and the loading overlay LoadingHud. Install it once at
// start-up with UserMessages::setCurrent(&CommonWidgetMessages::instance()).
class CommonWidgetMessages : public UserMessages {
 public:
  static CommonWidgetMessages& instance();

  void showToast(const QString& text, QWidget* view = nullptr) override;
  void showCenterToast(const QString& text, QWidget* view, double seconds) override;
  void showAlert(const QString& title, const QString& message, const QStringList& buttons,
                 std::function<void(int)> onButton = {}) override;
  void showAlertAligned(const QString& title, const QString& message, const QStringList& buttons,
                        Qt::Alignment labels, std::function<void(int)> onButton = {}) override;
  void showLoading(QWidget* view) override;
  bool hideLoading(QWidget* view) override;
  void setNetworkActivityIndicatorVisible(bool visible) override;
  bool networkIndicatorOn() const { return networkIndicator_; }

 private:
  bool networkIndicator_ = false;
};
