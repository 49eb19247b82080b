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

// The coloured strip where a phone shows its status bar: a band of the room's red along the
// top edge of the room, under the sliding title bar. It shows while the room is open and hides
// when the room is left. Main thread only.
class TitleBarBackWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kStatusBarHeight = 20;

  explicit TitleBarBackWindow(QWidget* room);
  // Paints the strip and sizes it to the room's width by the status bar's height at the top.
  void initInstance();

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The one-time guide over the room: the room darkened, with three steps shown in turn (a mark
// on the follow button, holding the gift button to send again, turning the screen). Each tap
// fades one step out and the next in; the third tap takes the guide away. It shows once per
// installation: the user default "isShowNewGuideDailyNew" keeps the version it was shown with.
// While shown it takes every tap meant for the room. Main thread only.
class NewGuideView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kStepFadeMs = 1000;
  static NewGuideView* instanceNewGuideView();

  // Unless the guide was shown before: covers screen (the room) and shows the first step with
  // its mark over focusFrame (the follow button, in screen's coordinates). The guide is made a
  // child of screen either way, so it goes with the room.
  void addNewGuideWithFocusFrame(QWidget* screen, const QRect& focusFrame);
  qint64 tapTime() const { return tapTime_; }
  // The step most visible now (0 to 2), -1 when the guide is not shown.
  int stepShown() const;
  // The step pictures and icons, by step; their alpha is their opacity.
  QWidget* stepPicture(int step) const { return pictures_.value(step); }
  QWidget* stepIcon(int step) const { return icons_.value(step); }

  // Keeps covering the screen when it changes size, and the mark on the follow button when the
  // button moves (the room calls it from its layout and when the host's name changes).
  void followScreen(const QRect& focusFrame);
  // Where the gift button is (in screen's coordinates): the second step rings it. Without one
  // the step shows in the middle.
  void setGiftButtonFrame(const QRect& giftFrame);
  // Takes the guide away at once, as its last tap does (Esc).
  void leave();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // Banners and bars the room raises or adds while the guide shows stay under it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  NewGuideView();
  void watchScreen(QWidget* screen);
  void raiseLater();
  void fade(int out, int in);
  void setStepAlpha(int step, double alpha);
  void placeSteps();

  qint64 tapTime_ = 0;
  QRect focusFrame_;
  QRect giftFrame_;
  QList<QWidget*> pictures_;  // focusImageView, longPressImageView, rotateImageView
  QList<QWidget*> icons_;     // focusIcon, giftIcon, rotateIcon
  int focusIconTopMargin_ = 0;
  int focusIconRightMargin_ = 0;
  bool raisePending_ = false;
};
