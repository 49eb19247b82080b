#pragma once

#include <QPointer>

#include "recharge/KAVOrderSummaryViewController.h"

#include "platform/WebView.h"

// The Yeepay channel: the order summary; "确定" opens the service's Yeepay pages inside the page.
// A navigation to an address whose last path component is "returnHome" ends the recharge.
class KAVYeepayViewController : public KAVOrderSummaryViewController {
  Q_OBJECT
 public:
  explicit KAVYeepayViewController(QWidget* parent = nullptr);
  ~KAVYeepayViewController() override;
  void payButtonClicked() override;
  // The Yeepay address for the record's user and the amount; every query value encoded.
  QString yeepayAddress() const;
  void doPay(const QString& address);
  // The navigation veto: false (refused) for "returnHome", which ends the flow.
  bool shouldStartLoadWithRequest(const QUrl& url);
  platform::WebView* mWebView() const { return mWebView_; }
  bool overlayShown() const { return overlayShown_; }

 protected:
  void viewWillDisappear(bool animated) override;

 private:
  void hideOverlay();
  QPointer<platform::WebView> mWebView_;
  bool overlayShown_ = false;
};
