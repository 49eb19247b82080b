#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>

class MyLoadingViewCircle;

// The spinning loading picture: one image view, animateCircle, showing "loading_indicator",
// hidden until it spins (one turn a second, on the scheduler).
class MyLoadingView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTurnMs = 1000;

  explicit MyLoadingView(QWidget* parent = nullptr);
  explicit MyLoadingView(const QRect& frame, QWidget* parent = nullptr);
  ~MyLoadingView() override;

  void startAnimating();
  void stopAnimating();

  QWidget* animateCircle() const;
  // The animations on the image now, by key ("rotate" while spinning).
  QStringList animationKeys() const;
  // The image's rotation now, in radians (0 .. 2π).
  double rotation() const;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setUp();

  MyLoadingViewCircle* circle_;
};
