#pragma once

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class ScheduledAnimation;

// A sheet over the whole screen (black at alpha 0.4) with a panel at its bottom that holds the
// caller's content. A tap outside the panel, or done(), slides the panel down and fades the
// sheet (0.25 s), then removes it (the sheet deletes itself).
class XQCustomActionSheet : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDismissMs = 250;

  // The content view becomes the panel's (with its own frame); height is the panel's height.
  XQCustomActionSheet(QWidget* contentView, float height);
  ~XQCustomActionSheet() override;

  // Adds the sheet to the key window; the argument is not used.
  void showInView(QWidget* view);
  void tappedCancel();
  void done() { tappedCancel(); }

  QWidget* backGroundView() const { return backGroundView_; }
  double alpha() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Covers its window whatever size the window takes.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QWidget* backGroundView_;
  QGraphicsOpacityEffect* effect_;
  QPointer<ScheduledAnimation> animation_;
  bool dismissing_ = false;
};
