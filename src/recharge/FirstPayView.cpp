/*
 * A small tappable first-recharge banner: a 64x64 image with a dismiss button in its corner,
 * created only while the record shows no recharge. A left-button release inside the widget runs
 * firstPayAction. For a uid below 1 that shows a login alert; otherwise it opens the recharge
 * entry from the delegate screen. The dismiss button stores the isCloseFirstPay flag, then hides
 * and deletes the parent container, which takes the banner with it.
 */
#include "recharge/FirstPayView.h"

#include "core/AppLinks.h"

#include <QMouseEvent>

#include "core/model/GlobalData.h"
#include "core/widgets/UserMessages.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"
#include "platform/ViewController.h"
#include "recharge/RechargeEntry.h"
#include "recharge/RechargeUi.h"

using RechargeUi::U;

FirstPayView::FirstPayView(QWidget* parent) : QWidget(parent) {
  setObjectName("FirstPayView");
  resize(70, 70);
  setCursor(Qt::PointingHandCursor);
  // The image ignores the mouse so that the release reaches the banner's own mouseReleaseEvent and
  // not the label.
  RechargeUi::imageView(this, "hix_pay_first_charge_banner", QRect(0, 6, 64, 64))
      ->setAttribute(Qt::WA_TransparentForMouseEvents);
  closeButton_ =
      RechargeUi::imageButton(this, "hix_pay_first_charge_btn_dismiss_normal", QRect(56, 0, 14, 14),
                              "hix_pay_first_charge_btn_dismiss_click");
  closeButton_->setObjectName("firstPayBannerClose");
  connect(closeButton_, &QPushButton::clicked, this, [this] { closeAction(); });
}

bool FirstPayView::isFirstPay() { return RechargeUi::hasNotRecharged(); }

FirstPayView* FirstPayView::instanceFirstPayView(QWidget* parent) {
  // Callers must handle nullptr, which is returned whenever the record already shows a recharge.
  if (!isFirstPay()) return nullptr;
  return new FirstPayView(parent);
}

void FirstPayView::mouseReleaseEvent(QMouseEvent* event) {
  // Checking the release point against rect() lets a press that is dragged off the banner end
  // without running the action.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    firstPayAction();
}

void FirstPayView::firstPayAction() {
  if (Value::longLongValue(GlobalData::sharedInstance()->getUserInfo().value("uid")) < 1) {
    // A guest: only the login alert; "现在登录" opens the login screen over the room.
    QPointer<platform::ViewController> from = delegate_;
    UserMessages::current().showAlert(
        U("提示"), U("此功能需要您登录后才能使用"), {U("稍后登录"), U("现在登录")},
        [from](int button) {
          if (button != 1 || !from) return;
          // If the link table has no openLogin set, the second button just closes the alert.
          if (AppLinks::table().openLogin) AppLinks::table().openLogin(from, {}, {});
        });
    return;
  }
  RechargeEntry::openRecharge(delegate_);
}

void FirstPayView::closeAction() {
  // The flag is stored as "1" and synchronized at once, before the banner goes away.
  platform::UserDefaults::standard().setObject("1", "isCloseFirstPay");
  platform::UserDefaults::standard().synchronize();
  // The container the screen placed the banner in goes with it.
  QWidget* container = parentWidget() ? parentWidget() : this;
  container->hide();
  container->deleteLater();
}
