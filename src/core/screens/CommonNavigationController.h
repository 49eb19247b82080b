#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include "core/api/URLConnection.h"
#include "platform/ViewController.h"

class QLabel;
class QPushButton;
namespace platform {
class ImageView;
}

class CommonNavigationBarDelegate {
 public:
  virtual ~CommonNavigationBarDelegate() = default;
  virtual void commonNavigationBarLeftItemClicked() {}
  virtual void commonNavigationBarRightItemClicked() {}
};

// The older screens' own bar: a title-bar image carrying a centred title and two hidden buttons.
class CommonNavigationBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 44;
  explicit CommonNavigationBar(QWidget* parent = nullptr);

  platform::ImageView* navigationBar() const { return navigationBar_; }
  QLabel* title() const { return title_; }
  QPushButton* leftItem() const { return leftItem_; }
  QPushButton* rightItem() const { return rightItem_; }
  void setDelegate(CommonNavigationBarDelegate* delegate) { delegate_ = delegate; }
  CommonNavigationBarDelegate* delegate() const { return delegate_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  platform::ImageView* navigationBar_;
  QLabel* title_;
  QPushButton* leftItem_;
  QPushButton* rightItem_;
  CommonNavigationBarDelegate* delegate_ = nullptr;
};

// The older request-capable screen: one delegate connection for envelope requests, the loading
// overlay on its own view while a request runs, its own bar, and the alert "登录提示" for the
// not-signed-in and expired codes. It sends without asking for the network.
class CommonNavigationController : public platform::ViewController,
                                   public CommonURLConnectionDelegate,
                                   public CommonNavigationBarDelegate {
  Q_OBJECT
 public:
  enum { kRequestIdle = 0, kRequestRunning = 1, kRequestFailed = 3, kRequestLoaded = 4 };

  explicit CommonNavigationController(QWidget* parent = nullptr);
  ~CommonNavigationController() override;

  void POSTDataWithHUD(const QString& url, const QByteArray& body, bool hud);
  void showIndicator(bool flag);
  void hideIndicator(bool animated);
  void showToast(const QString& text);

  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  void didFailWithError(const QString& error) override;
  void connectionDidCancel() override;
  // The login alert's buttons only close it.
  void alertViewClickedButtonAtIndex(int buttonIndex) { Q_UNUSED(buttonIndex); }

  int NetRequestState() const { return netRequestState_; }
  CommonNavigationBar* navigationBar() const { return navigationBar_; }
  CommonURLConnection* connection() const { return connection_; }
  bool overlayShowing() const { return hudFlag_; }

 protected:
  void viewDidLoad() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  CommonURLConnection* connection_;
  CommonNavigationBar* navigationBar_ = nullptr;
  bool hudFlag_ = false;
  int netRequestState_ = kRequestIdle;
};
