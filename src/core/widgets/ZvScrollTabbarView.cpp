#include "core/widgets/ZvScrollTabbarView.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWheelEvent>

#include "core/model/HexColor.h"
#include "core/widgets/ScheduledAnimation.h"
#include "core/api/ServerConfig.h"
#include "platform/ImageView.h"
#include "platform/Label.h"

namespace {

const char* const kTagProperty = "tag";

QColor mix(const QColor& a, const QColor& b, double p) {
  return QColor::fromRgbF(float(a.redF() * p + b.redF() * (1 - p)),
                          float(a.greenF() * p + b.greenF() * (1 - p)),
                          float(a.blueF() * p + b.blueF() * (1 - p)), 1.0f);
}

void setTextColor(QLabel* label, const QColor& color) {
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, color);
  label->setPalette(pal);
}

// The track: a line with rounded ends of radius 2.
class TrackView : public QWidget {
 public:
  using QWidget::QWidget;
  QColor color = Qt::transparent;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (color.alpha() == 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(rect()), 2, 2);
  }
};

}  // namespace

QString ZvScrollTabbarView::giftImageFolder() {
  return ServerConfig::giftImageFolder();
}

ZvScrollTabbarView::ZvScrollTabbarView(QWidget* parent) : QWidget(parent) { setUp(); }

ZvScrollTabbarView::ZvScrollTabbarView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setGeometry(frame);
  setUp();
}

void ZvScrollTabbarView::setUp() {
  scrollArea_ = new QWidget(this);
  scrollArea_->setGeometry(rect());
  content_ = new QWidget(scrollArea_);
  content_->setGeometry(0, 0, width(), height());
  auto* track = new TrackView(content_);
  track->setGeometry(0, height() - 3, width(), 2);
  track_ = track;
}

ZvScrollTabbarView::~ZvScrollTabbarView() = default;

void ZvScrollTabbarView::setTrackColor(const QColor& color) {
  static_cast<TrackView*>(track_)->color = color;
  track_->update();
}

void ZvScrollTabbarView::setBackgroundView(QWidget* view) {
  if (backgroundView_ == view) return;
  if (backgroundView_) backgroundView_->deleteLater();
  backgroundView_ = view;
  if (view) {
    view->setParent(this);
    view->setGeometry(rect());
    view->show();
    view->lower();
  }
}

void ZvScrollTabbarView::resizeEvent(QResizeEvent*) {
  if (backgroundView_) backgroundView_->setGeometry(rect());
  scrollArea_->setGeometry(rect());
  content_->resize(qMax(contentWidth_, width()), height());
  // The track stays 1 point above the bottom edge.
  track_->move(track_->x(), height() - 3);
  setContentOffset(offset_);
}

void ZvScrollTabbarView::setTabbarItems(const QList<ZvScrollTabbarItem>& items) {
  if (items == items_ && !tabs_.isEmpty()) return;
  // The tabs of an earlier list go; the hosts set one list.
  qDeleteAll(tabs_);
  tabs_.clear();
  selectedIndex_ = -1;
  items_ = items;
  const int h = height();
  double x = 0;
  QFont font;
  font.setPixelSize(qMax(1, qRound(fontSize_)));
  for (int i = 0; i < items.size(); ++i) {
    const ZvScrollTabbarItem& item = items[i];
    auto* tab = new QWidget(content_);
    tab->setGeometry(qRound(x), 0, qRound(item.width), h);
    tab->setAutoFillBackground(true);
    QPalette pal = tab->palette();
    pal.setColor(QPalette::Window, KAVColorUtil::getColor(QStringLiteral("#F6F6F6")));
    tab->setPalette(pal);
    tab->setProperty(kTagProperty, kTabTagBase + i);

    auto* picture = new platform::ImageView(tab);
    picture->setGeometry(8, 8, 20, 20);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->setImageWithURL(QUrl(QStringLiteral("%1%2.png").arg(giftImageFolder(), item.imageId)));

    auto* title = new platform::Label(tab);
    title->setFont(font);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextColor(title, normalColor_);
    title->setProperty(kTagProperty, kTitleTagBase + i);
    // One line from 28, 10, as wide as its text up to the tab's edge, where it ends in "…".
    const int maxW = qMax(1, qRound(item.width) - 28);
    const QFontMetrics fm(font);
    const int lineW = fm.horizontalAdvance(platform::oneLine(item.title)) + 1;
    title->setGeometry(28, 10, qMin(lineW, maxW), fm.height());
    title->setOneLineText(item.title);

    tab->installEventFilter(this);
    tab->show();
    tabs_.append(tab);
    x += item.width;
  }
  contentWidth_ = qRound(x);
  content_->resize(qMax(contentWidth_, width()), h);
  track_->raise();
  setContentOffset(offset_);
}

QWidget* ZvScrollTabbarView::viewWithTag(int tag) const {
  for (QWidget* tab : tabs_) {
    if (tab->property(kTagProperty).toInt() == tag) return tab;
    for (QObject* child : tab->children()) {
      auto* w = qobject_cast<QWidget*>(child);
      if (w && w->property(kTagProperty).toInt() == tag) return w;
    }
  }
  return nullptr;
}

QWidget* ZvScrollTabbarView::tabAt(qint64 index) const {
  return viewWithTag(int(kTabTagBase + index));
}

QLabel* ZvScrollTabbarView::titleAt(qint64 index) const {
  if (index < 0 || index >= items_.size()) return nullptr;
  return qobject_cast<QLabel*>(viewWithTag(int(kTitleTagBase + index)));
}

QColor ZvScrollTabbarView::titleColor(const QWidget* title) {
  return title ? title->palette().color(QPalette::WindowText) : QColor();
}

QRect ZvScrollTabbarView::titleFrameInContent(qint64 index) const {
  QLabel* title = titleAt(index);
  if (!title) return {};
  return title->geometry().translated(title->parentWidget()->pos());
}

void ZvScrollTabbarView::setSelectedIndex(qint64 index) {
  if (index == selectedIndex_) return;
  if (QLabel* old = titleAt(selectedIndex_)) setTextColor(old, normalColor_);
  if (index >= 0 && index < items_.size()) {
    setTextColor(titleAt(index), selectedColor_);
    QRect r = tabAt(index)->geometry();
    if (index >= 1) r = r.united(tabAt(index - 1)->geometry());
    if (index < items_.size() - 1) r = r.united(tabAt(index + 1)->geometry());
    scrollRectToVisible(r, true);
    const QRect t = titleFrameInContent(index);
    track_->setGeometry(t.x(), track_->y(), t.width(), track_->height());
  }
  selectedIndex_ = index;
}

void ZvScrollTabbarView::switchingFromToPercent(qint64 from, qint64 to, double p) {
  QLabel* fromTitle = titleAt(from);
  if (!fromTitle) return;
  const bool toInRange = to >= 0 && to < items_.size();
  setTextColor(fromTitle, mix(normalColor_, selectedColor_, p));
  if (toInRange) setTextColor(titleAt(to), mix(selectedColor_, normalColor_, p));
  const QRect a = titleFrameInContent(from);
  const double X = a.x(), W = a.width();
  double X2, W2;
  if (toInRange) {
    const QRect b = titleFrameInContent(to);
    X2 = b.x();
    W2 = b.width();
  } else {
    W2 = W;
    X2 = to > from ? X + W : X - W;
  }
  track_->setGeometry(qRound(X + p * (X2 - X)), track_->y(), qRound((1 - p) * W + p * W2),
                      track_->height());
}

void ZvScrollTabbarView::setContentOffset(int offset) {
  const int maxOffset = qMax(0, contentWidth_ - width());
  offset_ = qBound(0, offset, maxOffset);
  content_->move(-offset_, 0);
}

void ZvScrollTabbarView::scrollRectToVisible(const QRect& r, bool animated) {
  int target = offset_;
  if (r.right() + 1 > target + width()) target = r.right() + 1 - width();
  if (r.left() < target) target = r.left();
  target = qBound(0, target, qMax(0, contentWidth_ - width()));
  if (target == offset_) return;
  if (scrollAnimation_) scrollAnimation_->stop();
  const int from = offset_;
  scrollAnimation_ = ScheduledAnimation::start(
      this, kScrollMs, ScheduledAnimation::Curve::EaseInOut, animated,
      [this, from, target](double t) { setContentOffset(qRound(from + (target - from) * t)); });
}

void ZvScrollTabbarView::wheelEvent(QWheelEvent* e) {
  const QPoint d = e->angleDelta();
  const int delta = d.x() != 0 ? d.x() : d.y();
  setContentOffset(offset_ - delta / 4);
  e->accept();
}

bool ZvScrollTabbarView::eventFilter(QObject* watched, QEvent* event) {
  auto* tab = qobject_cast<QWidget*>(watched);
  if (tab && tabs_.contains(tab)) {
    if (event->type() == QEvent::MouseButtonPress) return true;
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* me = static_cast<QMouseEvent*>(event);
      if (tab->rect().contains(me->position().toPoint())) tapAction(tab);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ZvScrollTabbarView::tapAction(QWidget* tab) {
  const qint64 index = tab->property(kTagProperty).toInt() - kTabTagBase;
  QPointer<ZvScrollTabbarView> self(this);
  setSelectedIndex(index);
  if (!self) return;
  if (auto* d = dynamic_cast<SlideTabbarDelegate*>(delegate_.data())) d->slideTabbarSelectAt(index);
}
