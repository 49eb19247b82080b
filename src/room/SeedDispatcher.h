#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "platform/Html.h"
#include "platform/Scheduler.h"
#include "room/NewSeedData.h"

// Where the dispatcher's results go: the chat panes and the room screen.
class SeedRoomHost {
 public:
  virtual ~SeedRoomHost() = default;
  virtual void appendPublicLine(const QString& html) = 0;
  virtual void appendPrivateLine(const QString& html) = 0;
  virtual void appendHornLine(const QString& html) = 0;
  // The viewer's own enter line (kept until the public page is ready).
  virtual void appendSelfEnterLine(const QString& html) = 0;
  // The host's private notice (kept until the private page is ready).
  virtual void appendRoomPrivateNotice(const QString& html) = 0;
  // The unread count of the private pane changed.
  virtual void unreadCountChanged(int count) { Q_UNUSED(count); }
  virtual void kickOut() {}
  virtual void showHorn(const QString& content) { Q_UNUSED(content); }
  virtual void showSystemLottery(const QString& text) { Q_UNUSED(text); }
  // A user rides in: name (decoded), the banner's HTML and the mount picture's local path.
  virtual void showMountEntrance(const QString& name, const QString& bannerHtml,
                                 const QString& carImagePath) {
    Q_UNUSED(name);
    Q_UNUSED(bannerHtml);
    Q_UNUSED(carImagePath);
  }
  virtual void updateSeal(qint64 uid, int sealId) {
    Q_UNUSED(uid);
    Q_UNUSED(sealId);
  }
  // The fruit room's prizes won by the viewer: exchanged at once for beans (automatic exchange
  // on) or kept in the stock.
  virtual bool autoExchangeOn() const { return false; }
  virtual void autoExchangeGift(int giftId, int count) {
    Q_UNUSED(giftId);
    Q_UNUSED(count);
  }
  virtual void autoUpdateGift(int giftId, int count) {
    Q_UNUSED(giftId);
    Q_UNUSED(count);
  }
};

// Routes every seed of the room by its code and type, builds its chat line and sends it to
// the right panes; applies the room-control seeds (kick, gag, settings, admin, seal) and the
// newer kinds (site horn, private message, lottery banner). Main thread only.
class SeedDispatcher : public QObject {
  Q_OBJECT
 public:
  // Gift lines are built by the gifts subsystem, which installs this (nothing shown without).
  using GiftTranslator = std::function<platform::Html(const NewSeedData&)>;
  static void setGiftTranslator(GiftTranslator translator);

  // The live room's table, or the fruit room's smaller one: no newer kinds (code 50), no gift,
  // stream or type-5 lines, no gag state of its own, no mount banner, no viewer-worded level
  // lines; and the game's draw announcements (type 9) and prize hits (type 10).
  enum class Flavour { LiveRoom, FruitRoom };

  explicit SeedDispatcher(SeedRoomHost* host, QObject* parent = nullptr,
                          Flavour flavour = Flavour::LiveRoom);
  ~SeedDispatcher() override;

  // One seed's text as the message service delivers it. fromUser: the server relayed it from
  // another participant (it is not the server's own word).
  void recvSeed(const QString& text, bool fromUser = false);
  void dispatch(const NewSeedData& seed, bool fromUser = false);

  // Lines written when the message connection comes up.
  void appendRoomPriNoticeSeed();
  void appendSelfEnterRoomSeed();

  // The room screen's variables start again (a room switch).
  void resetCounters();
  int badgeNum() const { return badgeNum_; }

  // The horn last shown.
  QString mLinkId, mTypeId, webName, sendHornUserName;

  // Key of the user default that keeps when the viewer was gagged in a host's room.
  static QString shutupTimeKey(const QString& hostNick);
  static constexpr qint64 kShutupMs = 300 * 1000;

  // Handlers, public for the tables of the tests.
  platform::Html handleAction(const NewSeedData& seed);
  platform::Html handleSeed(const NewSeedData& seed);
  platform::Html translateSysMsg(const NewSeedData& seed);
  platform::Html translateUserEnterMsg(NewSeedData seed);
  platform::Html translatePubMsg(const NewSeedData& seed);
  platform::Html translatePriMsg(const NewSeedData& seed);
  static platform::Html translatePriMsgNew(const QString& text);
  static platform::Html translateRoomLiveMsg(const NewSeedData& seed);
  static platform::Html translateLiveDisConnMsg(const NewSeedData& seed);
  platform::Html translateRoomNoticeMsg(const NewSeedData& seed);
  static platform::Html translateFruitOpenPrize(const NewSeedData& seed);
  platform::Html translateFruitHitPrize(const NewSeedData& seed, bool fromUser);
  // The escapes of a prize-hit text: backslash-u escapes and the other string escapes read,
  // then every "'" becomes a double quote. Nothing when the text cannot be read.
  static std::optional<QString> decodeUnicode(const QString& text);

 private:
  bool isFruit() const { return flavour_ == Flavour::FruitRoom; }
  bool isHit(qint64 uid) const;
  void appendPriSeed(const platform::Html& html, bool fromSelf);
  void raiseBadge();
  platform::Html handleKick(const NewSeedData& seed);
  platform::Html handleShutup(const NewSeedData& seed);
  platform::Html handleSeal(const NewSeedData& seed);
  void getNewType(const NewSeedData& seed);
  void resetShutupFlag();

  SeedRoomHost* host_;
  Flavour flavour_;
  int badgeNum_ = 0;
  platform::TimerId shutupReset_ = 0;
};
