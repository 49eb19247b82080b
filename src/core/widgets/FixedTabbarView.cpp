#include "core/widgets/FixedTabbarView.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
QColor mix(const QColor& a, const QColor& b, double p) {
  return QColor::fromRgbF(float(a.redF() * p + b.redF() * (1 - p)),
                          float(a.greenF() * p + b.greenF() * (1 - p)),
                          float(a.blueF() * p + b.blueF() * (1 - p)), 1.0f);
}
QFont titleFont() {
  QFont f;
  f.setPixelSize(15);
  return f;
}
}  // namespace

FixedTabbarView::FixedTabbarView(QWidget* parent) : QWidget(parent) {}

FixedTabbarView::~FixedTabbarView() = default;

void FixedTabbarView::setTabbarItems(const QList<FixedTabbarItem>& items) {
  items_ = items.mid(0, kMaxTabs);
  if (items.size() > kMaxTabs)
    qWarning() << "==> fixed tab bar: only" << kMaxTabs << "tabs are shown";
  selected_ = -1;
  track_ = QRectF();
  update();
}

void FixedTabbarView::setTrackColor(const QColor& color) {
  trackColor_ = color;
  update();
}

void FixedTabbarView::setBackgroundImage(const QImage& image) {
  background_ = image;
  update();
}

QRect FixedTabbarView::tabRect(qint64 index) const {
  if (items_.isEmpty() || index < 0 || index >= items_.size()) return {};
  const int n = int(items_.size());
  const int x0 = int(index) * width() / n;
  const int x1 = int(index + 1) * width() / n;
  return QRect(x0, 0, x1 - x0, height());
}

void FixedTabbarView::setSelectedIndex(qint64 index) {
  switchFrom_ = switchTo_ = -1;
  if (index < 0 || index >= items_.size()) return;
  selected_ = index;
  const QRect r = tabRect(index);
  track_ = QRectF(r.x(), height() - kTrackHeight, r.width(), kTrackHeight);
  update();
}

void FixedTabbarView::switchingFromToPercent(qint64 from, qint64 to, double percent) {
  if (from < 0 || from >= items_.size() || to < 0 || to >= items_.size()) return;
  switchFrom_ = from;
  switchTo_ = to;
  switchPercent_ = qBound(0.0, percent, 1.0);
  const QRect a = tabRect(from), b = tabRect(to);
  track_ = QRectF(a.x() + (b.x() - a.x()) * switchPercent_, height() - kTrackHeight,
                  a.width() + (b.width() - a.width()) * switchPercent_, kTrackHeight);
  update();
}

QColor FixedTabbarView::titleColorAt(qint64 index) const { return mixedColor(index); }

QColor FixedTabbarView::mixedColor(qint64 index) const {
  if (index < 0 || index >= items_.size()) return {};
  const FixedTabbarItem& item = items_[index];
  const QColor normal = item.titleColor.isValid() ? item.titleColor : QColor(Qt::black);
  const QColor selected = item.selectedTitleColor.isValid() ? item.selectedTitleColor : normal;
  if (switchFrom_ >= 0) {
    if (index == switchFrom_) return mix(normal, selected, switchPercent_);
    if (index == switchTo_) return mix(selected, normal, switchPercent_);
  }
  return index == selected_ ? selected : normal;
}

void FixedTabbarView::resizeEvent(QResizeEvent*) {
  if (selected_ >= 0 && switchFrom_ < 0) setSelectedIndex(selected_);
}

void FixedTabbarView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  if (!background_.isNull())
    p.drawImage(QRectF(rect()), background_);
  else
    p.fillRect(rect(), QColor(250, 250, 250));
  p.setFont(titleFont());
  const QFontMetrics fm(titleFont());
  for (qint64 i = 0; i < items_.size(); ++i) {
    const FixedTabbarItem& item = items_[i];
    const QRect r = tabRect(i);
    const bool selected = i == selected_;
    const QImage& image =
        selected && !item.selectedImage.isNull() ? item.selectedImage : item.image;
    const int textW = fm.horizontalAdvance(item.title);
    const int imageW = image.isNull() ? 0 : 20;
    const int gap = image.isNull() ? 0 : 4;
    int x = r.x() + (r.width() - (imageW + gap + textW)) / 2;
    if (!image.isNull()) {
      p.drawImage(QRectF(x, (height() - 20) / 2.0, 20, 20), image);
      x += imageW + gap;
    }
    p.setPen(mixedColor(i));
    p.drawText(QRect(x, 0, textW + 1, height() - kTrackHeight), Qt::AlignLeft | Qt::AlignVCenter,
               item.title);
  }
  if (trackColor_.isValid() && !track_.isNull()) p.fillRect(track_, trackColor_);
}

void FixedTabbarView::mouseReleaseEvent(QMouseEvent* e) {
  if (!rect().contains(e->position().toPoint()) || items_.isEmpty()) return;
  const qint64 index = qBound<qint64>(
      0, qint64(e->position().x() * items_.size() / qMax(1, width())), items_.size() - 1);
  setSelectedIndex(index);
  if (auto* d = dynamic_cast<SlideTabbarDelegate*>(delegate_.data())) d->slideTabbarSelectAt(index);
}
