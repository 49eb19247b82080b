#pragma once

#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

#include "core/widgets/MyBlockButton.h"
#include "room/extras/RoomUsers.h"

// The guard bar: "<host>的守护", the guards' avatars and names, and the buy-guard button.
class GuardBarView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 95;
  static constexpr int kTilePitch = 53, kTileLeft = 15, kTileSide = 48;
  explicit GuardBarView(QWidget* parent = nullptr);

  // Hidden just below the screen, as wide as the screen.
  void initSelf(int screenWidth, int screenHeight);
  // Empties the row and lays one tile per guard; the content is as wide as the tiles.
  void rebuildTiles(const QList<GuardInfo>& guards);
  // The row taking the bar's whole width (the viewer is a guard: no buy button).
  void widenRow(int width);
  // The bar as wide as the room: the row across it, the buy button (when shown) at its right.
  void fitWidth(int width);

  QLabel* lblHostName = nullptr;
  MyBlockButton* btnGuard = nullptr;
  QScrollArea* svContent = nullptr;
  QWidget* content() const { return content_; }
  bool isShow = false;

 private:
  QWidget* content_ = nullptr;
};

// The buy dialog: a month or a year; the choice is the buy button's tag (1 month, 2 year).
class GuardPopView : public QWidget {
  Q_OBJECT
 public:
  explicit GuardPopView(QWidget* parent = nullptr);
  void didTapMonth();
  void didTapYear();

  QLabel* ivIconMonth = nullptr;
  QLabel* lblMonth = nullptr;
  QLabel* lblTipMonth = nullptr;
  QLabel* ivIconYear = nullptr;
  QLabel* lblYear = nullptr;
  QLabel* lblTipYear = nullptr;
  QPushButton* btnBuy = nullptr;
  QPushButton* btnCancel = nullptr;
  int buyTag() const { return btnBuy->property("tag").toInt(); }
  QString monthIconName() const { return ivIconMonth->property("imageName").toString(); }
  QString yearIconName() const { return ivIconYear->property("imageName").toString(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setIcon(QLabel* icon, const char* name);
};
