#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>

// The gift-effect switch over the room: for viewers of VIP level 7 and above it turns the
// effects of received gifts off and on again. Main thread only.
class VideoFunctionView : public QWidget {
  Q_OBJECT
 public:
  // The switch, or nullptr for a viewer below VIP level 7 (the login record's "vip").
  static VideoFunctionView* instanceVideoFunctionView(QWidget* parent);

  // Runs when the viewer switches the effects off.
  std::function<void()> clickVideoFunction;
  bool isCloseGiftAnimation() const { return isCloseGiftAnimation_; }
  // The switch's action.
  void clearAnimation();
  QPushButton* giftAnimationBtn() const { return giftAnimationBtn_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;  // touches go no further

 private:
  explicit VideoFunctionView(QWidget* parent);
  void showState();

  bool isCloseGiftAnimation_ = false;
  QPushButton* giftAnimationBtn_ = nullptr;
};

// The one-time guide over the room: three steps (follow the host, hold the gift button to send
// again, turn the screen), each tap moving on; shown once per installation (the user default
// "isShowNewGuideDailyNew" keeps the version it was shown with). Main thread only.
class NewGuideView : public QWidget {
  Q_OBJECT
 public:
  static NewGuideView* instanceNewGuideView();

  // Shows the guide over screen (the room, which fills the window) with its first step
  // pointing at focusFrame (the follow button's frame in screen), unless it was shown before.
  void addNewGuideWithFocusFrame(QWidget* screen, const QRect& focusFrame);
  qint64 tapTime() const { return tapTime_; }
  int stepShown() const;  // 0 to 2, -1 when none

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  NewGuideView();

  qint64 tapTime_ = 0;
  QList<QLabel*> steps_;
};
