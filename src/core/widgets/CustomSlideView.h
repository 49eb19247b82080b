#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "core/model/LRUCache.h"
#include "core/widgets/SlideTabbar.h"
#include "core/widgets/SlideView.h"

class CustomSlideView;

class CustomSlideViewDelegate {
 public:
  virtual ~CustomSlideViewDelegate() = default;
  virtual qint64 numberOfTabsInCustomSlideView(CustomSlideView* view) = 0;
  virtual platform::ViewController* customSlideViewControllerAt(CustomSlideView* view,
                                                                qint64 index) = 0;
  // Optional: told the index of the page that has just become current.
  virtual void customSlideViewDidSelectedAt(CustomSlideView* view, qint64 index) {
    Q_UNUSED(view)
    Q_UNUSED(index)
  }
};

// The custom slide view: a tab bar of the caller's (any SlideTabbar, at its own height) over
// swipeable pages, the page controllers kept in a least-recently-used cache of cacheCount. The
// view owns the tab bar and the controllers it is given; a controller dropped from the cache is
// deleted once off screen. Callers set the tab bar, the delegate, the base view controller and
// the cache size, call setup(), then setSelectedIndex.
class CustomSlideView : public QWidget, public SlideTabbarDelegate, public SlideViewDelegate {
  Q_OBJECT
 public:
  explicit CustomSlideView(QWidget* parent = nullptr);
  ~CustomSlideView() override;

  SlideTabbar* tabbar() const { return tabbar_; }
  void setTabbar(SlideTabbar* tabbar);
  double tabbarBottomSpacing() const { return tabbarBottomSpacing_; }
  void setTabbarBottomSpacing(double spacing);
  int cacheCount() const { return cacheCount_; }
  void setCacheCount(int count) { cacheCount_ = count; }
  void setDelegate(QObject* delegate) { delegate_ = delegate; }
  void setBaseViewController(platform::ViewController* base) {
    slideView_->setBaseViewController(base);
  }

  void setup();
  qint64 selectedIndex() const { return slideView_->selectedIndex(); }
  void setSelectedIndex(qint64 index);

  SlideView* slideView() const { return slideView_; }

  void slideTabbarSelectAt(qint64 index) override;
  qint64 numberOfControllersInSlideView(SlideView* view) override;
  platform::ViewController* slideViewControllerAt(SlideView* view, qint64 index) override;
  void slideViewSwitchingFromToPercent(SlideView* view, qint64 from, qint64 to,
                                       double percent) override;
  void slideViewDidSwitchTo(SlideView* view, qint64 index) override;
  void slideViewSwitchCanceled(SlideView* view, qint64 index) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CustomSlideViewDelegate* customDelegate() const;
  void layoutParts();

  SlideTabbar* tabbar_ = nullptr;
  double tabbarBottomSpacing_ = 0;
  int cacheCount_ = 4;
  QPointer<QObject> delegate_;
  SlideView* slideView_;
  std::unique_ptr<LRUCache> cache_;
  QList<QPointer<platform::ViewController>> leaving_;
};
