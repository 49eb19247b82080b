#pragma once

#include <QLabel>
#include <QWidget>

#include "platform/ImageView.h"

struct AnchorInfo;

// A host's cell in the hall grids: the cover picture with the audience count over its lower
// edge, the host-type badge in its corner, the nickname below, and a selection mask (the
// "selectedBackgroundView", shown while the cell is tapped).
class CollectionCell : public QWidget {
  Q_OBJECT
 public:
  explicit CollectionCell(QWidget* parent = nullptr);

  platform::ImageView* anchorImg() const { return anchorImg_; }
  QLabel* nameLab() const { return nameLab_; }
  QLabel* roomPeopleLab() const { return roomPeopleLab_; }
  platform::ImageView* anchorTypeImg() const { return anchorTypeImg_; }
  QWidget* CollectionMaskView() const { return mask_; }
  // The full nickname; the name label shows it cut to the cell's width.
  QString hostName() const { return hostName_; }
  void setHostName(const QString& name);
  void relayout();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  platform::ImageView* anchorImg_;
  QWidget* shade_;
  platform::ImageView* peopleIcon_;
  QLabel* roomPeopleLab_;
  QLabel* nameLab_;
  platform::ImageView* anchorTypeImg_;
  QWidget* mask_;
  QString hostName_;
};

// The same cell for the three-column grid of the largest phones.
class OtherCollectionCell : public CollectionCell {
  Q_OBJECT
 public:
  explicit OtherCollectionCell(QWidget* parent = nullptr);
  QWidget* OtherCollectionMaskView() const { return CollectionMaskView(); }
};

// Fills a cell from a host card (the hall tabs and the search alike).
void fillHostCell(CollectionCell* cell, const AnchorInfo& card);

// The all tab's banner header: the advertisement picture. The host outlets exist for a host
// banner and stay hidden.
class KAVBannerCollectionReusableView : public QWidget {
  Q_OBJECT
 public:
  explicit KAVBannerCollectionReusableView(QWidget* parent = nullptr);

  platform::ImageView* bannerHeaderImg() const { return bannerHeaderImg_; }
  QLabel* nameLab() const { return nameLab_; }
  QLabel* roomPeopleLab() const { return roomPeopleLab_; }
  platform::ImageView* peopleNumImg() const { return peopleNumImg_; }
  // The band at the header's bottom that the grid's first row covers: the picture is fitted
  // above it, so that none of it hides under the cards.
  void setCoveredBottom(int points);
  // How much larger than on the phone the header shows in a hall this wide: as much as the
  // hall is wider than the phone's screen, up to twice; its picture keeps its proportions and,
  // beyond that, its size, centred.
  static double scaleForWidth(int width);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placePicture();
  int coveredBottom_ = 0;
  platform::ImageView* bannerHeaderImg_;
  QLabel* nameLab_;
  QLabel* roomPeopleLab_;
  platform::ImageView* peopleNumImg_;
};
