#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/widgets/SlideTabbar.h"

class QLabel;
class ScheduledAnimation;

// One tab of the scrolling row.
struct ZvScrollTabbarItem {
  QString title;
  QString imageId;  // the gift whose picture the tab shows
  QString url;      // carried, not used by the row
  double width = 0;

  static ZvScrollTabbarItem itemwithTitleWithImageIdWithImageUrlWithWidth(const QString& title,
                                                                          const QString& imageId,
                                                                          const QString& url,
                                                                          double width) {
    return {title, imageId, url, width};
  }
  bool operator==(const ZvScrollTabbarItem& o) const {
    return title == o.title && imageId == o.imageId && url == o.url && width == o.width;
  }
};

// A horizontally scrolling row of tabs, each a gift picture beside a title, with a track line
// under the selected title; the tab bar of a custom slide view. Each tab view carries the tag
// 4000 + index and its title label 1000 + index (viewWithTag finds them).
class ZvScrollTabbarView : public QWidget, public SlideTabbar {
  Q_OBJECT
 public:
  static constexpr int kTabTagBase = 4000;
  static constexpr int kTitleTagBase = 1000;
  static constexpr int kScrollMs = 300;

  explicit ZvScrollTabbarView(QWidget* parent = nullptr);
  // Made in code with its frame (the gift-star screens make it 38 points high).
  explicit ZvScrollTabbarView(const QRect& frame, QWidget* parent = nullptr);
  ~ZvScrollTabbarView() override;

  // The gift picture folder on the static image host.
  static QString giftImageFolder();

  QColor tabItemNormalColor() const { return normalColor_; }
  void setTabItemNormalColor(const QColor& c) { normalColor_ = c; }
  QColor tabItemSelectedColor() const { return selectedColor_; }
  void setTabItemSelectedColor(const QColor& c) { selectedColor_ = c; }
  double tabItemNormalFontSize() const { return fontSize_; }
  void setTabItemNormalFontSize(double size) { fontSize_ = size; }
  void setTrackColor(const QColor& color);
  QWidget* backgroundView() const { return backgroundView_; }
  void setBackgroundView(QWidget* view);

  QList<ZvScrollTabbarItem> tabbarItems() const { return items_; }
  void setTabbarItems(const QList<ZvScrollTabbarItem>& items);

  // SlideTabbar
  QWidget* tabbarView() override { return this; }
  void setTabbarDelegate(QObject* delegate) override { delegate_ = delegate; }
  qint64 selectedIndex() const override { return selectedIndex_; }
  void setSelectedIndex(qint64 index) override;
  qint64 tabbarCount() const override { return items_.size(); }
  void switchingFromToPercent(qint64 from, qint64 to, double percent) override;

  // The tab or title view with that tag, or nullptr.
  QWidget* viewWithTag(int tag) const;
  QWidget* track() const { return track_; }
  QWidget* scrollContent() const { return content_; }
  // How far the row is scrolled, and its scrollable width.
  int contentOffset() const { return offset_; }
  int contentWidth() const { return contentWidth_; }
  // Scrolls the least that makes rect (in content coordinates) visible.
  void scrollRectToVisible(const QRect& rect, bool animated);
  // A title's colour now.
  static QColor titleColor(const QWidget* title);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* titleAt(qint64 index) const;
  QWidget* tabAt(qint64 index) const;
  QRect titleFrameInContent(qint64 index) const;
  void setContentOffset(int offset);
  void tapAction(QWidget* tab);
  void setUp();

  QColor normalColor_, selectedColor_;
  double fontSize_ = 0;
  QList<ZvScrollTabbarItem> items_;
  qint64 selectedIndex_ = -1;
  QPointer<QWidget> backgroundView_;
  QPointer<QObject> delegate_;
  QWidget* scrollArea_;
  QWidget* content_;
  QWidget* track_;
  QList<QWidget*> tabs_;
  int offset_ = 0;
  int contentWidth_ = 0;
  QPointer<ScheduledAnimation> scrollAnimation_;
};
