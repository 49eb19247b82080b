#pragma once

#include <QPointer>
#include <QWidget>

#include "room/input/EmotionText.h"

class ScheduledAnimation;

// Told when the viewer taps the horn banner.
class MyHornViewClickDelegate {
 public:
  virtual ~MyHornViewClickDelegate() = default;
  virtual void myHornViewDidClick() = 0;
};

// The line of a horn: the pieces one after the other, pictures as squares of the line height,
// the sender's label in magenta and the rest white.
class MyEmotionTextView : public QWidget {
 public:
  explicit MyEmotionTextView(QWidget* parent = nullptr);
  void clear();
  void insertEmotion(const EmotionText::Piece& piece);
  const QList<EmotionText::Piece>& pieces() const { return pieces_; }
  // Characters of the label coloured as the sender's (from the start of the line).
  void setSenderLength(int n) {
    senderLength_ = n;
    update();
  }
  // The width the pieces take when drawn.
  int drawnWidth() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<EmotionText::Piece> pieces_;
  int senderLength_ = 0;
};

// MyHornView: the site-wide horn banner. The line scrolls in from the right edge at 60 points
// per second until it has left on the left; the room hides the banner when the time is over.
class MyHornView : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kPointsPerSecond = 60;
  static constexpr int kExtraWidth = 50;

  static MyHornView* instanceHornView(QWidget* parent = nullptr);
  explicit MyHornView(QWidget* parent = nullptr);

  void setSenderName(const QString& name) { senderName_ = name; }
  QString senderName() const { return senderName_; }
  void setContent(const QString& content);
  QString content() const { return content_; }
  void convertContent(const QString& text);
  // Measures the line, places it at the right edge and scrolls it off to the left.
  void start();

  void setDelegate(MyHornViewClickDelegate* delegate) { delegate_ = delegate; }
  MyEmotionTextView* showTextView() const { return showTextView_; }
  QFont lineFont() const;
  // The sender and the raw content (backticks included) measured in the line's font.
  double measuredWidth() const;
  double showTextViewWidth() const { return showTextViewWidth_; }
  double myRightMargin() const { return myRightMargin_; }
  // The seconds the line takes to leave: (measured width + 50 + screen width) / 60.
  static double scrollSeconds(double measuredWidth, double screenWidth);
  static double screenWidth();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void placeLine();

  MyEmotionTextView* showTextView_ = nullptr;
  MyHornViewClickDelegate* delegate_ = nullptr;
  QString senderName_, content_;
  double showTextViewWidth_ = 0;
  // How far the line's start stands right of the banner's right edge (negative: left of it).
  double myRightMargin_ = 0;
  QPointer<ScheduledAnimation> scroll_;
};
