/*
 * Draws the first-recharge gift offer over a 307x403 background: three tiers, each with a title, a
 * threshold line and a strip of reward icons with captions, plus a close button and a pay button.
 * The parallel arrays filled in the constructor drive addView: tier i reads leftTitleArray[i],
 * rightTitleArray[i] and the i-th icon and caption lists. The view holds the KAVFirstPayOrNot
 * check as its delegate; either button tells the check and then releases it, which deletes it
 * later.
 */
#include "recharge/KAVFirstPayView.h"

#include <QScrollArea>

#include "core/model/HexColor.h"
#include "recharge/KAVFirstPayOrNot.h"
#include "recharge/RechargeUi.h"

using RechargeUi::U;

KAVFirstPayView::KAVFirstPayView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setObjectName("KAVFirstPayView");
  setGeometry(frame);
  setAttribute(Qt::WA_TranslucentBackground);
  // addView reads indexes 0 to 2, so each title array needs three entries.
  leftTitleArray = {U("新人王"), U("超级新人王"), U("闪耀新人王")};
  rightTitleArray = {U("首次充值3W金豆以下"), U("首次充值3W(含)~10W金豆"),
                     U("首次充值10W金豆(含)以上")};
  // The icon names and captions below are matched by index: 4, 5 and 6 entries per tier, with
  // equal lengths in both arrays.
  iconsNameArrays = {
      {"hix_pay_first_charge_l1_reward_car", "hix_pay_first_charge_l1_reward_badge",
       "hix_pay_first_charge_l1_reward_applause", "hix_pay_first_charge_reward_gift"},
      {"hix_pay_first_charge_l2_reward_car", "hix_pay_first_charge_l2_reward_badge",
       "hix_pay_first_charge_l2_reward_applause", "hix_pay_first_charge_reward_gift",
       "hix_pay_first_charge_reward_gold"},
      {"hix_pay_first_charge_l3_reward_car", "hix_pay_first_charge_l3_reward_badge",
       "hix_pay_first_charge_l3_reward_applause", "hix_pay_first_charge_reward_gift",
       "hix_pay_first_charge_reward_gold", "hix_pay_first_charge_reward_exp"}};
  iconsTitleArrays = {{U("座驾"), U("徽章"), U("掌声"), U("礼包")},
                      {U("座驾"), U("徽章"), U("掌声"), U("礼包"), U("金豆")},
                      {U("座驾"), U("徽章"), U("掌声"), U("礼包"), U("金豆"), U("经验")}};
  initView();
}

// If no button has ended the check, it is deleted along with the view.
KAVFirstPayView::~KAVFirstPayView() { releaseDelegate(); }

void KAVFirstPayView::setDelegate(KAVFirstPayOrNot* delegate) {
  // Setting the same delegate again returns early, because releasing would schedule the kept check
  // for deletion.
  if (delegate_ == delegate) return;
  releaseDelegate();
  delegate_ = delegate;
}

void KAVFirstPayView::releaseDelegate() {
  // The offer held the check; letting go ends it (later, so a call running in it can finish).
  if (delegate_) delegate_->deleteLater();
  delegate_ = nullptr;
}

void KAVFirstPayView::initView() {
  QLabel* background =
      RechargeUi::imageView(this, "hix_pay_first_charge_bg22", QRect(0, 0, 307, 403));
  // All content is placed on the background label, not directly on the view.
  addView(background);
}

void KAVFirstPayView::addView(QWidget* bg) {
  RechargeUi::label(bg, U("首充大礼包"), QRect(0, 10, 307, 20), 17, Qt::white, Qt::AlignCenter);
  const QColor dark = KAVColorUtil::getColor("#1a060a");
  const QColor gold = KAVColorUtil::getColor("#ffe9a5");
  for (int i = 0; i < 3; ++i) {
    // The tiers sit 100 px apart at y 55, 155 and 255, each with a 70-high strip starting 18 px
    // below.
    const int y = 55 + 100 * i;
    RechargeUi::imageView(bg, "hix_pay_first_charge_l1", QRect(5, y, 75, 18));
    RechargeUi::label(bg, leftTitleArray[i], QRect(5, y, 75, 18), 11, dark, Qt::AlignCenter);
    RechargeUi::label(bg, rightTitleArray[i], QRect(88, y, 207, 20), 11, Qt::white);
    auto* strip = new QScrollArea(bg);
    strip->setGeometry(0, y + 18, 307, 70);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget();
    content->setAutoFillBackground(true);
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, dark);
    content->setPalette(pal);
    // The third tier's content is 354 wide, wider than the 307 strip; the other two match it.
    content->resize(i == 2 ? 354 : 307, 70);
    // The loop bound comes from the icon names, so iconsTitleArrays[i] must have at least as many
    // entries.
    for (int j = 0; j < iconsNameArrays[i].size(); ++j) {
      // Icons are 48 px apart at x 10, 58, 106 and so on.
      RechargeUi::imageView(content, iconsNameArrays[i][j], QRect(10 + 48 * j, 10, 34, 34));
      RechargeUi::label(content, iconsTitleArrays[i][j], QRect(10 + 48 * j, 52, 34, 12), 12, gold,
                        Qt::AlignCenter);
    }
    strip->setWidget(content);
  }
  closeButton_ =
      RechargeUi::imageButton(bg, "hix_pay_first_charge_btn_dismiss_normal", QRect(277, 15, 11, 11),
                              "hix_pay_first_charge_btn_dismiss_click");
  closeButton_->setObjectName("firstPayClose");
  connect(closeButton_, &QPushButton::clicked, this, [this] { closeView(); });
  payButton_ = RechargeUi::redButton(bg, U("立刻充值"), QRect(79, 358, 147, 31),
                                     "hix_pay_first_redbtn_normal", "hix_pay_first_redbtn_press");
  payButton_->setObjectName("firstPayPay");
  connect(payButton_, &QPushButton::clicked, this, [this] { PayButtonClicked(); });
}

void KAVFirstPayView::closeView() {
  // The delegate is told first and released after. Because deleteLater defers the deletion, its
  // call can finish before the check is freed.
  if (delegate_) delegate_->closePopview();
  releaseDelegate();
}

void KAVFirstPayView::PayButtonClicked() {
  // The delegate is told first and released after, exactly as in closeView.
  if (delegate_) delegate_->closePopviewAndEnterNextView();
  releaseDelegate();
}
