#pragma once

// Told when the user accepts the first-recharge offer.
class KAVFirstPayOrNotDelegate {
 public:
  virtual ~KAVFirstPayOrNotDelegate() = default;
  virtual void pushToPay() = 0;
};

// The first-recharge offer: a placeholder until the recharge subsystem is built. Until then no
// offer is shown, so the caller always opens the recharge entry.
class KAVFirstPayOrNot {
 public:
  void setDelegate(KAVFirstPayOrNotDelegate* delegate) { delegate_ = delegate; }
  bool isFirstPayOrNot() { return false; }

 private:
  KAVFirstPayOrNotDelegate* delegate_ = nullptr;
};
