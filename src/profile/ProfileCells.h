#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>

class QLabel;
class QPushButton;
namespace platform {
class ImageView;
}

// The rows both profile screens draw. Each cell lays itself out for a table as wide as the
// screen; the screens fill them. Views the screens find by number carry the dynamic property
// "tag" (the follow button 101 and the edit entry 100 of the header; 100/101 and 200/201 for a
// garage row's car images and their marks).
namespace ProfileCells {
// The child of root (at any depth) whose "tag" property is tag, or nullptr.
QWidget* viewWithTag(QWidget* root, int tag);
// A row that reports a click anywhere on it (the table's row selection).
class Row : public QWidget {
  Q_OBJECT
 public:
  Row(int height, int width, QWidget* parent);
  // A disclosure mark drawn at the right end.
  void setDisclosure(bool shown);

 signals:
  void tapped();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool disclosure_ = false;
};
}  // namespace ProfileCells

// The header: round avatar, nickname, VIP level, id or pretty number with its mark, seven
// badge places, the edit entry (own profile) and the follow button (another's).
class KAVUserProfileHeaderTableViewCell : public ProfileCells::Row {
  Q_OBJECT
 public:
  static constexpr int kHeight = 100;
  explicit KAVUserProfileHeaderTableViewCell(int width, QWidget* parent = nullptr);

  // Lays out the id line from the VIP image's origin: without VIP the mark takes its place.
  void makeIdFrameWithVip(bool noVip);
  // With a pretty number (NO): shows the mark and moves the id 55 points right of the origin.
  void makeBeautifulFrame(bool noPretty);
  // The id line's text; the label is as wide as it, short of the button on the right.
  void setIdText(const QString& id);
  // The seven badge places, left to right.
  QList<platform::ImageView*> makeBadgeIdsImageView() const;
  // Back to the cell as made: nothing shown, the id line where it starts, both buttons shown
  // as made. A header filled again (a new reply) starts from here.
  void prepareForReuse();

  platform::ImageView* userHeadImageView;
  QLabel* userNameLabel;
  platform::ImageView* userLevelImageView;
  QLabel* userIdLabel;
  platform::ImageView* beautifulImageView;
  QPushButton* changeUserInfoButton;  // tag 100
  QPushButton* isCareButton;          // tag 101
  QList<platform::ImageView*> badgeIdImageViews;

 private:
  static constexpr int kIdGap = 8;  // between the id and the button on its right
  void placeId(int x);
};

// A level row: title, "reached/target", the level picture pair and the progress bar.
class KAVUserProfileAchieveTableViewCell : public ProfileCells::Row {
  Q_OBJECT
 public:
  static constexpr int kHeight = 60;
  explicit KAVUserProfileAchieveTableViewCell(int width, QWidget* parent = nullptr);

  // The empty bar at (53, 41, width - 110, 4) and the fill over it, as wide as the progress.
  void makeFrameNormalWithFillWithCellWith(const QVariant& target, const QVariant& reached,
                                           double width);

  QLabel* nameTitleLabel;
  QLabel* numberLabel;
  platform::ImageView* leftImageView_big;
  platform::ImageView* rightImageView_big;
  platform::ImageView* leftImageView_small;
  platform::ImageView* rightImageView_small;
  platform::ImageView* normalImageView;
  platform::ImageView* fillImageView;
};

// A relation row: title, a count at the right and a hint (profile editing).
class KAVUserProfileRelationTableViewCell : public ProfileCells::Row {
  Q_OBJECT
 public:
  static constexpr int kHeight = 60;
  explicit KAVUserProfileRelationTableViewCell(int width, QWidget* parent = nullptr);

  QLabel* titleLabel;
  QLabel* rightLabel;
  QLabel* tiShiLabel;
};

// A family row: the family badge with its word, and the role.
class KAvProfileFamilysCell : public ProfileCells::Row {
  Q_OBJECT
 public:
  static constexpr int kHeight = 60;
  explicit KAvProfileFamilysCell(int width, QWidget* parent = nullptr);

  platform::ImageView* badgeImageView;
  QLabel* badgeNameLabel;
  QLabel* shenFenLabel;
};

// A garage row: two cars side by side, each with picture, name, validity and selection mark.
class KAVUserProfileParkingLotTableViewCell : public ProfileCells::Row {
  Q_OBJECT
 public:
  static constexpr int kHeight = 151;
  explicit KAVUserProfileParkingLotTableViewCell(int width, QWidget* parent = nullptr);

  // Whether the car pictures take taps (the own garage).
  void setCarTapsEnabled(bool enabled) { carTaps_ = enabled; }
  bool carTapsEnabled() const { return carTaps_; }

  platform::ImageView* carImageView;   // tag 100
  QLabel* carName;
  QLabel* periodValidityLab;
  platform::ImageView* selectCarImg;   // tag 101
  platform::ImageView* carImgaeView1;  // tag 200
  QLabel* carName1;
  QLabel* periodValidityLab1;
  platform::ImageView* selectOtherCarImg;  // tag 201

 signals:
  // A car picture was tapped (its tag: 100 left, 200 right).
  void carTapped(platform::ImageView* image);

 protected:
  KAVUserProfileParkingLotTableViewCell(int width, bool plus, QWidget* parent);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build(int width, bool plus);
  bool carTaps_ = false;
};

// The garage row of phones whose longer screen side is 736 points.
class KAVUserProfileParkingLotTableViewCellPlus : public KAVUserProfileParkingLotTableViewCell {
  Q_OBJECT
 public:
  explicit KAVUserProfileParkingLotTableViewCellPlus(int width, QWidget* parent = nullptr);
};
