#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "room/extras/TabSelectDelegate.h"

// The room menu that slides up from the bottom: recharge, fruit game, mall, site-wide horn, own
// card and up to two activities, with red dots for what the viewer has not opened yet.
class KAVShakeMoreView : public QWidget {
  Q_OBJECT
 public:
  explicit KAVShakeMoreView(QWidget* parent = nullptr);

  // The layout for the device: "KAVShakeMoreSixView", "KAVShakeMorePlusView" or "KAVShakeMoreView".
  static QString nibName(bool tablet, int longerSide);
  QString layoutName() const { return layoutName_; }

  void initSelf(int screenWidth, int screenHeight);
  void setDelegate(TabSelectDelegate* d) { delegate_ = d; }
  bool isShakeViewShow() const { return isShakeViewShow_; }
  void setIsShakeViewShow(bool on) { isShakeViewShow_ = on; }

  void showMessageMall();
  void hideMessageMall();
  void hideFestivalActivity();
  void showOneFestivalActivity();
  void showTwoFestivalActivity();

  // Entries.
  void rechargeBtnClick();
  void fruitBtnClick();
  void mallBtnClick();
  void totalHornBtnClick();
  void activityBtnClick();
  void twoActityBtnClick();
  void personBtnClick();

  QLabel* moreMallImg = nullptr;
  QPushButton* activityBtnImg = nullptr;
  QLabel* activityLab = nullptr;
  QLabel* oneActivityBgImg = nullptr;
  QLabel* moreActivityImg = nullptr;
  QPushButton* twoActityBtnImg = nullptr;
  QLabel* twoActityLab = nullptr;
  QLabel* twoActivityBgImg = nullptr;
  QLabel* twoActityRedImg = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPushButton* entry(int column, int row, const char* glyph, const char* title, QLabel** caption);

  TabSelectDelegate* delegate_ = nullptr;
  bool isShakeViewShow_ = false;
  QString layoutName_;
  int columnLeft_ = 0;  // where the entries' phone-wide column starts
};
