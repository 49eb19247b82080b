#include "room/input/MyHornView.h"

#include <QFontMetricsF>
#include <QPainter>

#include "core/widgets/ScheduledAnimation.h"
#include "platform/DeviceProfile.h"
#include "platform/ImageLoader.h"

namespace {
const QColor kSenderColour(255, 0, 234);
QFont hornFont() {
  QFont f;
  f.setPixelSize(14);
  return f;
}
}  // namespace

MyEmotionTextView::MyEmotionTextView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFont(hornFont());
}

void MyEmotionTextView::clear() {
  pieces_.clear();
  senderLength_ = 0;
  update();
}

void MyEmotionTextView::insertEmotion(const EmotionText::Piece& piece) {
  pieces_.append(piece);
  update();
}

int MyEmotionTextView::drawnWidth() const {
  const QFontMetricsF fm(font());
  const double side = fm.lineSpacing();
  double x = 0;
  for (const auto& p : pieces_) {
    if (!p.customEmotion.icon.isEmpty()) x += side;
    x += fm.horizontalAdvance(p.normalText);
  }
  return int(std::ceil(x));
}

void MyEmotionTextView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setFont(font());
  const QFontMetricsF fm(font());
  const double side = fm.lineSpacing();
  const double top = (height() - side) / 2;
  const double baseline = top + fm.ascent();
  double x = 0;
  int coloured = senderLength_;
  for (const auto& piece : pieces_) {
    if (!piece.customEmotion.icon.isEmpty()) {
      const QImage icon = platform::imageNamed(piece.customEmotion.icon);
      if (!icon.isNull()) p.drawImage(QRectF(x, top, side, side), icon);
      x += side;
      coloured = qMax(0, coloured - 1);
    }
    const QString& t = piece.normalText;
    const int inSender = qMin<int>(coloured, int(t.size()));
    if (inSender > 0) {
      p.setPen(kSenderColour);
      p.drawText(QPointF(x, baseline), t.left(inSender));
      x += fm.horizontalAdvance(t.left(inSender));
    }
    p.setPen(Qt::white);
    p.drawText(QPointF(x, baseline), t.mid(inSender));
    x += fm.horizontalAdvance(t.mid(inSender));
    coloured -= inSender;
  }
}

MyHornView* MyHornView::instanceHornView(QWidget* parent) { return new MyHornView(parent); }

MyHornView::MyHornView(QWidget* parent) : QWidget(parent) {
  setObjectName("MyHornView");
  showTextView_ = new MyEmotionTextView(this);
  setCursor(Qt::PointingHandCursor);
}

void MyHornView::setContent(const QString& content) {
  showTextView_->clear();
  content_ = content;
  convertContent(content);
  update();
}

void MyHornView::convertContent(const QString& text) {
  for (const auto& piece : EmotionText::convertContent(senderName_, text))
    showTextView_->insertEmotion(piece);
  showTextView_->setSenderLength(int(senderName_.size()));
}

QFont MyHornView::lineFont() const { return showTextView_->font(); }

double MyHornView::measuredWidth() const {
  return QFontMetricsF(lineFont()).horizontalAdvance(senderName_ + content_);
}

double MyHornView::screenWidth() { return platform::DeviceProfile::current().screenSize.width(); }

double MyHornView::scrollSeconds(double measured, double screen) {
  return (measured + kExtraWidth + screen) / kPointsPerSecond;
}

void MyHornView::start() {
  if (scroll_) scroll_->stop();
  showTextViewWidth_ = measuredWidth() + kExtraWidth;
  myRightMargin_ = 0;
  placeLine();
  const double screen = screenWidth();
  const double distance = showTextViewWidth_ + screen;
  const int ms = int(std::lround(distance / kPointsPerSecond * 1000));
  scroll_ = ScheduledAnimation::start(this, ms, ScheduledAnimation::Curve::Linear, true,
                                      [this, distance](double t) {
                                        myRightMargin_ = -distance * t;
                                        placeLine();
                                      });
}

void MyHornView::placeLine() {
  showTextView_->setGeometry(int(std::lround(width() + myRightMargin_)), 0,
                             int(std::ceil(showTextViewWidth_)), height());
}

void MyHornView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeLine();
}

void MyHornView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QImage pattern = platform::imageNamed("myHorn_background");
  if (!pattern.isNull())
    p.fillRect(rect(), QBrush(pattern));
  else
    p.fillRect(rect(), QColor(120, 20, 90, 220));
}

void MyHornView::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (delegate_) delegate_->myHornViewDidClick();
}
