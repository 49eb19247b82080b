#pragma once

#include <QObject>
#include <QPointer>

#include "core/widgets/DialogView.h"
#include "recharge/KAVFirstPayView.h"

// Told when the user accepts the first-recharge offer.
class KAVFirstPayOrNotDelegate {
 public:
  virtual ~KAVFirstPayOrNotDelegate() = default;
  virtual void pushToPay() = 0;
};

// What the offer tells the check.
class KAVFirstPayViewDelegate {
 public:
  virtual ~KAVFirstPayViewDelegate() = default;
  virtual void closePopview() = 0;
  virtual void closePopviewAndEnterNextView() = 0;
};

// The first-recharge check: whether the user sees the offer or goes straight to the recharge
// screen. Made with new; when isFirstPayOrNot answers YES the offer view owns the check (it
// lives until one of the offer's buttons), otherwise the caller deletes it. The delegate (a
// QObject) is held weakly.
class KAVFirstPayOrNot : public QObject, public KAVFirstPayViewDelegate {
  Q_OBJECT
 public:
  KAVFirstPayOrNot() = default;
  ~KAVFirstPayOrNot() override;

  void setDelegate(QObject* delegate) { delegate_ = delegate; }
  QObject* delegate() const { return delegate_; }

  // YES, with the offer shown over the key window, when the record has not recharged.
  bool isFirstPayOrNot();

  void closePopview() override;
  void closePopviewAndEnterNextView() override;

  KAVFirstPayView* fView() const { return fView_; }
  DialogView* dialog() const { return dialog_; }

 private:
  void addAlertVew();

  QPointer<QObject> delegate_;
  QPointer<KAVFirstPayView> fView_;
  QPointer<DialogView> dialog_;
};
