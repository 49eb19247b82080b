#pragma once

#include <QLabel>
#include <QPointer>
#include <QVariant>
#include <QVariantAnimation>
#include <QWidget>

#include "platform/ImageView.h"
#include "platform/Scheduler.h"

// The room's bean tip: after each accepted send of a combo hold the new balance slides in at the
// right edge above the tabs, and fades two seconds after the last update. It waits parked just
// past the room view's right edge. Main thread only.
class MyGoldenBeansView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 20;
  static constexpr qint64 kShowForMs = 2000;
  static constexpr int kSlideMs = 1000;
  static constexpr int kFadeMs = 2000;

  static MyGoldenBeansView* instanceGiftLongPressView();

  // Parks the tip in roomView: left edge at the view's width, top at tabTop - 80.
  void parkIn(QWidget* roomView, int tabTop);
  bool isParked() const;
  // "NotificationLongPressChangeBeanAmount": object the new balance as text (none: ignored).
  void longPressChangeBeanAmount(const QVariant& balance);
  void showGoldenBeansViewWith(const QString& text);
  void dismissGoldenBeansView();
  double alpha() const { return alpha_; }

  QLabel* goldenBeansLabel = nullptr;
  platform::ImageView* goldenBGImageView = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  MyGoldenBeansView();
  void initSelf();
  void setAlpha(double alpha);

  int tabTop_ = 0;
  double alpha_ = 1.0;
  platform::TimerId dismiss_ = 0;
  QPointer<QVariantAnimation> fade_;
};
