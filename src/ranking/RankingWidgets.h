#pragma once

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "platform/ImageView.h"

namespace platform {
class ViewController;
}
class XQCustomActionSheet;

// A picture that takes taps.
class TapImageView : public platform::ImageView {
  Q_OBJECT
 public:
  explicit TapImageView(QWidget* parent = nullptr);
  std::function<void()> onTap;
  // The name of the bundle picture shown (empty for a loaded one).
  QString imageName;
  void setNamedImage(const QString& name);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// A picture shown in colour over the lower `progress` part (0 .. 1) and in grey above, round,
// with a 2-point white border: a badge on its way.
class ProgressImageView : public TapImageView {
  Q_OBJECT
 public:
  explicit ProgressImageView(QWidget* parent = nullptr);
  double progress() const { return progress_; }
  void setProgress(double progress);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double progress_ = 0;
};

// One row of a ranking: rank picture, round avatar, nickname, level pictures, a count or score
// on the right and a pretty-number mark. Parts a list does not use stay hidden.
class RankRowCell : public QWidget {
  Q_OBJECT
 public:
  explicit RankRowCell(const QString& className, int height, QWidget* parent = nullptr);

  TapImageView* rankImage;    // leftNumImageView / numImageView / ivIndexIcon / leftImgView
  TapImageView* avatar;       // headImageView / ivAvatar / userAvatarImg
  QLabel* nameLabel;          // nameLabel / lblNickName / nickName
  TapImageView* levelImage;   // the wealth level (ykLevelImageView) or the host level
  TapImageView* hostLevelImage;  // zbLevelImageView
  TapImageView* vipImage;
  QLabel* countLabel;         // countLabel / lblScore / scoreLab
  TapImageView* beautifulImg;
  QLabel* beautifulLabel;

  void setRank(int row);
  void setAvatar(const QString& url);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void layoutParts();
};

// A one-section table of rows of one height; a click on a row is reported.
class RankTable : public QListWidget {
  Q_OBJECT
 public:
  explicit RankTable(QWidget* parent = nullptr);
  void setRows(const QList<QWidget*>& rows, int rowHeight);
  QWidget* rowWidget(int row) const;
  int rowCount() const { return count(); }
  std::function<void(int row)> onRowTapped;
};

namespace RankingUi {

// The main screen's application frame (the screen below the 20-point status bar).
int appFrameWidth();
int appFrameHeight();

// A 30 x 30 bar button with a picture.
QPushButton* barButton(const QString& imageName, const QString& objectName);

// The period sheet: full-width buttons 60 high at y 0, 61, 122 ..., grey lines between, the
// current one red; `chosen` gets the index tapped (the sheet is closed first).
XQCustomActionSheet* showPeriodSheet(const QStringList& titles, int current, float height,
                                     std::function<void(int)> chosen);

// The base's title view is 100 wide; a longer title (综合实力榜 at 22) gets the width it needs.
void fitTitle(platform::ViewController* screen);

// Opens a profile from a ranking through the table of links ("主播档案" opens a host's); any
// other title than the two is given to the profile screen as it is (an empty one stays empty).
void openProfile(platform::ViewController* from, qint64 uid, const QString& title);

}  // namespace RankingUi
