#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "core/model/LRUCache.h"
#include "core/widgets/SlideTabbar.h"
#include "core/widgets/SlideView.h"

class FixedTabbarView;
class ZvFixTabedSlideView;

// One tab of the fixed row.
struct ZvFixTabedbarItem {
  QString title;
  QImage image;          // shown when not selected
  QImage selectedImage;  // shown when selected

  static ZvFixTabedbarItem itemWithTitleImageSelectedImage(const QString& title,
                                                           const QImage& image,
                                                           const QImage& selectedImage) {
    return {title, image, selectedImage};
  }
};

class ZvFixTabedSlideViewDelegate {
 public:
  virtual ~ZvFixTabedSlideViewDelegate() = default;
  virtual qint64 numberOfTabsInZvTabedSlideView(ZvFixTabedSlideView* view) = 0;
  virtual platform::ViewController* zvFixTabedSlideViewControllerAt(ZvFixTabedSlideView* view,
                                                                    qint64 index) = 0;
  // Optional: told the index of the page that has just become current.
  virtual void zvFixTabedSlideViewDidSelectedAt(ZvFixTabedSlideView* view, qint64 index) {
    Q_UNUSED(view)
    Q_UNUSED(index)
  }
};

// At most four fixed tabs over pages that change only by tapping a tab (no swipe). The page
// controllers come from the delegate and are kept in a least-recently-used cache of four; the
// view owns the controllers it is given, and deletes one dropped from the cache once it is off
// screen (it is asked for again when its page shows next).
// Hosts call, in order: setBaseViewController, the two title colours, setTabbarItems,
// buildTabbar, setSelectedIndex(0).
class ZvFixTabedSlideView : public QWidget, public SlideTabbarDelegate, public SlideViewDelegate {
  Q_OBJECT
 public:
  static constexpr int kCacheCapacity = 4;

  explicit ZvFixTabedSlideView(QWidget* parent = nullptr);
  ~ZvFixTabedSlideView() override;

  double tabbarHeight() const { return tabbarHeight_; }
  void setTabbarHeight(double h);
  double tabbarBottomSpacing() const { return tabbarBottomSpacing_; }
  void setTabbarBottomSpacing(double spacing);
  QColor tabItemNormalColor() const { return normalColor_; }
  void setTabItemNormalColor(const QColor& c) { normalColor_ = c; }
  QColor tabItemSelectedColor() const { return selectedColor_; }
  void setTabItemSelectedColor(const QColor& c) { selectedColor_ = c; }
  QImage tabbarBackgroundImage() const { return backgroundImage_; }
  void setTabbarBackgroundImage(const QImage& image) { backgroundImage_ = image; }
  QColor tabbarTrackColor() const { return trackColor_; }
  void setTabbarTrackColor(const QColor& c) { trackColor_ = c; }
  QList<ZvFixTabedbarItem> tabbarItems() const { return items_; }
  void setTabbarItems(const QList<ZvFixTabedbarItem>& items) { items_ = items; }
  // The delegate is held weakly: a QObject that is a ZvFixTabedSlideViewDelegate.
  void setDelegate(QObject* delegate) { delegate_ = delegate; }
  QObject* delegate() const { return delegate_; }
  // Handed on to the slide view at once; this view keeps no copy.
  void setBaseViewController(platform::ViewController* base);

  void buildTabbar();
  qint64 selectedIndex() const { return selectedIndex_; }
  void setSelectedIndex(qint64 index);

  FixedTabbarView* tabbar() const { return tabbar_; }
  SlideView* slideView() const { return slideView_; }
  const LRUCache& pageCache() const { return *cache_; }

  // SlideTabbarDelegate
  void slideTabbarSelectAt(qint64 index) override;
  // SlideViewDelegate
  qint64 numberOfControllersInSlideView(SlideView* view) override;
  platform::ViewController* slideViewControllerAt(SlideView* view, qint64 index) override;
  void slideViewSwitchingFromToPercent(SlideView* view, qint64 from, qint64 to,
                                       double percent) override;
  void slideViewDidSwitchTo(SlideView* view, qint64 index) override;
  void slideViewSwitchCanceled(SlideView* view, qint64 index) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  ZvFixTabedSlideViewDelegate* fixDelegate() const;
  void layoutParts();
  void dropController(platform::ViewController* controller);

  double tabbarHeight_ = 34;
  double tabbarBottomSpacing_ = 0;
  QColor normalColor_, selectedColor_, trackColor_;
  QImage backgroundImage_;
  QList<ZvFixTabedbarItem> items_;
  qint64 selectedIndex_ = 0;
  QPointer<QObject> delegate_;
  FixedTabbarView* tabbar_;
  SlideView* slideView_;
  std::unique_ptr<LRUCache> cache_;
  // Controllers dropped from the cache while on show: they go when the page changes.
  QList<QPointer<platform::ViewController>> leaving_;
};
