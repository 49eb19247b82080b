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
