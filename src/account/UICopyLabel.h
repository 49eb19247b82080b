#pragma once

#include "platform/Label.h"

class QMenu;

// A label that offers "复制QQ号码" on a tap and copies the customer-service QQ number (whatever
// the label shows).
class UICopyLabel : public platform::Label {
  Q_OBJECT
 public:
  static constexpr const char* kCustomerServiceQQ = "800123456";

  explicit UICopyLabel(QWidget* parent = nullptr);
  void handleTap();
  void copy();
  QMenu* menu() const { return menu_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QMenu* menu_ = nullptr;
};
