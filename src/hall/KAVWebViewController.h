#pragma once

#include <QVariant>

#include "core/screens/PlaceholderScreen.h"

// The in-app web page: a placeholder until the hall subsystem is built. It keeps the address,
// title and host flag it is given and counts its loads.
class KAVWebViewController : public PlaceholderScreenOf<BaseViewController> {
 public:
  explicit KAVWebViewController(QWidget* parent = nullptr);
  QString webUrl() const { return webUrl_; }
  void setWebUrl(const QString& url) { webUrl_ = url; }
  QString webTitle() const { return webTitle_; }
  void setWebTitle(const QString& title) {
    webTitle_ = title;
    setTitle(title);
  }
  QVariant isEmcee() const { return isEmcee_; }
  void setIsEmcee(const QVariant& isEmcee) { isEmcee_ = isEmcee; }
  virtual void loadUrl() { ++loadCount_; }
  int loadCount() const { return loadCount_; }

 protected:
  void viewDidLoad() override { loadUrl(); }

 private:
  QString webUrl_;
  QString webTitle_;
  QVariant isEmcee_;
  int loadCount_ = 0;
};
