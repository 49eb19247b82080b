#pragma once

#include "core/screens/KAVHttpViewController.h"

// The share screen: two views that send the invitation link to the WeChat moments or to a
// WeChat chat.
class KAVShareViewController : public KAVHttpViewController {
  Q_OBJECT
 public:
  explicit KAVShareViewController(QWidget* parent = nullptr);
  ~KAVShareViewController() override;

  QWidget* vShareToTimeline() const { return vShareToTimeline_; }
  QWidget* vShareToSession() const { return vShareToSession_; }
  void leftDrawerButtonPress();
  void didShareToTimeLine();
  void didShareToSession();

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* vShareToTimeline_ = nullptr;
  QWidget* vShareToSession_ = nullptr;
};
