#include "room/SeedDispatcher.h"

#include <QDateTime>
#include <QDebug>
#include <QLoggingCategory>

#include "core/model/BadgeIdsUtil.h"
#include "core/model/HixHelper.h"
#include "core/model/UnicodeUtil.h"
#include "platform/Html.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"
#include "room/ChatroomInfo.h"
#include "room/KAVSeedHelper.h"
#include "room/NewSeedUtil.h"

Q_LOGGING_CATEGORY(lcSeeds, "kavuno.room.seeds", QtInfoMsg)

namespace {

using H = KAVSeedHelper;
inline QString U(const char* s) { return QString::fromUtf8(s); }
using platform::Html;

SeedDispatcher::GiftTranslator& giftTranslator() {
  static SeedDispatcher::GiftTranslator t;
  return t;
}

// A numeric id of a picture (badge ids come from other users: never a path).
bool isPlainId(const QString& id) {
  if (id.isEmpty() || id.size() > 18) return false;
  for (QChar c : id)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

void SeedDispatcher::setGiftTranslator(GiftTranslator translator) {
  giftTranslator() = std::move(translator);
}

SeedDispatcher::SeedDispatcher(SeedRoomHost* host, QObject* parent, Flavour flavour)
    : QObject(parent), host_(host), flavour_(flavour) {}

SeedDispatcher::~SeedDispatcher() {
  if (shutupReset_) platform::Scheduler::current().cancel(shutupReset_);
}

QString SeedDispatcher::shutupTimeKey(const QString& hostNick) {
  return QStringLiteral("kavShutupTime.") + hostNick;
}

bool SeedDispatcher::isHit(qint64 uid) const { return uid == ChatroomInfo::sharedInstance()->uid; }

void SeedDispatcher::resetCounters() {
  badgeNum_ = 0;
  host_->unreadCountChanged(badgeNum_);
}

void SeedDispatcher::raiseBadge() {
  ++badgeNum_;
  host_->unreadCountChanged(badgeNum_);
}

void SeedDispatcher::appendPriSeed(const platform::Html& html, bool fromSelf) {
  host_->appendPrivateLine(html.markup());
  if (!fromSelf) raiseBadge();
}

void SeedDispatcher::recvSeed(const QString& text, bool fromUser) {
  const auto seed = SeedFormat::parse(text);
  if (!seed) return;
  dispatch(*seed, fromUser);
}

void SeedDispatcher::dispatch(const NewSeedData& seed, bool fromUser) {
  platform::Html line;
  bool priFlag = false;
  bool whisperFlag = false;
  if (seed.code >= 1) {
    line = handleAction(seed);
  } else if (seed.code < 0) {
    qCInfo(lcSeeds).noquote() << "after data layout.";
    return;
  } else if (isFruit()) {
    if (!seed.hasMsg()) return;
    line = seed.type == 10 ? translateFruitHitPrize(seed, fromUser) : handleSeed(seed);
    priFlag = seed.type == 2 && seed.act == 1 && (isHit(seed.fi) || isHit(seed.ti));
    whisperFlag = seed.type == 3;
  } else {
    if (!seed.hasMsg()) return;
    line = handleSeed(seed);
    priFlag = (seed.type == 2 && seed.act == 1 && (isHit(seed.fi) || isHit(seed.ti))) ||
              (seed.type == 4 && seed.act == 2 && isHit(seed.fi)) ||
              (seed.type == 0 && seed.info == QLatin1String("0") && isHit(seed.ti));
    whisperFlag = seed.type == 3;
    if (seed.type == 4 && seed.act == 2) raiseBadge();
    if (seed.type == 4 && seed.act == 1) return;
  }
  if (line.isEmpty()) return;
  const platform::Html html = NewSeedUtil::sharedInstance()->convertToHtml(line);
  if (priFlag || whisperFlag) appendPriSeed(html, isHit(seed.fi));
  if (!whisperFlag) host_->appendPublicLine(html.markup());
}

platform::Html SeedDispatcher::handleAction(const NewSeedData& seed) {
  qCDebug(lcSeeds).noquote() << "==> handleAction: data.code =" << seed.code;
  switch (seed.code) {
    case 2:
    case 32:
      return handleKick(seed);
    case 3:
      return handleShutup(seed);
    case 4:
      return seed.act == 0 ? Html::text(U("本房间允许所有人公聊！")) : Html();
    case 5: {
      platform::Html line = isHit(seed.ti) ? Html::text(U("你")) : H::normalObject(seed.tn, seed.ti);
      if (seed.act == 0)
        line += U("现在是管理员身份！");
      else if (seed.act == 1)
        line += U("被撤销管理员身份！");
      return line;
    }
    case 26:
      return handleSeal(seed);
    case 50:
      if (!isFruit()) getNewType(seed);
      return {};
    default:
      return {};
  }
}

platform::Html SeedDispatcher::handleKick(const NewSeedData& seed) {
  if (isHit(seed.ti)) {
    host_->kickOut();
    return {};
  }
  return H::normalObject(seed.tn, seed.ti) + U("被") + H::normalObject(seed.fn, seed.fi) +
         U("踢出房间一小时！");
}

platform::Html SeedDispatcher::handleShutup(const NewSeedData& seed) {
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  const bool viewer = isHit(seed.ti);
  const QString key = shutupTimeKey(room->zNickName);
  platform::Scheduler& scheduler = platform::Scheduler::current();
  if (seed.act == 0) {
    platform::Html line = viewer ? Html::text(U("你")) : H::normalObject(seed.tn, seed.ti);
    line += U("被") + H::normalObject(seed.fn, seed.fi) + U("禁言5分钟！");
    // Only a gag of the viewer mutes the viewer; a later gag replaces the pending reset.
    if (viewer && !isFruit()) {
      const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
      platform::UserDefaults::standard().setDouble(now, key);
      qCInfo(lcSeeds).noquote() << "[wisper ...]:" << qint64(now);
      room->isShutup = true;
      if (shutupReset_) scheduler.cancel(shutupReset_);
      shutupReset_ = scheduler.after(this, kShutupMs, [this] { resetShutupFlag(); });
    }
    return line;
  }
  if (seed.act == 1) {
    platform::Html line = viewer ? Html::text(U("你")) : H::normalObject(seed.tn, seed.ti);
    line += U("已恢复发言！");
    if (viewer && !isFruit()) {
      platform::UserDefaults::standard().removeObjectForKey(key);
      room->isShutup = false;
      if (shutupReset_) scheduler.cancel(shutupReset_);
      shutupReset_ = 0;
    }
    return line;
  }
  return {};
}

void SeedDispatcher::resetShutupFlag() {
  shutupReset_ = 0;
  ChatroomInfo::sharedInstance()->isShutup = false;
  qCInfo(lcSeeds).noquote() << U("==> 发言已恢复！");
}

platform::Html SeedDispatcher::handleSeal(const NewSeedData& seed) {
  const int sealId = Value::intValue(seed.msgText());
  platform::Html line;
  if (isHit(seed.ti))
    line = U("你被") + H::normalObject(seed.fn, seed.fi) + U("盖章") + H::sealImage(sealId);
  else
    line = H::normalObject(seed.fn, seed.fi) + U("给") + H::normalObject(seed.tn, seed.ti) +
           U("盖章") + H::sealImage(sealId);
  host_->updateSeal(seed.ti, sealId);
  return line;
}

void SeedDispatcher::getNewType(const NewSeedData& seed) {
  if (seed.type == 4) {
    const int kind = Value::intValue(seed.mtype);
    if (seed.mtype.isEmpty() || !(kind == 0 || kind == 1 || kind == 3)) return;
    const QString name = UnicodeUtil::replaceUnicode(seed.from).value_or(seed.from);
    sendHornUserName = platform::isolated(name) + ":";
    mLinkId = seed.mlink;
    mTypeId = seed.mtype;
    webName = seed.from;
    host_->showHorn(seed.msgText());
    // Horn names carry no user id: the horn pane opens no card. The pane names the sender as
    // the banner does, decoded.
    const platform::Html line = H::nameOnly(name) + U("说：") + seed.msgText();
    host_->appendHornLine(NewSeedUtil::sharedInstance()->convertToHtml(line).markup());
  } else if (seed.type == 3) {
    if (seed.ti != -1 && !isHit(seed.ti)) return;
    const platform::Html line = translatePriMsgNew(seed.msgText());
    if (!line.isEmpty()) appendPriSeed(line, isHit(seed.fi));
  } else if (seed.type == 1) {
    if (seed.hasMsg()) host_->showSystemLottery(seed.msgText());
  }
}

platform::Html SeedDispatcher::handleSeed(const NewSeedData& seed) {
  qCDebug(lcSeeds).noquote() << "==> handleSeed: data.type =" << seed.type;
  switch (seed.type) {
    case 0:
      return translateSysMsg(seed);
    case 1:
      return translateUserEnterMsg(seed);
    case 2:
      return translatePubMsg(seed);
    case 3:
      return translatePriMsg(seed);
    case 4:
      if (isFruit()) return {};
      return giftTranslator() ? giftTranslator()(seed) : Html();
    case 5:
      return {};
    case 6:
      return isFruit() ? Html() : translateRoomLiveMsg(seed);
    case 7:
      return translateLiveDisConnMsg(seed);
    case 8:
      return translateRoomNoticeMsg(seed);
    case 9:
      return isFruit() ? translateFruitOpenPrize(seed) : Html();
    case 10:
      return isFruit() ? translateFruitHitPrize(seed, true) : Html();
    default:
      qCInfo(lcSeeds).noquote() << "Info:" << seed.info;
      return {};
  }
}

platform::Html SeedDispatcher::translateSysMsg(const NewSeedData& seed) {
  const QString& tn = seed.tn;
  const qint64 ti = seed.ti;
  if (seed.info == QLatin1String("0") || seed.info == QLatin1String("1")) {
    const int L = Value::intValue(seed.msgText());
    if (seed.info == QLatin1String("0")) {
      // The fruit room words every rise alike, the viewer's too.
      const bool me = isHit(ti) && !isFruit();
      const platform::Html R = H::richLevelImage(L);
      if (L <= 4)
        return me ? H::normalObject(U("您的"), ti) + U("等级升为") + R
                  : U("快出来看啊，") + H::normalObject(tn, ti) + U("等级升为") + R;
      if (L <= 9)
        return U("不是每个小官都可以获得提拔, 恭喜 ") + H::normalObject(me ? U("您") : tn, ti) +
               U(" 荣升为") + R;
      if (L <= 16)
        return me ? U("恭喜 ") + H::normalObject(U("您"), ti) + U(" 荣升为") + R +
                        U(", 大人一到，本房间顿时蓬荜生辉。")
                  : U("恭喜 ") + H::normalObject(tn, ti) + R +
                        U(", 大人一到，本房间顿时蓬荜生辉。");
      if (L <= 21)
        return me ? U("恭喜 ") + H::normalObject(tn, ti) + ", " + H::normalObject(U("您的"), ti) +
                        U(" 等级升为 ") + R + U("，从今以后便可俯视群臣。")
                  : U("恭喜 ") + H::normalObject(tn, ti) + U(" 贺喜 ") + H::normalObject(tn, ti) +
                        U(" 等级升为 ") + R + U("，从今以后便可俯视群臣。");
      return me ? U("恭喜 ") + H::normalObject(tn, ti) + U(" 您已晋升仙界，等级升为 ") + R +
                      U("，尔等还不快来膜拜。")
                : U("恭喜 ") + H::normalObject(tn, ti) + U(" 晋升仙界，等级升为 ") + R +
                      U("，尔等还不快来膜拜。");
    }
    const platform::Html Hl = H::hostLevelImage(L);
    if (L <= 9)
      return U("恭喜 ") + H::normalObject(tn, ti) + U("主播等级荣升为 ") + Hl +
             U("，您现在是家喻户晓的一枝花了。");
    if (L <= 18)
      return H::normalObject(tn, ti) + U(" 的事业如火如荼，主播等级已升为 ") + Hl +
             U("，如今在蔚翎已经艳压群芳。");
    return H::normalObject(tn, ti) + U(" 主播等级荣升为 ") + Hl +
           U("，新一代人气实力偶像巨星就是您！");
  }
  if (!seed.hasMsg()) {
    qCInfo(lcSeeds).noquote() << "translateSysMsg data.msg is nil.";
    return {};
  }
  bool ok = false;
  const QVariant json = Value::fromJson(seed.msgText().toUtf8(), &ok);
  if (!ok || !Value::isDictionary(json)) {
    qCInfo(lcSeeds).noquote() << "dict is nil";
    return {};
  }
  const QVariant content = json.toMap().value("content");
  return H::promotionText(U("【系统消息】")) +
         H::promotionText(Value::isString(content) ? content.toString() : QString(""));
}

platform::Html SeedDispatcher::translateUserEnterMsg(NewSeedData seed) {
  if (seed.act != 1) return H::personEnterObject(seed.fn, seed.fi) + H::infoText(U("离开房间"));
  int rich = 0, vip = 0, carId = 0;
  if (seed.hasMsg()) {
    // A record with fewer fields gives 0 for those it lacks.
    const QStringList fields = seed.msgText().split(QLatin1Char('|'));
    auto field = [&fields](int i) { return i < fields.size() ? Value::intValue(fields[i]) : 0; };
    rich = field(1);
    vip = field(6);
    carId = field(14);
  }
  const QStringList badges =
      seed.userBadgeIds.isEmpty() ? QStringList() : seed.userBadgeIds.split(QLatin1Char(','));
  if (vip <= 0 && rich <= 11 && badges.isEmpty())
    return H::infoText(U("欢迎")) + H::personEnterObject(seed.fn, seed.fi) +
           H::infoText(U("进入房间"));

  NewSeedUtil* util = NewSeedUtil::sharedInstance();
  platform::Html line = Html::text(U("欢迎"));
  auto badge = [&](const QString& id) {
    if (!isPlainId(id)) return;
    if (const auto tag = util->convertBadgeToMsg(id)) line += *tag;
  };
  if (const int vipBadge = BadgeIdsUtil::getVipBadgeId(vip)) badge(QString::number(vipBadge));
  for (const QString& id : badges)
    if (id != QLatin1String("11001") && id != QLatin1String("11002") &&
        id != QLatin1String("11004"))
      badge(id);
  if (const int richBadge = BadgeIdsUtil::getRichLevelBadgeId(rich))
    badge(QString::number(richBadge));
  line += H::richLevelImage(rich) + H::normalObject(seed.fn, seed.fi);
  platform::Html banner = H::normalObject(seed.fn, seed.fi);
  if (carId >= 1) {
    const platform::Html car = util->convertCarIdToMsg(QString::number(carId));
    if (!car.isEmpty()) {
      line += U("乘着") + car;
      banner += U("乘着") + car + U("进来了...");
    }
    const QString name = UnicodeUtil::replaceUnicode(seed.fn).value_or(seed.fn);
    if (!isFruit()) host_->showMountEntrance(name, banner.markup(), util->getCarImageWithCarId(carId));
  } else if (rich >= 12) {
    const platform::Html car = util->convertCarIdToMsg(QString::number(rich));
    if (!car.isEmpty()) line += U("乘着") + car;
  }
  line += U("进入房间");
  return line;
}

platform::Html SeedDispatcher::translatePubMsg(const NewSeedData& seed) {
  if (!seed.hasMsg()) {
    qCInfo(lcSeeds).noquote() << "translatePubMsg data.msg is nil.";
    return {};
  }
  const platform::Html text = Html::text(seed.msgText());
  if (seed.act == 0)
    return (isHit(seed.fi) ? Html::text(U("你说：")) : H::normalObject(seed.fn, seed.fi) + U("说：")) + text;
  if (seed.act == 1)
    return (isHit(seed.fi) ? Html::text(U("你")) : H::normalObject(seed.fn, seed.fi)) + U("对") +
           (isHit(seed.ti) ? Html::text(U("你")) : H::normalObject(seed.tn, seed.ti)) + U("说：") + text;
  return {};
}

platform::Html SeedDispatcher::translatePriMsg(const NewSeedData& seed) {
  if (!seed.hasMsg()) {
    qCInfo(lcSeeds).noquote() << "translatePriMsg data.msg is nil.";
    return {};
  }
  if (seed.act != 0) return {};
  if (isHit(seed.fi))
    return U("你对") + H::normalObject(seed.tn, seed.ti) + U("悄悄地说：") + seed.msgText();
  if (isHit(seed.ti))
    return H::normalObject(seed.fn, seed.fi) + U("对你") + U("悄悄地说：") + seed.msgText();
  return {};
}

platform::Html SeedDispatcher::translatePriMsgNew(const QString& text) { return Html::text(text); }

platform::Html SeedDispatcher::translateRoomLiveMsg(const NewSeedData& seed) {
  return Html::text(seed.act != 0 ? U("本房间开始直播！") : U("本房间结束直播！"));
}

platform::Html SeedDispatcher::translateLiveDisConnMsg(const NewSeedData&) {
  return Html::text(U("与服务器断开连接！"));
}

platform::Html SeedDispatcher::translateFruitOpenPrize(const NewSeedData& seed) {
  return U("公告:") + Html::text(seed.msgText());
}

std::optional<QString> SeedDispatcher::decodeUnicode(const QString& text) {
  auto decoded = UnicodeUtil::replaceUnicode(text);
  if (!decoded) return std::nullopt;
  decoded->replace(QLatin1Char('\''), QLatin1Char('"'));
  return decoded;
}

platform::Html SeedDispatcher::translateFruitHitPrize(const NewSeedData& seed, bool fromUser) {
  const auto text = decodeUnicode(seed.msgText());
  QString json = text.value_or(QString());
  // A record in parentheses (as the game's callbacks wrap it) is read without them.
  if (json.startsWith(QLatin1Char('('))) json = json.mid(1, json.size() - 2);
  bool ok = false;
  const QVariant object = Value::fromJson(json.toUtf8(), &ok);
  if (!ok || !Value::isDictionary(object)) {
    qCInfo(lcSeeds).noquote() << "prize hit without a readable record";
    return {};
  }
  const QVariantMap record = object.toMap();
  const qint64 userId = Value::longLongValue(record.value("userId"));
  struct Won {
    int giftId;
    int nums;
    QString name;
  };
  QList<Won> gifts;
  const QVariant list = record.value("gifts");
  if (Value::isArray(list))
    for (const QVariant& g : list.toList()) {
      if (!Value::isDictionary(g)) continue;
      const QVariantMap m = g.toMap();
      gifts.append({HixHelper::intForKey(m, "giftId"), HixHelper::intForKey(m, "nums"),
                    HixHelper::stringForKey(m, "giftName")});
    }
  platform::Html line = U("喜报: 恭喜") + H::normalObject(HixHelper::stringForKey(record, "nickname"), userId) +
                 U("获得了");
  QStringList won;
  for (const Won& g : gifts) won << QString::number(g.nums) + U("个") + platform::isolated(g.name);
  line += won.join(QLatin1Char(',')) + U("。");
  // Only the server's own word moves the viewer's stock: a participant could send any text.
  if (isHit(userId) && !fromUser) {
    ChatroomInfo* room = ChatroomInfo::sharedInstance();
    if (room->vipLevel() >= 8 && host_->autoExchangeOn()) {
      for (const Won& g : gifts) host_->autoExchangeGift(g.giftId, g.nums);
    } else {
      platform::Html pri = Html::text(U("喜报:你赢取的"));
      for (const Won& g : gifts) {
        host_->autoUpdateGift(g.giftId, g.nums);
        pri += QString::number(g.nums) + U("个") + platform::isolated(g.name) + ",";
      }
      pri += U("已经放入仓库，快去看看吧。");
      appendPriSeed(NewSeedUtil::sharedInstance()->convertToHtml(pri), false);
    }
  }
  return line;
}

platform::Html SeedDispatcher::translateRoomNoticeMsg(const NewSeedData& seed) {
  if (!seed.hasMsg()) {
    qCInfo(lcSeeds).noquote() << "translateRoomNoticeMsg data.msg is nil.";
    return {};
  }
  const QStringList fields = seed.msgText().split(QStringLiteral("|#|"));
  if (fields.size() < 4) return {};
  qCDebug(lcSeeds).noquote() << "notice links:" << fields[1] << fields[3];
  if (!fields[2].isEmpty()) {
    const platform::Html pri = H::promotionText(U("【系统消息】")) + H::promotionText(fields[2]);
    appendPriSeed(NewSeedUtil::sharedInstance()->convertToHtml(pri), false);
  }
  if (!fields[0].isEmpty())
    return H::promotionText(U("【系统消息】")) + H::promotionText(fields[0]);
  return {};
}

void SeedDispatcher::appendRoomPriNoticeSeed() {
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  if (room->privNotice.isEmpty()) return;
  const platform::Html line = H::normalObject(room->zNickName, qint64(room->hostId)) + U("对你") +
                       U("悄悄地说：") + room->privNotice;
  host_->appendRoomPrivateNotice(line.markup());
  raiseBadge();
}

void SeedDispatcher::appendSelfEnterRoomSeed() {
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  NewSeedData seed;
  seed.msg = room->enterMsg;
  seed.fi = room->uid;
  seed.fn = room->nickName;
  seed.userBadgeIds = room->userBadgeIds;
  seed.act = 1;
  host_->appendSelfEnterLine(translateUserEnterMsg(seed).markup());
}
