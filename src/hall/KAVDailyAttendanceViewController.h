#pragma once

#include <QDate>
#include <QList>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

#include "core/screens/KAVHttpViewController.h"
#include "platform/Scheduler.h"

class QLabel;
namespace platform {
class ImageView;
}

// One entry of the month reply: an award box or a signed day.
struct SignInListContent {
  QVariant accumuDay, awardCount, isFinished, signedDate, award, awardName, rank, unit, date;
  static SignInListContent initWithDictionary(const QVariantMap& dict);
};

// A sign-in tip (kept for the reply model; no screen shows it).
struct SignInTipsInfo {
  QVariant message, incrCharmValue;
  static SignInTipsInfo initWithDictionary(const QVariantMap& dict);
};

// A day of the calendar: its number, its state text and, for today until signed, a swinging
// marker.
class SignInCollectionViewCell : public QWidget {
  Q_OBJECT
 public:
  explicit SignInCollectionViewCell(QWidget* parent = nullptr);
  QLabel* dateLab() const { return dateLab_; }
  QLabel* promptLab() const { return promptLab_; }
  platform::ImageView* sameDayImg() const { return sameDayImg_; }
  QColor background() const { return background_; }
  void setBackground(const QColor& color);
  void setLabelColor(QLabel* label, const QColor& color);
  QColor labelColor(QLabel* label) const;
  // Marker on and blinking, or off.
  void setMarker(bool on);
  bool markerBlinking() const { return blink_ != 0; }
  void stopBlinking();
  void changeBackGroundImg();

  std::function<void()> onTap;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QLabel* dateLab_;
  QLabel* promptLab_;
  platform::ImageView* sameDayImg_;
  QColor background_ = Qt::white;
  platform::TimerId blink_ = 0;
  int frame_ = 1;
};

// 签到领奖: the month as 35 day cells, signing in today or making up a past day, and four award
// boxes claimed once enough days of the month are signed (actions 1045, 1046, 1047).
class KAVDailyAttendanceViewController : public KAVHttpViewController {
  Q_OBJECT
 public:
  static constexpr int kCells = 35;
  enum class BoxState { Untouched, Claimable, NotYet, Claimed, Closed };

  explicit KAVDailyAttendanceViewController(QWidget* parent = nullptr);
  ~KAVDailyAttendanceViewController() override;

  // Today as the device calendar tells it (tests set another day).
  static std::function<QDate()>& calendarToday();

  void loadDailyAttendance();
  int iCurDay() const { return iCurDay_; }
  QDate month() const { return today_; }
  QVariantList arrList() const { return arrList_; }
  SignInCollectionViewCell* cell(int i) const;
  bool shouldSelectItem(int i) const { return i >= 0 && i <= iCurDay_; }
  void didSelectItem(int i);
  // The box taps (k from 1 to 4).
  void boxTapped(int k);
  BoxState boxState(int k) const;
  platform::ImageView* giftImg(int k) const;
  platform::ImageView* giftWindow(int k) const;
  QLabel* accumuDay(int k) const;
  QLabel* awardCount(int k) const;
  bool boxBlinking(int k) const;
  QSizeF itemSize() const;
  int kavReqACID() const { return kavReqACID_; }

  void didFinishLoadingData(const std::optional<QByteArray>& data) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Box {
    QLabel* accumuDay = nullptr;
    QLabel* awardCount = nullptr;
    platform::ImageView* giftImg = nullptr;
    platform::ImageView* giftWindow = nullptr;
    BoxState state = BoxState::Untouched;
    platform::TimerId blink = 0;
    int frame = 1;
  };

  void reloadCalendar();
  void drawCell(int i);
  void layoutGrid();
  void readMonth(const QVariantMap& data);
  void setUpBoxes();
  void startBoxBlink(int k);
  void stopBoxBlink(int k);
  void stopAllBlinking();
  void send(int acid, const QByteArray& body);
  void restoreClaimedBox();

  QDate today_;
  int iCurDay_ = 0;
  QVariantList arrList_;
  QList<SignInListContent> awardContentArr_;
  QVariantList signedArr_;
  int indexPath_ = -1;
  int claimedBox_ = 0;  // the box whose claim is in flight
  int kavReqACID_ = 0;
  QWidget* signInCollectionView_ = nullptr;
  QWidget* contentView_ = nullptr;
  QList<SignInCollectionViewCell*> cells_;
  Box boxes_[4];
};
