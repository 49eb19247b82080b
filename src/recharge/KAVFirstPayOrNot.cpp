/*
 * Decides whether the first-recharge offer appears. isFirstPayOrNot puts a KAVFirstPayView inside
 * a DialogView and shows it, with the pay button as default and the close button as cancel. The
 * offer then calls closePopview or closePopviewAndEnterNextView; both close the dialog, and the
 * second also tells the delegate to go to payment.
 */
#include "recharge/KAVFirstPayOrNot.h"

#include "core/widgets/DialogView.h"
#include "recharge/KAVFirstPayView.h"
#include "recharge/RechargeUi.h"

KAVFirstPayOrNot::~KAVFirstPayOrNot() = default;

bool KAVFirstPayOrNot::isFirstPayOrNot() {
  // Once the record shows a recharge, no dialog or offer is created.
  if (!RechargeUi::hasNotRecharged()) return false;
  dialog_ = new DialogView();
  addAlertVew();
  dialog_->setContainerView(fView_);
  // Its close button hands back the check the offer holds, so Esc presses it too.
  dialog_->setDefaultButton(fView_->payButton());
  dialog_->setCancelButton(fView_->closeButton());
  dialog_->familyShow();
  return true;
}

void KAVFirstPayOrNot::addAlertVew() {
  fView_ = new KAVFirstPayView(QRect(0, 0, 307, 402));
  fView_->setDelegate(this);
}

void KAVFirstPayOrNot::closePopview() {
  if (dialog_) dialog_->close();
}

void KAVFirstPayOrNot::closePopviewAndEnterNextView() {
  // The delegate is copied before the dialog closes, and the QPointer is null if the delegate has
  // been destroyed.
  QPointer<QObject> delegate = delegate_;
  if (dialog_) dialog_->close();
  if (auto* d = dynamic_cast<KAVFirstPayOrNotDelegate*>(delegate.data())) d->pushToPay();
}
