#include "core/widgets/CustomSlideView.h"

#include "platform/ViewController.h"

CustomSlideView::CustomSlideView(QWidget* parent) : QWidget(parent) {
  slideView_ = new SlideView(this);
  slideView_->setDelegate(this);
}

CustomSlideView::~CustomSlideView() = default;

CustomSlideViewDelegate* CustomSlideView::customDelegate() const {
  return dynamic_cast<CustomSlideViewDelegate*>(delegate_.data());
}

void CustomSlideView::setTabbar(SlideTabbar* tabbar) {
  tabbar_ = tabbar;
  if (tabbar_) {
    tabbar_->tabbarView()->setParent(this);
    tabbar_->tabbarView()->show();
    tabbar_->setTabbarDelegate(this);
  }
  layoutParts();
}

void CustomSlideView::setTabbarBottomSpacing(double spacing) {
  tabbarBottomSpacing_ = spacing;
  layoutParts();
}

void CustomSlideView::setup() {
  cache_ = std::make_unique<LRUCache>(cacheCount_);
  cache_->setDropHandler([this](platform::ViewController* c) {
    if (!c) return;
    if (slideView_->isShowing(c))
      leaving_.append(c);
    else
      c->deleteLater();
  });
  layoutParts();
}

void CustomSlideView::resizeEvent(QResizeEvent*) { layoutParts(); }

void CustomSlideView::layoutParts() {
  int top = 0;
  if (tabbar_) {
    QWidget* bar = tabbar_->tabbarView();
    bar->setGeometry(0, 0, width(), bar->height());
    top = bar->height() + qRound(tabbarBottomSpacing_);
  }
  slideView_->setGeometry(0, top, width(), qMax(0, height() - top));
}

void CustomSlideView::setSelectedIndex(qint64 index) {
  slideView_->setSelectedIndex(index);
  if (tabbar_) tabbar_->setSelectedIndex(index);
}

void CustomSlideView::slideTabbarSelectAt(qint64 index) { slideView_->setSelectedIndex(index); }

qint64 CustomSlideView::numberOfControllersInSlideView(SlideView*) {
  CustomSlideViewDelegate* d = customDelegate();
  return d ? d->numberOfTabsInCustomSlideView(this) : 0;
}

platform::ViewController* CustomSlideView::slideViewControllerAt(SlideView*, qint64 index) {
  if (!cache_) setup();
  const QString key = QString::number(index);
  if (platform::ViewController* cached = cache_->objectForKey(key)) return cached;
  CustomSlideViewDelegate* d = customDelegate();
  platform::ViewController* controller = d ? d->customSlideViewControllerAt(this, index) : nullptr;
  if (controller) cache_->setObjectForKey(controller, key);
  return controller;
}

void CustomSlideView::slideViewSwitchingFromToPercent(SlideView*, qint64 from, qint64 to,
                                                      double percent) {
  if (tabbar_) tabbar_->switchingFromToPercent(from, to, percent);
}

void CustomSlideView::slideViewDidSwitchTo(SlideView*, qint64 index) {
  for (auto it = leaving_.begin(); it != leaving_.end();) {
    if (!*it) {
      it = leaving_.erase(it);
    } else if (!slideView_->isShowing(*it) && !cache_->contains(*it)) {
      (*it)->deleteLater();
      it = leaving_.erase(it);
    } else {
      ++it;
    }
  }
  if (tabbar_) tabbar_->setSelectedIndex(index);
  if (CustomSlideViewDelegate* d = customDelegate()) d->customSlideViewDidSelectedAt(this, index);
}

void CustomSlideView::slideViewSwitchCanceled(SlideView*, qint64 index) {
  if (tabbar_) tabbar_->setSelectedIndex(index);
}
