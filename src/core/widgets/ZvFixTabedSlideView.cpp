#include "core/widgets/ZvFixTabedSlideView.h"

#include "core/widgets/FixedTabbarView.h"
#include "platform/ViewController.h"

ZvFixTabedSlideView::ZvFixTabedSlideView(QWidget* parent) : QWidget(parent) {
  tabbar_ = new FixedTabbarView(this);
  tabbar_->setGeometry(0, 0, width(), 34);
  tabbar_->setTabbarDelegate(this);
  slideView_ = new SlideView(this);
  // Fixed: no swipe, pages change only through the tabs.
  slideView_->setFixed(true);
  slideView_->setGeometry(0, 34, width(), qMax(0, height() - 34));
  slideView_->setDelegate(this);
  cache_ = std::make_unique<LRUCache>(kCacheCapacity);
  cache_->setDropHandler([this](platform::ViewController* c) { dropController(c); });
}

ZvFixTabedSlideView::~ZvFixTabedSlideView() = default;

ZvFixTabedSlideViewDelegate* ZvFixTabedSlideView::fixDelegate() const {
  return dynamic_cast<ZvFixTabedSlideViewDelegate*>(delegate_.data());
}

void ZvFixTabedSlideView::setTabbarHeight(double h) {
  tabbarHeight_ = h;
  layoutParts();
}

void ZvFixTabedSlideView::setTabbarBottomSpacing(double spacing) {
  tabbarBottomSpacing_ = spacing;
  layoutParts();
}

void ZvFixTabedSlideView::setBaseViewController(platform::ViewController* base) {
  slideView_->setBaseViewController(base);
}

void ZvFixTabedSlideView::resizeEvent(QResizeEvent*) { layoutParts(); }

void ZvFixTabedSlideView::layoutParts() {
  const int barH = qRound(tabbarHeight_);
  const int top = qRound(tabbarHeight_ + tabbarBottomSpacing_);
  tabbar_->setGeometry(0, 0, width(), barH);
  slideView_->setGeometry(0, top, width(), qMax(0, height() - top));
}

void ZvFixTabedSlideView::buildTabbar() {
  QList<FixedTabbarItem> tabs;
  for (const ZvFixTabedbarItem& item : items_)
    tabs.append({item.title, normalColor_, selectedColor_, item.image, item.selectedImage});
  tabbar_->setTabbarItems(tabs);
  tabbar_->setTrackColor(trackColor_);
  tabbar_->setBackgroundImage(backgroundImage_);
}

void ZvFixTabedSlideView::setSelectedIndex(qint64 index) {
  selectedIndex_ = index;
  slideView_->setSelectedIndex(index);
  tabbar_->setSelectedIndex(index);
}

void ZvFixTabedSlideView::slideTabbarSelectAt(qint64 index) { slideView_->setSelectedIndex(index); }

qint64 ZvFixTabedSlideView::numberOfControllersInSlideView(SlideView*) {
  ZvFixTabedSlideViewDelegate* d = fixDelegate();
  return d ? d->numberOfTabsInZvTabedSlideView(this) : 0;
}

platform::ViewController* ZvFixTabedSlideView::slideViewControllerAt(SlideView*, qint64 index) {
  const QString key = QString::number(index);
  if (platform::ViewController* cached = cache_->objectForKey(key)) return cached;
  ZvFixTabedSlideViewDelegate* d = fixDelegate();
  platform::ViewController* controller =
      d ? d->zvFixTabedSlideViewControllerAt(this, index) : nullptr;
  if (controller) cache_->setObjectForKey(controller, key);
  return controller;
}

void ZvFixTabedSlideView::dropController(platform::ViewController* controller) {
  if (!controller) return;
  // The page on show stays until another replaces it.
  if (slideView_->isShowing(controller)) {
    leaving_.append(controller);
    return;
  }
  controller->deleteLater();
}

void ZvFixTabedSlideView::slideViewSwitchingFromToPercent(SlideView*, qint64 from, qint64 to,
                                                          double percent) {
  tabbar_->switchingFromToPercent(from, to, percent);
}

void ZvFixTabedSlideView::slideViewDidSwitchTo(SlideView*, qint64 index) {
  for (auto it = leaving_.begin(); it != leaving_.end();) {
    if (*it && !slideView_->isShowing(*it) && !cache_->contains(*it)) {
      (*it)->deleteLater();
      it = leaving_.erase(it);
    } else if (!*it) {
      it = leaving_.erase(it);
    } else {
      ++it;
    }
  }
  tabbar_->setSelectedIndex(index);
  if (ZvFixTabedSlideViewDelegate* d = fixDelegate())
    d->zvFixTabedSlideViewDidSelectedAt(this, index);
}

void ZvFixTabedSlideView::slideViewSwitchCanceled(SlideView*, qint64 index) {
  tabbar_->setSelectedIndex(index);
}
