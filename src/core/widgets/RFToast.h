#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class RFToastLabel;
class ScheduledAnimation;
class ShadowOpacityEffect;

// The shared short toast: one box near the bottom of a view that fades in (0.3 s), stays (1 s)
// and fades out (0.3 s). One toast shows at a time; a call while it shows is dropped, not queued.
// There is one instance in the process; should its host take it down with it, the next use makes
// it afresh. Main thread only.
class RFToast : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kFadeInMs = 300;
  static constexpr int kHoldMs = 1000;
  static constexpr int kFadeOutMs = 300;
  static constexpr double kShownAlpha = 0.8;

  static RFToast* sharedInstance();
  // The allocation path of the one instance: makes it when there is none, else gives nullptr.
  static RFToast* alloc();
  // Copying gives the same instance.
  RFToast* copy() { return this; }

  ~RFToast() override;
  RFToast(const RFToast&) = delete;
  RFToast& operator=(const RFToast&) = delete;

  // The text near the bottom of view: the box's bottom edge 75 points above the view's bottom.
  void showToastInView(const QString& text, QWidget* view);
  // The same in the key window, 65 points above its bottom.
  void showToast(const QString& text);

  // YES when no toast is showing.
  bool isStopped() const { return stopped_; }
  // The toast's alpha now (0 hidden .. 0.8 fully in).
  double alpha() const;
  QWidget* label() const;
  QString text() const;
  // The label's text cut to the lines it shows (at most two).
  QStringList shownLines() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  RFToast();
  void showIn(const QString& text, QWidget* host, int bottomMargin);
  void setAlpha(double alpha);

  RFToastLabel* label_;
  ShadowOpacityEffect* effect_;
  QPointer<ScheduledAnimation> animation_;
  bool stopped_ = true;
};
