#pragma once

#include "core/screens/BaseViewController.h"

namespace platform {
class WebView;
}

// The user agreement: the static file host's page "/hix/notice/agreement.html" in a web view.
class KAVUserProtocalViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit KAVUserProtocalViewController(QWidget* parent = nullptr);

  // The agreement page's address on the static file host.
  static QUrl agreementUrl();
  void goBack();
  platform::WebView* userProtocalWebView() const { return userProtocalWebView_; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void initializationView();
  void loadString();

  platform::WebView* userProtocalWebView_ = nullptr;
};
