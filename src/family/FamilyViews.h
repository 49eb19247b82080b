#pragma once

#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>
#include <functional>

#include "platform/ImageView.h"

// The small views of the family screens: the sign-in pop-up, the invitation bar, the exit bar,
// the exit confirmation and the two switch pop-ups. Each reports to its owner through the
// functions named after the owner's methods. Main thread only.

namespace FamilyTap {
// Runs fn when the widget is clicked (pressed and released inside it); the watcher belongs to
// the widget.
void onTap(QWidget* widget, std::function<void()> fn);
}  // namespace FamilyTap

// "获得%@点家族贡献" after a sign-in.
class KAVPopSignSuccessView : public QWidget {
  Q_OBJECT
 public:
  explicit KAVPopSignSuccessView(QWidget* parent = nullptr);
  QLabel* contentLabel = nullptr;
  QPushButton* closeButton = nullptr;
  std::function<void()> closeSignPopView;
};

// The bar that slides up with an invitation: agree sends 2, refuse 3.
class KAVInviteMemberView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 60;
  explicit KAVInviteMemberView(QWidget* parent = nullptr);
  QLabel* contentLabel = nullptr;
  QPushButton* agreeButton = nullptr;
  QPushButton* refuseButton = nullptr;
  bool isInvitedViewShow = false;
  std::function<void(int)> agreeOrRefuseIsInvited;
};

// The leave confirmation: the family's name between fixed tips, cancel and confirm.
class KAVExitFamilyPopAlertView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 216;
  static constexpr int kMargin = 10;  // around the text, as the dialog's edges and the line
  explicit KAVExitFamilyPopAlertView(QWidget* parent = nullptr);
  // The family named on the "确定退出" line, the two centred together.
  void setFamilyName(const QString& name);
  // Only the "确定退出" line, in the middle of the text's place (the tips hidden).
  void showConfirmLineOnly();

  QLabel* currentFamilyName = nullptr;
  QLabel* exitTipOne = nullptr;
  QLabel* exitTipTwo = nullptr;
  QLabel* exitTipThree = nullptr;
  QLabel* exitTipFour = nullptr;
  QLabel* exitTipFive = nullptr;
  QPushButton* confirmButton = nullptr;
  QPushButton* cancelButton = nullptr;
  std::function<void()> requestExitFamilyAndClosePopView;
  std::function<void()> closePopView;

 private:
  static constexpr int kTipHeight = 14;
  static constexpr int kConfirmHeight = 17, kConfirmGap = 4, kConfirmSpace = 4;
  static constexpr int kButtonsTop =
      kMargin + 4 * kTipHeight + kConfirmGap + kConfirmHeight + kMargin + 1;
  static constexpr int kButtonHeight = 30;
  void placeConfirmLine();
  QString familyName_;
  bool lineOnly_ = false;
};

// The exit bar of the family details: its button posts "POPEXITALERTVIEW".
class KAVExitFamilyView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 50;
  explicit KAVExitFamilyView(QWidget* parent = nullptr);
  // Not shown, placed just below the visible part of the owner's view.
  void initInstance();
  QPushButton* exitButton = nullptr;
  bool isExitFamilyViewShow = false;
};

// One row of a switch pop-up.
class KAVChangeVipCell : public QWidget {
  Q_OBJECT
 public:
  KAVChangeVipCell(int width, bool withRole, QWidget* parent = nullptr);
  QLabel* memberLabel = nullptr;  // nullptr in the host pop-up
  QLabel* badgeName = nullptr;
  platform::ImageView* familyBadgeImageView = nullptr;
};

// The switch pop-up of a viewer (role and badge per family) or of a host (badges only).
class KAVChangeFamilyPopView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 30;
  KAVChangeFamilyPopView(bool forHost, QWidget* parent = nullptr);
  // Copies the rows and lists them.
  void initInstance(const QList<QVariantMap>& rows);
  void selectRow(int index);
  void closeButtonClicked();
  bool forHost() const { return forHost_; }
  const QList<QVariantMap>& dataMAry() const { return dataMAry_; }
  QList<KAVChangeVipCell*> cells() const { return cells_; }
  QPushButton* closeButton = nullptr;
  QWidget* mTableView = nullptr;
  // A family id (absent for the close button) and the row (-1 for the close button).
  std::function<void(const QVariant&, int)> refreshFamilyDataAndClosePopView;

 private:
  bool forHost_;
  QList<QVariantMap> dataMAry_;
  QList<KAVChangeVipCell*> cells_;
};

// The names the pop-ups are made under.
class KAVChangeVipView : public KAVChangeFamilyPopView {
  Q_OBJECT
 public:
  explicit KAVChangeVipView(QWidget* parent = nullptr) : KAVChangeFamilyPopView(false, parent) {
    setObjectName("KAVChangeVipView");
  }
};
class KAVEmceeChangeFamilyView : public KAVChangeFamilyPopView {
  Q_OBJECT
 public:
  explicit KAVEmceeChangeFamilyView(QWidget* parent = nullptr)
      : KAVChangeFamilyPopView(true, parent) {
    setObjectName("KAVEmceeChangeFamilyView");
  }
};
