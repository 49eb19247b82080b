#include "core/widgets/RFToast.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <mutex>

#include "core/widgets/ScheduledAnimation.h"
#include "core/widgets/ShadowOpacityEffect.h"
#include "core/widgets/UserMessages.h"

namespace {

constexpr int kMaxTextWidth = 170;
constexpr int kMaxTextHeight = 100;
constexpr int kMaxLines = 2;

QFont toastFont() {
  QFont font;
  font.setPixelSize(12);
  return font;
}

}  // namespace

// A label of at most two word-wrapped lines, centred vertically in its frame (a text that
// needs more lines is cut after the second).
class RFToastLabel : public QWidget {
 public:
  explicit RFToastLabel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFont(toastFont());
  }

  void setText(const QString& text) {
    text_ = text;
    update();
  }
  QString text() const { return text_; }

  QStringList lines() const {
    QStringList out;
    QTextLayout layout(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (out.size() < kMaxLines) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(width());
      out.append(text_.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return out;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(font());
    p.setPen(Qt::white);
    const QStringList shown = lines();
    const QFontMetrics fm(font());
    const int textHeight = int(shown.size()) * fm.lineSpacing();
    int y = (height() - textHeight) / 2;
    for (const QString& line : shown) {
      p.drawText(QRect(0, y, width(), fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
      y += fm.lineSpacing();
    }
  }

 private:
  QString text_;
};

namespace {
std::mutex& instanceLock() {
  static std::mutex lock;
  return lock;
}
QPointer<RFToast>& instance() {
  static QPointer<RFToast> toast;
  return toast;
}
}  // namespace

RFToast* RFToast::sharedInstance() {
  std::lock_guard<std::mutex> guard(instanceLock());
  if (!instance()) instance() = new RFToast();
  return instance();
}

RFToast* RFToast::alloc() {
  std::lock_guard<std::mutex> guard(instanceLock());
  if (instance()) return nullptr;
  instance() = new RFToast();
  return instance();
}

RFToast::RFToast() : QWidget(nullptr) {
  setAttribute(Qt::WA_TranslucentBackground);
  label_ = new RFToastLabel(this);
  effect_ = new ShadowOpacityEffect(this);
  setGraphicsEffect(effect_);
  setAlpha(0);
  hide();
}

RFToast::~RFToast() = default;

double RFToast::alpha() const { return effect_->opacity(); }
QWidget* RFToast::label() const { return label_; }
QString RFToast::text() const { return label_->text(); }
QStringList RFToast::shownLines() const { return label_->lines(); }

void RFToast::setAlpha(double alpha) { effect_->setOpacity(alpha); }

void RFToast::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 8, 8);
  p.fillPath(path, QColor(0, 0, 0, int(0.8 * 255 + 0.5)));
}

void RFToast::showToastInView(const QString& text, QWidget* view) { showIn(text, view, 75); }

void RFToast::showToast(const QString& text) { showIn(text, WidgetUserMessages::keyWindow(), 65); }

void RFToast::showIn(const QString& text, QWidget* host, int bottomMargin) {
  if (!stopped_) return;
  if (!host) {
    qWarning().noquote() << "==> RFToast: no view to show" << text;
    return;
  }
  const QFontMetrics fm(toastFont());
  const QRect measured = fm.boundingRect(QRect(0, 0, kMaxTextWidth, kMaxTextHeight),
                                         Qt::TextWordWrap | Qt::AlignLeft, text);
  const int w = qMin(measured.width(), kMaxTextWidth);
  const int h = qMin(measured.height(), kMaxTextHeight);

  label_->setText(text);
  label_->setGeometry(10, 10, w, h);
  const int boxW = w + 20, boxH = h + 20;
  const double centerX = host->width() / 2.0;
  const double centerY = host->height() - boxH / 2.0 - bottomMargin;
  setParent(host);
  setGeometry(qRound(centerX - boxW / 2.0), qRound(centerY - boxH / 2.0), boxW, boxH);

  setAlpha(0);
  show();
  raise();
  stopped_ = false;

  if (animation_) animation_->stop();
  // fade_in, then after the hold fade_out, then take the toast off its host.
  animation_ = ScheduledAnimation::start(
      this, kFadeInMs, ScheduledAnimation::Curve::EaseOut, true,
      [this](double t) { setAlpha(t * kShownAlpha); },
      [this] {
        animation_ = ScheduledAnimation::start(
            this, kFadeOutMs, ScheduledAnimation::Curve::EaseIn, true,
            [this](double t) { setAlpha(kShownAlpha * (1 - t)); },
            [this] {
              hide();
              setParent(nullptr);
              stopped_ = true;
            },
            kHoldMs);
      });
}
