#pragma once

#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>

#include "room/extras/RoomUsers.h"

// What the room needs of the gifts subsystem, which sits above it: the gift panel, the effect
// queue and the banners. The gifts subsystem installs them at start-up; without them the room
// shows no panel, no effect and no banner (the chat lines of gifts still come).

// The room's gift panel as the room drives it.
class RoomGiftPanel {
 public:
  virtual ~RoomGiftPanel() = default;
  virtual QWidget* view() = 0;
  virtual bool isShow() const = 0;
  virtual void setShow(bool shown) = 0;
  virtual void setBeanText(const QString& text) = 0;
  // The user becomes the receiver (and joins the receiver list).
  virtual void insertUser(const UserInfo& user) = 0;
  virtual void getGiftStore() = 0;
  // Whether the panel wants its store (again): set until a store reply was taken.
  virtual bool isReqStore() const = 0;
  // The combo-send view (which also runs the free-gift clock), made inside container; it sends
  // through this panel.
  virtual QWidget* makeComboView(QWidget* container) = 0;
  // The bean tip of combo sends: the new balance at the right edge above tabTop in room,
  // fading two seconds after the last one (made on first use).
  virtual void showBeanAmount(QWidget* room, int tabTop, const QVariant& balance) = 0;
  virtual void selectBtnStore() = 0;
  virtual void clear() = 0;
};

// What the panel asks of the room: recharge from its charge button, recharge from its
// low-balance alert, and the login screen from its login alert.
struct RoomGiftPanelHost {
  std::function<void()> onClickCharge;
  std::function<void()> pushToPay;
  std::function<void()> toLogin;
};

// The effect queue and its players. Entries are {"giftName", "giftNum", "fi", "giftId"}.
class RoomGiftEffects {
 public:
  virtual ~RoomGiftEffects() = default;
  // Starts one effect at once, beside the queue.
  virtual void playGift(const QString& giftName, qint64 giftId, const QString& giftNum,
                        const QString& fi, QWidget* view) = 0;
  virtual void pushToGiftPlayList(const QVariantMap& entry) = 0;
  // Queues the pieces of a luxury gift, each as entry with "giftNum" "1".
  virtual void pushGiftPieces(const QVariantMap& entry, qint64 pieces) = 0;
  // The 0.1 s tick: the next queued effect when the player is free.
  virtual void handleGiftTimer(QWidget* view) = 0;
  // Stops and empties every queued effect.
  virtual void clearAll() = 0;
  // Holds the queue (false) while the room shows something in its place, and lets it go.
  virtual void setGiftCanPlay(bool can) = 0;
};

// The big-gift, lottery and combo banners: left text, right text, the gift's picture (a local
// path, empty for none) and the banner line's HTML.
class RoomGiftBanners {
 public:
  virtual ~RoomGiftBanners() = default;
  virtual QWidget* giftBanner(QWidget* parent, const QString& left, const QString& right,
                              const QString& imagePath, const QString& html) = 0;
  virtual QWidget* lotteryBanner(QWidget* parent, const QString& left, const QString& right,
                                 const QString& imagePath, const QString& html) = 0;
  virtual QWidget* longPressBanner(QWidget* parent) = 0;
  // The mount entrance banner of a user riding in.
  virtual QWidget* carBanner(QWidget* parent, const QString& left, const QString& right,
                             const QString& imagePath, const QString& html) = 0;
  virtual void appendLongPressSeed(QWidget* banner, const QString& html) = 0;
  virtual void appendLongPressSeedWithLeftSeed(QWidget* banner, const QString& left,
                                               const QString& right, const QString& imagePath,
                                               const QString& liansongTime) = 0;
  virtual void reloadLongPressTimeLabel(QWidget* banner, const QString& text) = 0;
};

namespace RoomGiftHooks {

using PanelFactory =
    std::function<std::unique_ptr<RoomGiftPanel>(QWidget* viewRoot, RoomGiftPanelHost host)>;
PanelFactory& giftPanelFactory();
// Installed keepers (not owned); nullptr when none.
RoomGiftEffects*& effects();
RoomGiftBanners*& banners();

}  // namespace RoomGiftHooks
