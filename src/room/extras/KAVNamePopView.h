#pragma once

#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QWidget>
#include <optional>

#include "room/extras/RoomUsers.h"
#include "room/extras/TabSelectDelegate.h"

// The card's first page: ten badge slots and the mount (or the way to the mall).
class KAVPDetailFirstPageView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSlots = 10;
  explicit KAVPDetailFirstPageView(QWidget* parent = nullptr);
  // Kind 1 a badge (with its id), 2 the mount, 3 go shopping.
  std::function<void(int kind, int badgeId)> onSelect;
  void initInstanceWithData(const KAVPersonCardInfo& info);

  // Badge folder for the application frame's width.
  static QString badgeFolder(int frameWidth);
  QList<QPushButton*> badgeSlots() const { return slots_; }
  QLabel* zuojiImageView = nullptr;
  QPushButton* zuojiButton = nullptr;
  QPushButton* goShoppingBtn = nullptr;
  QLabel* tubuImageView = nullptr;
  QLabel* jiaoImageView = nullptr;
  QString mountAddress() const { return mountAddress_; }

 private:
  QList<QPushButton*> slots_;
  QString mountAddress_;
};

// The card's second page: seal 101, gift 102, chat 103, whisper 104, gag 105, kick 106.
class KAVPDetailSecondPageView : public QWidget {
  Q_OBJECT
 public:
  explicit KAVPDetailSecondPageView(QWidget* parent = nullptr);
  std::function<void(int tag)> onButton;
  QPushButton* buttonWithTag(int tag) const;
  QLabel* captionWithTag(int tag) const;
  void hideGagAndKick();
  void hideGift();
  void buttonClicked(int tag);

 private:
  QList<QPushButton*> buttons_;
  QList<QLabel*> captions_;
};

// The user card (316 by 336): avatar, name, VIP picture, vanity number or id, and two pages.
class KAVNamePopView : public QWidget {
  Q_OBJECT
 public:
  enum class Variant { Both, HonorClick, HiddenGag };
  static constexpr int kWidth = 316, kHeight = 336;

  explicit KAVNamePopView(Variant variant, QWidget* parent = nullptr);
  void setDelegate(KAVNamePopViewDelegate* d) { delegate_ = d; }
  void setTabDelegate(TabSelectDelegate* d) { tabDelegate_ = d; }
  void personalCardLoadData(const std::optional<KAVPersonCardInfo>& info);

  // Actions, as the buttons send them.
  void closePopDetailView();
  void btnSendChat();
  void secondPageSelectDefferentAction(int tag);
  void popPersonbadgeViewOrZuojiView(int kind, int badgeId);
  // Shows page 0 or 1.
  void showPage(int page);
  int currentPage() const { return page_; }
  int pageCount() const { return variant_ == Variant::HonorClick ? 1 : 2; }

  Variant variant() const { return variant_; }
  std::optional<KAVPersonCardInfo> personCardInfo() const { return info_; }
  KAVPDetailFirstPageView* firstPageView() const { return first_; }
  KAVPDetailSecondPageView* secondPageView() const { return second_; }
  QLabel* nameLabel = nullptr;
  QLabel* idLabel = nullptr;
  QLabel* vipLavelLabel = nullptr;
  QLabel* hostOrRichLevelImageView = nullptr;
  QLabel* personImageView = nullptr;
  QString goodnumMark() const { return vipLavelLabel->isHidden() ? QString() : goodnumMark_; }

 private:
  static constexpr int kIdGap = 6;  // between the id and the 公聊 button
  void placeId(int x, int leftmost);
  void sendTab(int index);

  Variant variant_;
  KAVNamePopViewDelegate* delegate_ = nullptr;
  TabSelectDelegate* tabDelegate_ = nullptr;
  std::optional<KAVPersonCardInfo> info_;
  KAVPDetailFirstPageView* first_ = nullptr;
  KAVPDetailSecondPageView* second_ = nullptr;
  QWidget* pages_ = nullptr;
  QList<QPushButton*> dots_;
  QPushButton* prev_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* chatButton_ = nullptr;
  int page_ = 0;
  QString goodnumMark_;
};
