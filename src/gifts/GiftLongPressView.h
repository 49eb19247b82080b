#pragma once

#include <QLabel>
#include <QPoint>
#include <QVariant>
#include <QWidget>

#include "gifts/GiftInfo.h"
#include "platform/ImageView.h"
#include "platform/Scheduler.h"

class GiftPanel;
class GiftShowPayControllerDelegate;
class JsonClient;
namespace platform {
struct Notification;
}

// The combo button floating over the room: it shows the gift the viewer last sent and its count
// (the free gift until then). A tap sends that gift again; a hold sends it once a second as a
// combo, until the press ends, is cancelled or fails, or a send fails for too low a balance.
// It also runs the free-gift clock: every 180 ticks of one second it asks the service to
// produce one free gift in the room, until the service reports the limit.
// The room owns the view; the clock and the repeat stop when the view goes (with the room).
// Main thread only.
class GiftLongPressView : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kRepeatMs = 1000;
  static constexpr qint64 kPressMs = 500;
  static constexpr int kAllowableMovement = 50;
  static constexpr qint64 kClockTickMs = 1000;

  // With a panel (the room's), the view sends through it and takes the free-gift stock from
  // its request instead of asking again; without one, it makes a hidden panel of its own.
  static GiftLongPressView* instanceGiftLongPressView(QWidget* parent = nullptr,
                                                      GiftPanel* panel = nullptr);
  ~GiftLongPressView() override;

  void setDelegate(GiftShowPayControllerDelegate* delegate);
  GiftShowPayControllerDelegate* delegate() const { return delegate_; }

  // Gestures (the mouse handlers feed them; tests call them directly).
  void tapView();
  void longPressView(Qt::GestureState state);
  void addLongPressTimer();
  void removeLongPressTimer();
  void countPressTimer();
  bool isRepeating() const { return longPressTimer_ != 0; }
  double pressTime() const { return pressTime_; }

  // Free-gift clock.
  void getFreeGiftAmountRequest();
  void addProgressTimer();
  void removeProgressTimer();
  void productFreeGift();
  void productFreeGiftRequest();
  bool isClockRunning() const { return progressTimer_ != 0; }
  float progress() const { return progress_; }

  GiftInfoPtr giftInfo;
  QVariant selectGiftNum{1};
  platform::ImageView* giftImageView = nullptr;
  QLabel* giftNumberLabel = nullptr;
  QWidget* giftNumberView = nullptr;
  GiftPanel* giftPanel = nullptr;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  explicit GiftLongPressView(QWidget* parent);
  void initSelf(GiftPanel* panel);
  // The clock starts from a stock reply's "data" whose "isLimited" is the number 0.
  void startClockFromStock(const QVariantMap& data);
  void updateGiftInfo(const platform::Notification& note);
  void showCount();
  void cancelPress();

  GiftShowPayControllerDelegate* delegate_ = nullptr;
  platform::TimerId longPressTimer_ = 0;
  platform::TimerId progressTimer_ = 0;
  platform::TimerId pressRecogniser_ = 0;
  double pressTime_ = 0;
  float progress_ = 0;
  bool pressing_ = false;
  bool pressBegan_ = false;
  QPoint pressAt_;
};
