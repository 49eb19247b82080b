#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/widgets/SlideTabbar.h"

// One tab of the fixed tab bar.
struct FixedTabbarItem {
  QString title;
  QColor titleColor;
  QColor selectedTitleColor;
  QImage image;
  QImage selectedImage;
};

// The fixed tab bar: up to four tabs of equal width, each an optional picture beside a title, with
// a track line under the selected tab that follows a page switch in progress.
class FixedTabbarView : public QWidget, public SlideTabbar {
  Q_OBJECT
 public:
  static constexpr int kMaxTabs = 4;
  static constexpr int kTrackHeight = 2;

  explicit FixedTabbarView(QWidget* parent = nullptr);
  ~FixedTabbarView() override;

  void setTabbarItems(const QList<FixedTabbarItem>& items);
  QList<FixedTabbarItem> tabbarItems() const { return items_; }
  QColor trackColor() const { return trackColor_; }
  void setTrackColor(const QColor& color);
  QImage backgroundImage() const { return background_; }
  void setBackgroundImage(const QImage& image);

  QWidget* tabbarView() override { return this; }
  void setTabbarDelegate(QObject* delegate) override { delegate_ = delegate; }
  qint64 selectedIndex() const override { return selected_; }
  void setSelectedIndex(qint64 index) override;
  qint64 tabbarCount() const override { return items_.size(); }
  void switchingFromToPercent(qint64 from, qint64 to, double percent) override;

  // What is drawn now (for tests).
  QRectF trackRect() const { return track_; }
  QColor titleColorAt(qint64 index) const;
  QRect tabRect(qint64 index) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QColor mixedColor(qint64 index) const;

  QList<FixedTabbarItem> items_;
  QColor trackColor_;
  QImage background_;
  QPointer<QObject> delegate_;
  qint64 selected_ = -1;
  QRectF track_;
  // A switch in progress: titles of from and to blend by percent.
  qint64 switchFrom_ = -1, switchTo_ = -1;
  double switchPercent_ = 0;
};
