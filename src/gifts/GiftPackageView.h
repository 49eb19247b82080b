#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVariant>
#include <QWidget>

#include "gifts/GiftInfo.h"

namespace platform {
class ImageView;
}

// One entry of the package pop-up: an icon on a background tile (42 by 42) and a caption
// under it. The caption is 4 points wider than the tile on each side, so the view is 50 wide
// with the tile 4 points in.
class ListItem : public QWidget {
  Q_OBJECT
 public:
  // The icon loaded from an address.
  ListItem(const QRect& frame, const QString& imageUrl, const QImage& backImage,
           const QString& text, QWidget* parent = nullptr);
  // The icon given as an image.
  ListItem(const QRect& frame, const QImage& image, const QImage& backImage, const QString& text,
           QWidget* parent = nullptr);

  QVariant objectTag;
  QPushButton* button() const { return button_; }
  QLabel* label() const { return label_; }
  static QRect imageRect() { return QRect(0, 0, 42, 42); }
  static QRect textRect() { return QRect(-4, 44, 50, 25); }
  static constexpr int kWidth = 50;
  static constexpr int kHeight = 70;

 private:
  void build(const QImage& backImage, const QString& text, bool bold);
  QPushButton* button_ = nullptr;
  QLabel* label_ = nullptr;
};

// The pop-up listing a gift package's content, with a claim and a close button.
class GiftPackageView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 290;
  static constexpr int kHeight = 190;
  explicit GiftPackageView(QWidget* parent = nullptr);

  QPushButton* btnClose;
  QPushButton* btnGet;
  QWidget* viewContent;
  GiftInfoPtr giftInfo;

  // Builds the list once, after giftInfo is set.
  void initData();
  const QList<ListItem*>* giftList() const { return built_ ? &giftList_ : nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool built_ = false;
  QList<ListItem*> giftList_;
};

// The card of one mount: round picture, name, description and either its price with a buy
// button or how to get it. The picture loads in the background.
class KAVZuoQiBadgeViewDelegate {
 public:
  virtual ~KAVZuoQiBadgeViewDelegate() = default;
  virtual void closeZuoQiBadgeViewV(int action) = 0;  // 1 close, 2 buy
};

class KAVZuoQiBadgeView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 270;
  static constexpr int kHeight = 300;
  explicit KAVZuoQiBadgeView(QWidget* parent = nullptr);

  KAVZuoQiBadgeViewDelegate* delegate = nullptr;
  platform::ImageView* touImageView;
  QLabel* nameLabel;
  QLabel* descLabel;
  QLabel* getMethodLabel;
  QPointer<QPushButton> buyBtn;
  QPushButton* closeBtn;

  void initZuoQiDataWithCarId(const QVariantMap& entry, int carId);
  void closeZuoQibadgeView();
  void buyZuoJiaBtn();

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// One mount picture.
class CarView : public QWidget {
  Q_OBJECT
 public:
  static CarView* instanceCarViewWithCarId(int carId, QWidget* parent = nullptr);
  QPointer<platform::ImageView> carImageView;

 private:
  explicit CarView(QWidget* parent);
};
