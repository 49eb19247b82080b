/*
 * Turns the room's gift-channel seeds into chat lines and, for this room's own gifts, into effects
 * and banners. translateGiftMsg splits the seed's text on "|" and picks a path by act: a gift, a
 * fly-screen message, a lottery win or a bean handout. Each path returns the chat line's HTML, or
 * nothing for another room's seed. Effects go to a RoomGiftEffects player, and banners are built
 * by RoomGiftBanners and animated here; both come from the constructor or else from RoomGiftHooks.
 * A single combo banner is reused and serves one sender at a time.
 */
#include "room/gifting/GiftMessages.h"

#include "room/RoomLayers.h"

#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QLoggingCategory>

#include "core/model/UnicodeUtil.h"
#include "platform/Animation.h"
#include "platform/Value.h"
#include "room/ChatroomInfo.h"
#include "room/KAVSeedHelper.h"
#include "room/NewSeedUtil.h"

namespace {

Q_LOGGING_CATEGORY(lcGiftSeeds, "kavuno.room.gifts", QtInfoMsg)

using H = KAVSeedHelper;

QString U(const char* s) { return QString::fromUtf8(s); }

std::optional<QString> field(const QStringList& fields, int i) {
  // An index outside the split text gives nothing, so callers decide how to handle a short
  // message.
  if (i < 0 || i >= fields.size()) return std::nullopt;
  return fields[i];
}

// A sender's nickname as people read it; one that does not decode stays as it came.
QString decodedName(const QString& raw) { return UnicodeUtil::replaceUnicode(raw).value_or(raw); }

// Products of prices, counts and combo lengths; a value beyond 64 bits is as big as can be.
qint64 times(qint64 a, qint64 b) {
  qint64 r = 0;
  // Saturates instead of wrapping. For example, 2^62 times 4 gives the largest qint64, and an
  // overflowing product of opposite signs gives the smallest.
  if (__builtin_mul_overflow(a, b, &r))
    return (a < 0) != (b < 0) ? std::numeric_limits<qint64>::min()
                              : std::numeric_limits<qint64>::max();
  return r;
}

void setAlpha(QWidget* w, double alpha) {
  if (!w) return;
  // The opacity effect is made on first use and reused afterwards. A widget without one counts as
  // fully opaque in alphaOf.
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
  if (!effect) {
    effect = new QGraphicsOpacityEffect(w);
    w->setGraphicsEffect(effect);
  }
  effect->setOpacity(alpha);
}

double alphaOf(QWidget* w) {
  auto* effect = w ? qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect()) : nullptr;
  return effect ? effect->opacity() : 1.0;
}

void centre(QWidget* w, double x, double y) {
  if (w) w->move(int(x - w->width() / 2.0), int(y - w->height() / 2.0));
}

QPointF centreOf(QWidget* w) {
  return QPointF(w->x() + w->width() / 2.0, w->y() + w->height() / 2.0);
}

// Moves w's centre to `to` and its alpha to `alpha` over ms.
void animateTo(QWidget* w, int ms, QPointF to, double alpha, std::function<void()> done) {
  if (!w) return;
  // The start centre and alpha are read when the animation begins, so chained calls carry on from
  // where the last one stopped.
  const QPointF from = centreOf(w);
  const double a0 = alphaOf(w);
  QPointer<QWidget> guard(w);
  platform::animate(
      w, ms, true,
      [guard, from, to, a0, alpha](double t) {
        // The widget may be deleted mid-animation, and the guard turns every later frame into a
        // no-op.
        if (!guard) return;
        centre(guard, from.x() + (to.x() - from.x()) * t, from.y() + (to.y() - from.y()) * t);
        setAlpha(guard, a0 + (alpha - a0) * t);
      },
      std::move(done));
}

}  // namespace

GiftMessages::GiftMessages(Host host, RoomGiftEffects* effects, RoomGiftBanners* banners)
    : QObject(host.roomView), host_(std::move(host)), effects_(effects), banners_(banners) {}

GiftMessages::~GiftMessages() {
  // Scheduled callbacks capture this, so cancelling them here keeps any from running after
  // destruction.
  platform::Scheduler::current().cancelAll(this);
  if (longPressBanner_) longPressBanner_->deleteLater();
}

RoomGiftEffects* GiftMessages::effects() const {
  // An effects player passed in wins. Without one, the room-wide hook is used, and that may be
  // null too.
  return effects_ ? effects_ : RoomGiftHooks::effects();
}

RoomGiftBanners* GiftMessages::banners() const {
  return banners_ ? banners_ : RoomGiftHooks::banners();
}

QWidget* GiftMessages::videoView() const {
  return host_.videoPlayerView ? host_.videoPlayerView() : nullptr;
}

int GiftMessages::tabTop() const {
  QWidget* content = host_.tabContent ? host_.tabContent() : nullptr;
  // Without a tab content view this gives 0, so the banners rise to y 50.
  return content ? content->y() : 0;
}

// "*" and a room id addresses that room only.
bool GiftMessages::addressedToOtherRoom(const QString& roomId) const {
  // With own room "12", "*34" is another room's seed and is dropped, while "*12", "12" and "34"
  // are not.
  return roomId.startsWith('*') && roomId.mid(1) != ChatroomInfo::sharedInstance()->roomId;
}

// Effects play for this room's own gifts: the room id itself or "*" and it, compared whole.
bool GiftMessages::forThisRoom(const QString& roomId) const {
  const QString own = ChatroomInfo::sharedInstance()->roomId;
  // With no own room id, no seed counts as this room's.
  if (own.isEmpty()) return false;
  return roomId == own || (roomId.startsWith('*') && roomId.mid(1) == own);
}

std::optional<platform::Html> GiftMessages::translateGiftMsg(const NewSeedData& in) {
  if (in.msgText().isEmpty()) {
    qCInfo(lcGiftSeeds).noquote() << "translateGiftMsg data.msg is nil.";
    return std::nullopt;
  }
  // The seed is copied because the gift and lottery paths decode fn in place.
  NewSeedData seed = in;
  const QStringList fields = seed.msgText().split('|');
  qCDebug(lcGiftSeeds).noquote() << "array------:" << fields;
  // Both -1 and 0 mean a single send; any other lianSongTime marks a combo.
  const bool combo = seed.lianSongTime != -1 && seed.lianSongTime != 0;
  switch (seed.act) {
    case 0:
      // Gifts (act 0) and lottery wins (act 2) addressed to another room are dropped. Fly-screen
      // and bean messages are shown in every room.
      if (addressedToOtherRoom(seed.roomId)) return std::nullopt;
      return translateGift(seed, fields, combo);
    case 1:
      return translateFlyScreen(seed, fields);
    case 2:
      if (addressedToOtherRoom(seed.roomId)) return std::nullopt;
      return translateLottery(seed, fields);
    case 3:
      return translateBeansToTop(seed);
    default:
      // An unknown act gives an empty Html, which differs from the nullopt of the filtered cases.
      return platform::Html();
  }
}

platform::Html GiftMessages::translateGift(NewSeedData& seed, const QStringList& fields, bool combo) {
  // Fields used are 0 for the gift id (the part before any '.'), 1 for the count, 2 for the name
  // and 4 for the effect's sender. Field 3 is not read.
  const std::optional<QString> rawName = field(fields, 2);
  const std::optional<QString> name =
      rawName ? UnicodeUtil::replaceUnicode(*rawName) : std::optional<QString>();
  const std::optional<QString> count = field(fields, 1);
  const QString giftIdText = field(fields, 0).value_or(QString()).section('.', 0, 0);
  const QString fi = field(fields, 4).value_or(QString());
  // A missing count, or a name that is missing or that UnicodeUtil cannot decode, gives an empty
  // line.
  if (!name || !count) return {};

  // The sender's name is read once and used decoded everywhere, the chat line included.
  seed.fn = decodedName(seed.fn);
  qCDebug(lcGiftSeeds).noquote() << "fn   ---   " << seed.fn;
  // The banner reads sender, "送", gift and count, while the chat line also names the receiver.
  platform::Html banner = H::normalObject(seed.fn, seed.fi) + U("送");
  platform::Html line =
      H::normalObject(seed.fn, seed.fi) + U("送给") + H::normalObject(seed.tn, seed.ti) + *name;
  const QString left = U("%1送").arg(platform::isolated(seed.fn));
  const QString right = U("%1个").arg(platform::isolated(*count));
  NewSeedUtil* util = NewSeedUtil::sharedInstance();
  const qint64 giftId = Value::longLongValue(giftIdText);
  const QString image = util->getGiftPng64ImageLocalPathWithGiftId(giftId).value_or(QString());
  const bool known = util->giftExists(giftId);
  if (known) {
    const platform::Html tag = util->giftNameToHtml(giftId).value_or(platform::Html());
    line += tag;
    banner += tag;
  }
  const platform::Html number = H::highlightNumText(*count) + U("个");
  line += number;
  banner += number;

  const bool effectsOff = host_.isCloseGiftAnimation && host_.isCloseGiftAnimation();
  // Past here only effects change, since the chat line is already complete. Unknown gifts, a
  // viewer with effects off and other rooms' gifts stop here.
  if (!known || effectsOff || !forThisRoom(seed.roomId)) return line;

  const QVariantMap entry{
      {"giftName", *name}, {"giftNum", *count}, {"fi", fi}, {"giftId", giftIdText}};
  const bool luxury = util->isLuxuryGift(giftId);
  const qint64 n = Value::longLongValue(*count);
  const qint64 price = util->getGiftInfoWithID(giftId).value_or(RoomGiftInfo()).price;
  const qint64 value = times(price, n);
  // This is stored before the next check, so it holds the value of the last gift that got this
  // far, even when nothing plays.
  payAmount_ = double(value);
  // A count that is not positive goes no further unless the gift is a luxury one or the viewer
  // sent it.
  if (!(luxury || n > 0 || seed.fi == ChatroomInfo::sharedInstance()->uid)) return line;
  // Example: price 100, count 10 and combo 5 give a value of 1000 and a comboValue of 5000, and
  // each is compared with kBannerValue below.
  const qint64 comboValue = times(value, seed.lianSongTime);

  if (luxury) {
    QVariantMap piece = entry;
    piece["giftNum"] = QStringLiteral("1");
    // Luxury gifts go to the player as single pieces, one push with the count n; a non-positive
    // count pushes none.
    if (n > 0 && effects()) effects()->pushGiftPieces(piece, n);
    if (combo) {
      // A luxury combo raises the combo banner only when the whole combo reaches kBannerValue. A
      // single luxury send is judged on its own value.
      if (comboValue >= kBannerValue && seed.lianSongTime > 0)
        showLongPressBanner(seed, banner, left, right, image);
    } else if (value >= kBannerValue) {
      showGiftBanner(left, right, image, banner);
    }
  } else if (combo) {
    if (comboValue >= kBannerValue)
      showLongPressBanner(seed, banner, left, right, image);
    else
      playOrQueue(entry);
  } else if (value >= kBannerValue) {
    showGiftBanner(left, right, image, banner);
  } else {
    playOrQueue(entry);
  }
  return line;
}

void GiftMessages::playOrQueue(const QVariantMap& entry) {
  RoomGiftEffects* player = effects();
  if (!player) return;
  // Large counts wait in the player's list, while smaller ones play at once over the video view.
  if (Value::longLongValue(entry.value("giftNum")) >= kQueuedCount)
    player->pushToGiftPlayList(entry);
  else
    player->playGift(entry.value("giftName").toString(),
                     Value::longLongValue(entry.value("giftId")), entry.value("giftNum").toString(),
                     entry.value("fi").toString(), videoView());
}

platform::Html GiftMessages::translateFlyScreen(const NewSeedData& seed, const QStringList& fields) {
  QString line = platform::isolated(decodedName(seed.fn));
  // The receiver part appears only when the seed names one. Both names are decoded before use.
  if (!seed.tn.isEmpty()) line += U("对") + platform::isolated(decodedName(seed.tn));
  line += U("说:");
  const QString text = field(fields, 0).value_or(QString());
  qCInfo(lcGiftSeeds).noquote() << "msg fly->" << text;
  line += platform::isolated(text);
  // The host's fly-screen gets the same text as the chat line.
  if (host_.flyScreen) host_.flyScreen(line);
  // Names and the message are the senders' text: the chat line shows them as typed.
  return platform::Html::text(line);
}

platform::Html GiftMessages::translateLottery(NewSeedData& seed, const QStringList& fields) {
  // Fields used are 0 for the prize in beans, 1 for the gift id and 2 for how many were sent.
  const QString prize = field(fields, 0).value_or(QString());
  const QString giftIdText = field(fields, 1).value_or(QString());
  const QString sent = field(fields, 2).value_or(QString());
  NewSeedUtil* util = NewSeedUtil::sharedInstance();
  const std::optional<QString> name = util->giftIdToName(giftIdText);
  const qint64 giftId = Value::longLongValue(giftIdText);
  const platform::Html tag = util->giftNameToHtml(giftId).value_or(platform::Html());

  seed.fn = decodedName(seed.fn);
  const platform::Html banner = H::normalObject(seed.fn, seed.fi) + U("送出") + tag +
                                (U("x") + U("%1,中奖").arg(platform::isolated(sent)) +
                                 U("%1金豆").arg(platform::isolated(prize)));
  const QString left = platform::isolated(seed.fn) + U("送出");
  const QString right =
      U("x%1,中奖").arg(platform::isolated(sent)) + U("%1金豆").arg(platform::isolated(prize));
  const QString image = util->getGiftPng64ImageLocalPathWithGiftId(giftId).value_or(QString());
  const qint64 amount = Value::longLongValue(prize);
  // The banner shows for any sender winning more than kLotteryBanner, whether or not it is the
  // viewer.
  if (amount > kLotteryBanner) showLotteryBanner(left, right, image, banner);

  // Without a known name, the line says only that a gift was sent.
  const platform::Html gift = name ? U("送出") + platform::Html::text(*name) +
                                         (util->giftExists(giftId) ? tag : platform::Html())
                                   : platform::Html::text(U("送出礼物"));
  const platform::Html won = U("后，中了") + H::highlightNumText(prize) + U("金豆！");
  // The viewer's own win returns a line here and starts the host's prize animation. Others' wins
  // make a line only above kLotteryLine, and an empty line otherwise.
  if (seed.fi == ChatroomInfo::sharedInstance()->uid) {
    const platform::Html line = U("喜报，您") + gift + won;
    if (host_.playLotteryNum) host_.playLotteryNum(prize, line.markup());
    return line;
  }
  if (amount > kLotteryLine) return U("喜报，") + H::normalObject(seed.fn, seed.fi) + gift + won;
  return {};
}

platform::Html GiftMessages::translateBeansToTop(const NewSeedData& seed) {
  const QStringList people = seed.msgText().split(',');
  if (people.isEmpty()) return {};
  // The count shown is the number of comma-separated entries, so "a,b,c" reads 3. seed.info is the
  // beans each person got.
  return H::normalObject(seed.fn, seed.fi) + U("向房间前") +
         H::highlightNumText(QString::number(people.size())) + U("名每人赠送了") +
         H::highlightNumText(seed.info) + U("金豆，大家对TA表示一下感谢吧！");
}

// ---- banners -------------------------------------------------------------------------------

void GiftMessages::showGiftBanner(const QString& left, const QString& right, const QString& image,
                                  const platform::Html& html) {
  QWidget* room = host_.roomView;
  RoomGiftBanners* maker = banners();
  if (!room || !maker) return;
  QWidget* view = maker->giftBanner(room, left, right, image, html.markup());
  if (!view) return;
  const double W = room->width(), H = room->height();
  // The banner starts centred below the bottom edge and transparent. It rises to 50 pixels under
  // the tab content's top while fading in over 2 s, then fades out in place for 2 s and is
  // deleted.
  const QPointF start(W / 2, H + view->height() / 2.0);
  centre(view, start.x(), start.y());
  setAlpha(view, 0);
  RoomLayers::placeBanner(view);
  QPointer<QWidget> guard(view);
  animateTo(view, 2000, QPointF(W / 2, tabTop() + 50), 1, [guard, start] {
    if (!guard) return;
    animateTo(guard, 2000, centreOf(guard), 0, [guard, start] {
      if (!guard) return;
      centre(guard, start.x(), start.y());
      guard->deleteLater();
    });
  });
}

QWidget* GiftMessages::comboBanner() {
  // The combo banner is made lazily and reused. Between combos it waits below the bottom edge,
  // transparent.
  if (longPressBanner_) return longPressBanner_;
  QWidget* room = host_.roomView;
  RoomGiftBanners* maker = banners();
  if (!room || !maker) return nullptr;
  longPressBanner_ = maker->longPressBanner(room);
  if (!longPressBanner_) return nullptr;
  centre(longPressBanner_, room->width() / 2.0, room->height() + longPressBanner_->height() / 2.0);
  setAlpha(longPressBanner_, 0);
  RoomLayers::placeBanner(longPressBanner_);
  return longPressBanner_;
}

void GiftMessages::showLongPressBanner(const NewSeedData& seed, platform::Html html, const QString& left,
                                       const QString& right, const QString& image) {
  // A non-positive combo count leaves the banner untouched.
  if (seed.lianSongTime <= 0) return;
  // While one sender's combo is showing, other senders' combos are ignored. This lasts until the
  // dismissal resets the sender id to 0.
  if (longPressSenderId_ != seed.fi && longPressSenderId_ != 0) return;
  platform::Scheduler& scheduler = platform::Scheduler::current();
  // A new seed from the same sender cancels the pending dismissal, so the banner stays up.
  if (dismissTimer_) scheduler.cancel(dismissTimer_);
  dismissTimer_ = 0;
  const QString countText = QString("x%1").arg(seed.lianSongTime);
  QWidget* view = comboBanner();
  RoomGiftBanners* maker = banners();
  html += countText;
  if (view && maker) maker->appendLongPressSeed(view, html.markup());
  // The first combo step, or a new sender, sets the banner's sides and count at once. Later steps
  // queue their count text after 1 s, for handleGiftLongPressTimer to show.
  if (seed.lianSongTime == 1 || longPressSenderId_ == 0) {
    if (view && maker) maker->appendLongPressSeedWithLeftSeed(view, left, right, image, countText);
  } else {
    scheduler.after(this, 1000, [this, countText] { addLongPressArray(countText); });
  }
  longPressSenderId_ = seed.fi;
  if (!view) return;
  // After 1 s the banner slides up to 50 pixels under the tab content's top and turns opaque. It
  // is dismissed 2 s after arriving unless another seed cancels that.
  scheduler.after(this, 1000, [this] {
    QWidget* room = host_.roomView;
    if (!longPressBanner_ || !room) return;
    animateTo(longPressBanner_, 2000, QPointF(room->width() / 2.0, tabTop() + 50), 1, [this] {
      platform::Scheduler& s = platform::Scheduler::current();
      if (dismissTimer_) s.cancel(dismissTimer_);
      dismissTimer_ = s.after(this, 2000, [this] {
        dismissTimer_ = 0;
        dismissGiftLongPressHorizontalView();
      });
    });
  });
}

void GiftMessages::dismissGiftLongPressHorizontalView() {
  QWidget* view = longPressBanner_;
  if (!view) {
    // With no banner there is nothing to fade, so only the sender lock is released.
    longPressSenderId_ = 0;
    return;
  }
  // The banner fades out in place over 2 s, then is parked below the bottom edge for reuse. The
  // sender lock is released only once the fade ends.
  animateTo(view, 2000, centreOf(view), 0, [this] {
    QWidget* room = host_.roomView;
    if (longPressBanner_ && room)
      centre(longPressBanner_, room->width() / 2.0,
             room->height() + longPressBanner_->height() / 2.0);
    longPressSenderId_ = 0;
  });
}

void GiftMessages::showLotteryBanner(const QString& left, const QString& right,
                                     const QString& image, const platform::Html& html) {
  QWidget* room = host_.roomView;
  RoomGiftBanners* maker = banners();
  if (!room || !maker) return;
  QWidget* view = maker->lotteryBanner(room, left, right, image, html.markup());
  if (!view) return;
  const double W = room->width();
  // The banner starts half a room width off the left edge, 80 pixels above the tab content's top.
  // After 2 s it slides to the centre in 0.5 s, holds for 3 s, fades out in 1 s and is deleted.
  const QPointF start(-W / 2, tabTop() - 80);
  centre(view, start.x(), start.y());
  setAlpha(view, 0);
  RoomLayers::placeBanner(view);
  QPointer<QWidget> guard(view);
  platform::Scheduler::current().after(view, 2000, [guard, W, start] {
    if (!guard) return;
    animateTo(guard, 500, QPointF(W / 2, start.y()), 1, [guard, start] {
      if (!guard) return;
      platform::Scheduler::current().after(guard, 3000, [guard, start] {
        if (!guard) return;
        animateTo(guard, 1000, centreOf(guard), 0, [guard, start] {
          if (!guard) return;
          centre(guard, start.x(), start.y());
          guard->deleteLater();
        });
      });
    });
  });
}

// ---- timers --------------------------------------------------------------------------------

void GiftMessages::handleGiftTimer() {
  // Each tick of the room's gift timer is passed on to the player together with the video view.
  if (RoomGiftEffects* player = effects()) player->handleGiftTimer(videoView());
}

void GiftMessages::handleGiftLongPressTimer() {
  // One queued count is shown per tick, oldest first, so a fast combo's counts step through one by
  // one.
  if (giftLongPressArray_.isEmpty()) return;
  const QString text = giftLongPressArray_.takeFirst();
  if (RoomGiftBanners* maker = banners())
    if (longPressBanner_) maker->reloadLongPressTimeLabel(longPressBanner_, text);
}

void GiftMessages::addLongPressArray(const QString& text) { giftLongPressArray_.append(text); }

void GiftMessages::clearAllGiftAnimation() {
  // Only the effects player is cleared; banners already on screen finish their own animations.
  if (RoomGiftEffects* player = effects()) player->clearAll();
}
