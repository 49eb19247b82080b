#pragma once

#include <QPointer>
#include <QUrl>
#include <QVariant>

#include "core/screens/BaseViewController.h"

class QLabel;
namespace platform {
class WebView;
}

// The in-app web page: loads a service page with the viewer's query and watches every link the
// page follows; the link words log in ("onLogin"), recharge ("onRecharge") or enter a room
// (".../onEnterRoom/<room number>") instead of loading.
class KAVWebViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit KAVWebViewController(QWidget* parent = nullptr);
  ~KAVWebViewController() override;

  QString webUrl() const { return webUrl_; }
  void setWebUrl(const QString& url) { webUrl_ = url; }
  QString webTitle() const { return webTitle_; }
  void setWebTitle(const QString& title);
  // The viewer's host flag as the opener set it; 1 refuses room links.
  QVariant isEmcee() const { return isEmcee_; }
  void setIsEmcee(const QVariant& isEmcee) { isEmcee_ = isEmcee; }
  int shakeMore() const { return shakeMore_; }
  void setShakeMore(int value) { shakeMore_ = value; }

  // Loads webUrl with the viewer's query (again, for a screen that shows a new page).
  virtual void loadUrl();
  int loadCount() const { return loadCount_; }
  // The address loadUrl asked for last.
  QString loadedAddress() const { return loadedAddress_; }
  platform::WebView* wvContainer() const { return wvContainer_; }
  QLabel* titleLabel() const { return titleLabel_; }
  void goBack();

  // The link rules: whether a requested address may load.
  bool shouldStartLoad(const QUrl& url);

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void initTitle();
  void webViewDidFinishLoad();
  void webViewDidFailLoad(const QString& error);
  void hideOverlay();

  QString webUrl_;
  QString webTitle_;
  QVariant isEmcee_;
  int shakeMore_ = 0;
  int loadCount_ = 0;
  QString loadedAddress_;
  platform::WebView* wvContainer_ = nullptr;
  QLabel* titleLabel_ = nullptr;
  bool overlayUp_ = false;
  bool pageShown_ = false;
  bool failureShown_ = false;  // our own message stands where the page did not load
};
