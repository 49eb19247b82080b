#pragma once

#include <QPointer>

#include "core/screens/BaseViewController.h"
#include "core/widgets/CustomAlertView.h"
#include "core/widgets/ZvFixTabedSlideView.h"

namespace platform {
class WebView;
}

// One page of the mall: the VIP page (type 0) or the mounts page (type 1) of the mall host, with
// the viewer's query; its links "onRecharge" and "onLogin" recharge or ask a guest to log in.
class KAVMallWebViewController : public BaseViewController, public CustomAlertViewDelegate {
  Q_OBJECT
 public:
  explicit KAVMallWebViewController(QWidget* parent = nullptr);
  ~KAVMallWebViewController() override;

  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  platform::WebView* mallWebView() const { return mallWebView_; }
  QString loadedAddress() const { return loadedAddress_; }

  bool shouldStartLoad(const QUrl& url);
  // The login-required alert (tag 0): "现在登录" (1) opens the login screen.
  void alertViewClickedButtonAtIndex(int tag, int buttonIndex) override;
  void loadLogin();

 protected:
  void viewDidLoad() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void hideOverlay();
  platform::ViewController* presenter();

  int type_ = 0;
  platform::WebView* mallWebView_ = nullptr;
  CustomAlertView customAlertView_;
  QString loadedAddress_;
  bool overlayUp_ = false;
};

// 商城: the tabs "VIP" and "座驾" over the two mall pages. Opened from the drawer (`from` 0, the
// drawer button) or pushed from a room (`from` 1, the back button). Every appearance builds the
// pages afresh, so both reload and the VIP tab shows.
class KAVMallViewController : public BaseViewController, public ZvFixTabedSlideViewDelegate {
  Q_OBJECT
 public:
  explicit KAVMallViewController(QWidget* parent = nullptr);
  ~KAVMallViewController() override;

  int from() const { return from_; }
  void setFrom(int from) { from_ = from; }
  ZvFixTabedSlideView* tabSlideView() const { return tabSlideView_; }
  KAVMallWebViewController* vipWebViewController() const { return vipWebViewController_; }
  KAVMallWebViewController* carWebViewController() const { return carWebViewController_; }

  void leftButtonItemClicked();
  void leftDrawerButtonPress();

  qint64 numberOfTabsInZvTabedSlideView(ZvFixTabedSlideView* view) override;
  platform::ViewController* zvFixTabedSlideViewControllerAt(ZvFixTabedSlideView* view,
                                                            qint64 index) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void resizeEvent(QResizeEvent* event) override;
  QList<platform::ViewController*> appearanceChildren() const override;

 private:
  void build();
  void drop();
  void initWebViewController();
  void initTabSlideView();

  int from_ = 0;
  QPointer<ZvFixTabedSlideView> tabSlideView_;
  QPointer<KAVMallWebViewController> vipWebViewController_;
  QPointer<KAVMallWebViewController> carWebViewController_;
};
