#pragma once

#include <QByteArray>
#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "platform/ImageView.h"
#include "platform/ListView.h"

namespace platform {
class ViewController;
}
class KAVHttpViewController;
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
// on the right and a pretty-number mark, over a thin separator at the bottom. Parts a list does
// not use stay hidden. A list reuses its rows: whoever fills one sets every part it shows, then
// calls updateLayout.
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
  // Places the parts for the texts and pictures they show now.
  void updateLayout();
  // The row's fill (invalid: none, the list shows through) and its separator line.
  void setColours(const QColor& background, const QColor& separator);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor background_ = Qt::white;
  QColor separator_ = QColor(0xec, 0xec, 0xec);
};

// A one-section list of ranking rows of one height. Rows are made only for the rows in view and
// reused as the list scrolls; fillRow sets every part of a row for its index. A click on a row
// is reported and leaves nothing selected. After a reply without rows the list says so in a
// short line instead of showing a blank page.
class RankTable : public platform::ListView, private platform::ListViewDataSource {
  Q_OBJECT
 public:
  // Rows are RankRowCells of this class name (their reuse identifier) and height.
  RankTable(const QString& cellClass, int rowHeight, QWidget* parent = nullptr);
  ~RankTable() override;
  using platform::ListView::cellForRow;
  using platform::ListView::numberOfRows;

  // Sets the number of rows and asks the rows in view again (the others when they come into
  // view). loaded: the rows are a reply's, so none at all is said in the empty line.
  void setRowCount(int rows, bool loaded);
  int rowCount() const { return rows_; }
  QLabel* emptyLine() const { return emptyLine_; }
  // The row of index, scrolled into view first; nullptr for a row that does not exist or while
  // the list is hidden.
  RankRowCell* rowWidget(int row);
  // Where the row is in the viewport now (empty for a row that does not exist).
  QRect visualRowRect(int row) const;

  std::function<void(RankRowCell* cell, int row)> fillRow;
  std::function<void(int row)> onRowTapped;

  static QString emptyText();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int numberOfRows(platform::ListView* view, int section) override;
  QWidget* cellForRow(platform::ListView* view, const platform::IndexPath& path) override;
  void didSelectRow(platform::ListView* view, const platform::IndexPath& path) override;

  QString cellClass_;
  int rows_ = 0;
  QLabel* emptyLine_ = nullptr;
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

// Deletes the pages a slide view never showed. It adopts a page only when it shows it: until
// then the page has no parent, and it would outlive the screen that made it with the rows it
// holds.
template <class Pages>
void deleteUnshownPages(const Pages& pages) {
  for (const auto& page : pages)
    if (page && !page->parent()) delete page.data();
}

// Opens a profile from a ranking through the table of links ("主播档案" opens a host's); any
// other title than the two is given to the profile screen as it is (an empty one stays empty).
void openProfile(platform::ViewController* from, qint64 uid, const QString& title);

}  // namespace RankingUi
