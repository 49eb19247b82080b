#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "platform/Html.h"
#include <QVariantMap>
#include <functional>
#include <optional>

#include "platform/Scheduler.h"
#include "room/NewSeedData.h"
#include "room/gifting/RoomGiftHooks.h"

// Gift seeds (type 4) in the room: the chat line of each act, and for gifts whether an effect
// plays at once, waits in the effect queue or a banner announces it instead; the combo banner
// while one sender keeps sending; lottery wins; fly-screen texts; the two gift timers' ticks.
// Main thread only.
class GiftMessages : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kBannerValue = 40000;   // a gift worth this much gets a banner
  static constexpr qint64 kQueuedCount = 50;      // from this many pieces an effect queues
  static constexpr qint64 kLotteryBanner = 1000;  // prizes above it get a banner
  static constexpr qint64 kLotteryLine = 499;     // others' prizes above it get a line

  struct Host {
    QWidget* roomView = nullptr;                 // banners are added here
    std::function<QWidget*()> tabContent;        // banners sit relative to its top edge
    std::function<QWidget*()> videoPlayerView;   // effects play over it
    std::function<bool()> isCloseGiftAnimation;  // the viewer switched effects off
    std::function<void(const QString&)> flyScreen;
    // Shows the won amount and holds the effect queue meanwhile.
    std::function<void(const QString& prize, const QString& line)> playLotteryNum;
  };
  // effects and banners default to the installed keepers.
  explicit GiftMessages(Host host, RoomGiftEffects* effects = nullptr,
                        RoomGiftBanners* banners = nullptr);
  ~GiftMessages() override;

  // The chat line's HTML; nothing for no line at all (another room, an empty message).
  std::optional<platform::Html> translateGiftMsg(const NewSeedData& seed);

  void handleGiftTimer();
  void handleGiftLongPressTimer();
  void addLongPressArray(const QString& text);
  void dismissGiftLongPressHorizontalView();
  void clearAllGiftAnimation();

  qint64 longPressSenderId() const { return longPressSenderId_; }
  double payAmount() const { return payAmount_; }
  QStringList giftLongPressArray() const { return giftLongPressArray_; }
  QWidget* giftLongPressHorizontalView() const { return longPressBanner_; }

 private:
  platform::Html translateGift(NewSeedData& seed, const QStringList& fields, bool combo);
  platform::Html translateFlyScreen(const NewSeedData& seed, const QStringList& fields);
  platform::Html translateLottery(NewSeedData& seed, const QStringList& fields);
  platform::Html translateBeansToTop(const NewSeedData& seed);
  void playOrQueue(const QVariantMap& entry);
  void showGiftBanner(const QString& left, const QString& right, const QString& image,
                      const platform::Html& html);
  void showLongPressBanner(const NewSeedData& seed, platform::Html html, const QString& left,
                           const QString& right, const QString& image);
  void showLotteryBanner(const QString& left, const QString& right, const QString& image,
                         const platform::Html& html);
  QWidget* comboBanner();
  RoomGiftEffects* effects() const;
  RoomGiftBanners* banners() const;
  bool forThisRoom(const QString& roomId) const;
  bool addressedToOtherRoom(const QString& roomId) const;
  int tabTop() const;
  QWidget* videoView() const;

  Host host_;
  RoomGiftEffects* effects_;
  RoomGiftBanners* banners_;
  double payAmount_ = 0;
  qint64 longPressSenderId_ = 0;
  QStringList giftLongPressArray_;
  QPointer<QWidget> longPressBanner_;
  platform::TimerId dismissTimer_ = 0;
};
