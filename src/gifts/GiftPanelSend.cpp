// Sending from the gift panel: the checks, store use, the send request and its replies.

#include <QDebug>

#include "core/api/HixProtocolHelper.h"
#include "core/api/JsonClient.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/model/MyTimerTool.h"
#include "core/widgets/DialogView.h"
#include "core/widgets/UserMessages.h"
#include "core/widgets/ViewToast.h"
#include "gifts/GiftConfig.h"
#include "gifts/GiftPackageView.h"
#include "gifts/GiftPanel.h"
#include "gifts/GiftRoomState.h"
#include "gifts/Notifications.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/Value.h"
#include "platform/ValueText.h"
#include "platform/Html.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// A store send's tag: "77" followed by the count.
int storeTag(int count) { return QString("77%1").arg(count).toInt(); }
// Store sends are tagged "77" plus the count, so a count of 3 gives 773 and a count of 10 gives
// 7710. requestOkAndTag checks store tags before it compares against 1006, and recovers the count
// with mid(2), so 7710 yields 10.
bool isStoreTag(int tag) { return tag != 1006 && QString::number(tag).startsWith("77"); }

// Read from the global user info on every call, so each request carries the uid current at the
// moment it is sent.
QVariant recordUid() { return GlobalData::sharedInstance()->getUserInfo().value("uid"); }

}  // namespace

const QStringList& GiftPanel::wealthTitles() {
  // Built once on first use. The index is the wealth level, and preGiftLimit indexes it with a
  // gift's richLimit.
  static const QStringList titles = {
      U("草民"), U("杂役"), U("短工"), U("长工"), U("账房"), U("管家"), U("富农"),
      U("地主"), U("衙役"), U("捕快"), U("捕头"), U("师爷"), U("县令"), U("通判"),
      U("御史"), U("千户"), U("知府"), U("府尹"), U("巡抚"), U("总督"), U("尚书"),
      U("太师"), U("丞相"), U("国公"), U("亲王"), U("国王"), U("皇帝"), U("仙君"),
      U("龙王"), U("天王"), U("如来"), U("盘古"), U("天神"), U("神将"), U("神王")};
  return titles;
}

void GiftPanel::showAlert(const QString& message, int tag) {
  // A negative tag (the default -1) shows a plain alert with no callback. Any other tag sends the
  // button press back through alertViewClickedButtonAtIndex.
  if (tag < 0) {
    UserMessages::current().showAlert(U("提示"), message, {U("知道了")});
    return;
  }
  showPanelAlert(U("提示"), message, {U("知道了")}, tag);
}

void GiftPanel::showPanelAlert(const QString& title, const QString& message,
                               const QStringList& buttons, int tag) {
  // The alert can be answered after the panel is gone; the QPointer turns that late answer into a
  // no-op.
  QPointer<GiftPanel> self(this);
  UserMessages::current().showAlert(title, message, buttons, [self, tag](int index) {
    if (self) self->alertViewClickedButtonAtIndex(tag, index);
  });
}

void GiftPanel::alertViewClickedButtonAtIndex(int tag, int buttonIndex) {
  // Only index 1 of the low-balance alert, the second of its two buttons, opens payment. Tags 4
  // and 5 reach only the delayed toast hiding below.
  if (tag == kLowBalanceAlertTag && buttonIndex == 1 && giftShowPayControllerDelegate)
    giftShowPayControllerDelegate->pushToPay();
  platform::Scheduler::current().after(this, 1000, [this] { hideToast(); });
}

// ---- the send chain ------------------------------------------------------------------------

void GiftPanel::sendGift() {
  // Each pre-step returns true when it has shown something or must stop the send. The order runs
  // login and selection first, then store-only items, then level limits; only after all of them
  // does the request go out.
  if (preSend()) return;
  if (prePackageSend()) return;
  if (preGiftLimit()) return;
  sendGiftRequest();
}

bool GiftPanel::preSend() {
  if (customAlertView.showLoginAlertViewWithTag(alertViewLoginTag)) return true;
  // With a gift selected, the chain goes on only if a receiver is set. A missing receiver stops
  // the send without any alert.
  if (selectGiftInfo_) return !currentGiftUserInfo_.has_value();
  showAlert(U("请点击礼物选中后，再赠送."));
  return true;
}

bool GiftPanel::prePackageSend() {
  // Only the store tab (index 5) with a selection gets these checks; every other tab falls
  // through.
  if (currentIndex_ != 5 || !selectGiftInfo_) return false;
  const GiftInfo& g = *selectGiftInfo_;
  if (g.isTreasure) {
    qInfo().noquote() << "==> open treasure" << g.id;
    openTreasureWithId(g.id);
    return true;
  }
  // These kinds are refused with a message naming the first web site host; nothing is sent.
  if (g.packageType == 11 || g.packageType == 12 || g.storeType == 1 || g.storeType == 6 ||
      g.storeType == 7) {
    showAlert(U("本道具当前只支持在电脑版使用,欢迎移步 ") + GiftConfig::firstWebSiteHost() +
              U("体验~"));
    return true;
  }
  // Tags 4 and 5 make the alert answer come back to the panel, where it only schedules the toast
  // hiding.
  if (g.storeType == 4 && g.id == 4001) {
    showAlert(U("请在玩家列表选择操作对象盖章，使用后道具自动扣除。"), 4);
    return true;
  }
  if (g.storeType == 5 && g.id == 5001) {
    showAlert(U("请在聊天框区域点击飞屏按钮，使用后道具自动扣除。"), 5);
    return true;
  }
  // This kind opens the package dialog instead of sending.
  if (g.storeType == 11) {
    showGiftPackage();
    return true;
  }
  return false;
}

bool GiftPanel::preGiftLimit() {
  if (!selectGiftInfo_) return true;
  // The room state is copied once, so every check below sees the same levels.
  const GiftRoomInfo room = GiftRoomState::current();
  const int L = room.richLevel;
  const int V = room.vip;
  const GiftInfo& g = *selectGiftInfo_;
  // The fixed ids are checked before the general limits. The comparisons are inclusive, so `L <=
  // 27` blocks level 27 and lets 28 through; likewise `V <= 4` needs VIP5.
  if (g.id == 1524 && L <= 27) {
    showAlert(U("您的财富等级需要达到龙王,才可以使用本礼物哦。"));
    return true;
  }
  if ((g.id == 1612 || g.id == 1613) && L <= 26) {
    showAlert(U("您的财富等级需要达到仙君,才可以使用本礼物哦。"));
    return true;
  }
  if (g.id == 1520 && V <= 4) {
    showAlert(U("您的VIP等级达到VIP5，才可以使用本礼物哦."));
    return true;
  }
  if (g.id == 1521 && V <= 5) {
    showAlert(U("您的VIP等级达到VIP6，才可以使用本礼物哦."));
    return true;
  }
  if (g.id == 1502 && V <= 1) {
    showAlert(U("您的VIP等级达到VIP2，才可以使用本礼物哦."));
    return true;
  }
  if (g.id == 15009) {
    showAlert(U("本道具当前只支持在电脑版使用,欢迎移步") + GiftConfig::secondWebSiteHost() +
              U("体验~"));
    return true;
  }
  // For example, a richLimit of 7 with a level of 6 names wealthTitles()[7], while a richLimit of
  // 40 gets the generic message.
  if (L < g.richLimit) {
    // A limit past the title table has no title: the message then names none.
    if (g.richLimit >= 0 && g.richLimit < wealthTitles().size())
      showAlert(U("您的财富等级需要达到%1,才能使用该礼物哦。").arg(wealthTitles()[g.richLimit]));
    else
      showAlert(U("您的财富等级不足,还不能使用该礼物哦。"));
    return true;
  }
  // A vipLimit of 0 passes for any non-negative VIP level.
  if (V >= g.vipLimit) return false;
  showAlert(U("您的VIP等级需要达到VIP%1,才能使用该礼物哦。").arg(g.vipLimit));
  return true;
}

void GiftPanel::sendGiftRequest() {
  // preSend already ensures both a gift and a receiver; this guard covers direct calls.
  if (!selectGiftInfo_ || !currentGiftUserInfo_) return;
  const GiftRoomInfo room = GiftRoomState::current();
  // The count comes from the count row's text, so a row reading "66" sends 66.
  const int count = Value::intValue(currentGiftNumInfo_.nickName);
  isConsumeStore_ = selectGiftInfo_->id == GiftInfo::kFreeGiftId ? 1 : 0;
  pressTime_ = 0;
  // Non-store sends use tag 1006. A store send encodes the count in its tag and remembers the
  // item, so the reply can deduct the right amount even if the selection changes in the meantime.
  int tag = 1006;
  if (currentIndex_ == 5) {
    isConsumeStore_ = 1;
    sendGiftNum_ = count;
    storeSendItem_ = selectGiftInfo_;
    tag = storeTag(count);
  }
  // The arguments are: gift, sender uid, receiver, room, type 1, count, level 1, the storage flag,
  // and combo flag and combo time, both 0 for a plain send.
  const QByteArray body = HixProtocolHelper::
      jsonforSendGiftWithUidWithRecIdWithRoomidWithTypeWithGifrnumWithGiftlevelWithConsumeStorageIsLianSongLianSongTime(
          selectGiftInfo_->id, recordUid(), currentGiftUserInfo_->userId, room.roomId, 1, count, 1,
          isConsumeStore_, 0, 0);
  loadDataWithACIDDataAndTag(1006, body, tag);
}

// ---- combo sends ---------------------------------------------------------------------------

void GiftPanel::singleTapSendGiftSelectGiftNumber(const GiftInfo& gift, int number) {
  // A single tap clears the alert flag, which lets a later low-balance failure alert again. Combo
  // sends always go to the room host, not to the chosen receiver.
  setIsFromLongPress(false);
  setIsShowAlert(false);
  pressTime_ = 0;
  // The free gift's blank record is sent as the free gift; the record itself is left as is.
  const bool free = gift.isFreeGiftBlank || gift.name.isNull();
  const int giftId = free ? GiftInfo::kFreeGiftId : gift.id;
  const GiftRoomInfo room = GiftRoomState::current();
  const QByteArray body = HixProtocolHelper::
      jsonforSendGiftWithUidWithRecIdWithRoomidWithTypeWithGifrnumWithGiftlevelWithConsumeStorageIsLianSongLianSongTime(
          giftId, recordUid(), room.hostId, room.roomId, 1, number, 1,
          giftId == GiftInfo::kFreeGiftId ? 1 : 0, 0, 0);
  loadDataWithACIDDataAndTag(1006, body, 1006);
}

void GiftPanel::longPressSendGiftSelectGiftNumberPressTime(const GiftInfo& gift, int number,
                                                           double pressTime) {
  // Once the low-balance alert is up, long presses send nothing until a single tap resets the
  // flag.
  if (isShowAlert()) return;
  setIsFromLongPress(true);
  // A non-zero pressTime_ makes the 1006 reply also post the long-press balance change.
  pressTime_ = pressTime;
  const bool free = gift.isFreeGiftBlank || gift.name.isNull();
  const int giftId = free ? GiftInfo::kFreeGiftId : gift.id;
  const GiftRoomInfo room = GiftRoomState::current();
  const QByteArray body = HixProtocolHelper::
      jsonforSendGiftWithUidWithRecIdWithRoomidWithTypeWithGifrnumWithGiftlevelWithConsumeStorageIsLianSongLianSongTime(
          giftId, recordUid(), room.hostId, room.roomId, 1, number, 1,
          giftId == GiftInfo::kFreeGiftId ? 1 : 0, 1, 3);
  // Long-press sends pass combo flag 1 and combo time 3, where single taps pass 0 and 0.
  loadDataWithACIDDataAndTag(1006, body, 1006);
}

// ---- treasure boxes and packages -----------------------------------------------------------

void GiftPanel::openTreasureWithId(int treasureId) {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(2190);
  // If action 2190 has no URL, the call silently does nothing.
  if (!url) return;
  const GiftRoomInfo room = GiftRoomState::current();
  QPointer<GiftPanel> self(this);
  getAfManager()->POST(
      *url,
      HixProtocolHelper::JSONForOpenTreasureWithUserIdTreasureIdRoomId(room.uid, treasureId,
                                                                       room.roomId),
      [self](const QVariant& reply) {
        if (!self) return;
        const QVariantMap map = reply.toMap();
        // Any code other than 200 shows the server's message as a toast, and the store is left
        // untouched.
        if (HixHelper::intForKey(map, "code") != 200) {
          UserMessages::current().showToast(HixHelper::stringForKey(map, "message"), self);
          return;
        }
        qInfo().noquote() << "==> treasure opened:" << Value::describe(reply).left(200);
        const QVariantList list = map.value("data").toMap().value("list").toList();
        // Each gained entry shows its own toast. Type 4 takes the car picture folder and a
        // different measure word.
        for (const QVariant& e : list) {
          const QVariantMap entry = e.toMap();
          const int type = HixHelper::intForKey(entry, "stuffType");
          const QString text =
              U("您获得了%1%2%3")
                  .arg(HixHelper::intForKey(entry, "stuffNums"))
                  .arg(type == 4 ? U("辆") : U("个"))
                  .arg(platform::isolated(HixHelper::stringForKey(entry, "stuffName")));
          const QString picture =
              (type == 4 ? GiftConfig::carFolderUrl() : GiftConfig::giftFolderUrl()) +
              QString::number(HixHelper::intForKey(entry, "stuffSn")) + ".png";
          ViewToast::makeToastDurationPositionImageUrl(self, text, 2.0, ViewToast::kPositionBottom,
                                                       picture);
        }
        // The store is refetched only when the reply listed something gained.
        if (!list.isEmpty()) self->getGiftStore();
      },
      [](const QString& error) { qWarning().noquote() << "==> treasure failed:" << error; });
}

void GiftPanel::showGiftPackage() {
  if (!selectGiftInfo_) return;
  // A new view is made on each call. The QPointer members clear themselves once the view or dialog
  // is destroyed.
  auto* view = new GiftPackageView();
  view->giftInfo = selectGiftInfo_;
  const int packageId = selectGiftInfo_->id;
  view->btnGet->setProperty("tag", packageId);
  // packageId is captured by value, so the button claims the package that was selected when the
  // dialog opened.
  connect(view->btnGet, &QPushButton::clicked, this,
          [this, packageId] { getPackageContent(packageId); });
  connect(view->btnClose, &QPushButton::clicked, this, [this] { closePackageView(); });
  view->initData();
  giftPackageView_ = view;
  auto* dialog = new DialogView(window());
  dialog->setContainerView(view);
  dialog->setDefaultButton(view->btnGet);
  dialog->setCancelButton(view->btnClose);
  dialogView_ = dialog;
  dialog->show();
}

void GiftPanel::closePackageView() {
  // After the dialog is destroyed, the null pointer makes this a no-op.
  if (dialogView_) dialogView_->close();
}

bool GiftPanel::isLimited() const {
  if (!giftPackageView_ || !giftPackageView_->giftInfo) return false;
  // The level comes from the global user info here, not from GiftRoomState as in preGiftLimit.
  const int rich = Value::intValue(GlobalData::sharedInstance()->getUserInfo().value("richLevel"));
  switch (giftPackageView_->giftInfo->packageType) {
    // The thresholds need at least level 7, 9 and 11. These are the indices in wealthTitles of the
    // titles the three messages name.
    case 1001:
      if (rich > 6) return false;
      UserMessages::current().showCenterToast(U("您当前等级未达到地主, 请升级后领取。"),
                                              const_cast<GiftPanel*>(this), 2.0);
      return true;
    case 1002:
      if (rich > 8) return false;
      UserMessages::current().showCenterToast(U("您当前等级未达到捕快, 请升级后领取。"),
                                              const_cast<GiftPanel*>(this), 2.0);
      return true;
    case 1003:
      if (rich > 10) return false;
      UserMessages::current().showCenterToast(U("您当前等级未达到师爷, 请升级后领取。"),
                                              const_cast<GiftPanel*>(this), 2.0);
      return true;
    default:
      return false;
  }
}

void GiftPanel::getPackageContent(int packageId) {
  if (isLimited()) return;
  const QVariant uid = recordUid();
  // When there is no signed-in uid, nothing is requested and nothing is shown.
  if (!GlobalData::isSignedInUid(uid)) return;
  loadDataWithACIDAndParamsArrayKeysAndParamsArrayValuesAndTag(
      1102, {"userId", "pkgId"},
      {QString::number(Value::longLongValue(uid)), QString::number(packageId)}, 1102);
  // The loading indicator goes up and the dialog closes at once, without waiting for the reply;
  // the reply arrives with tag 1102.
  UserMessages::current().showLoading(this);
  closePackageView();
}

// ---- replies -------------------------------------------------------------------------------

void GiftPanel::setBalanceText(const QVariant& amount) {
  // The label and the global bean count are updated together.
  lblMyGoldBean->setText(Value::text(amount));
  GlobalData::sharedInstance()->setUserInfoBeanNum(amount);
}

void GiftPanel::requestOkAndTag(const QVariant& reply, int tag) {
  const QVariantMap map = reply.toMap();
  if (tag == 1101) {
    qInfo().noquote() << "==> gift store:" << Value::describe(reply).left(200);
    // Store replies rebuild tab 5 including treasures. A package claim (1102) rebuilds it without
    // treasures and also updates the balance.
    rebuildStore(map.value("data").toMap(), true);
    return;
  }
  if (tag == 1102) {
    qInfo().noquote() << "==> package claimed:" << Value::describe(reply).left(200);
    setBalanceText(map.value("amount"));
    rebuildStore(map.value("data").toMap(), false);
    return;
  }
  if (isStoreTag(tag)) {
    storeSendReply(QString::number(tag).mid(2).toInt());
    return;
  }
  // Any other tag is ignored.
  if (tag != 1006) return;
  setBalanceText(map.value("amount"));
  resetPage();
  auto& centre = platform::NotificationCenter::defaultCenter();
  // The free-gift update is posted when there is no selection or when the free gift was sent.
  if (!selectGiftInfo_ || selectGiftInfo_->id == GiftInfo::kFreeGiftId)
    centre.post(GiftNotifications::kUpdateFreeGift);
  if (selectGiftInfo_)
    centre.post(GiftNotifications::kHaveSendGift, QVariant::fromValue(selectGiftInfo_),
                {{"selectGiftNum", Value::intValue(currentGiftNumInfo_.nickName)}});
  else
    centre.post(GiftNotifications::kHaveSendGift);
  // Only long-press sends set pressTime_, so only they post the balance change.
  if (pressTime_ != 0)
    centre.post(GiftNotifications::kLongPressChangeBeanAmount,
                Value::text(map.value("amount")));
}

void GiftPanel::storeSendReply(int count) {
  // This needs all six tab lists, which is not the case before initInstance.
  if (lists_.size() != 6) return;
  // The item sent is found by its kind and number: a treasure, a package and a stuff item may
  // carry the same number.
  const GiftInfoPtr sent = storeSendItem_ ? storeSendItem_ : selectGiftInfo_;
  if (sent) {
    for (const GiftInfoPtr& item : *lists_[5]) {
      if (item->id != sent->id || item->storeKind() != sent->storeKind()) continue;
      qInfo().noquote() << "==> store item sent:" << item->id << item->name;
      // The stock is clamped at zero, so a stock of 2 with a count of 5 becomes 0, and that
      // triggers a full store refetch.
      item->storeNum = qMax(item->storeNum - count, 0);
      pages_[5]->resetWithData();
      if (item->storeNum == 0) getGiftStore();
      break;
    }
  }
  if (!selectGiftInfo_) return;
  const int id = selectGiftInfo_->id;
  // These four ids start the countdown strip.
  if (id == 8001 || id == 8002 || id == 8003 || id == 8004) showTimePromptView();
  if (id == GiftInfo::kFreeGiftId) requestFreeGiftAmount();
}

void GiftPanel::requestFailedTag(int tag) {
  // The tag carries no information here, so the same low-balance alert is shown for either code.
  Q_UNUSED(tag);
  // The base hands over only the balance-too-low codes (10062, 10431); every other failure is
  // its toast of the server's message.
  if (isShowAlert()) return;
  showPanelAlert(U("充值提示"), U("你的余额不足,是否现在充值?"), {U("稍后充值"), U("马上充值")},
                 kLowBalanceAlertTag);
  setIsShowAlert(true);
  // Called after the alert is up.
  if (giftLongPressBlock) giftLongPressBlock();
}

void GiftPanel::showTimePromptView() {
  // 0 shows the prompt strip, and -kTimePromptHeight (set by the stop block) hides it again.
  bottomContraint_ = 0;
  layoutView();
  // The timer is created once, with the panel as its parent. Its text and stop callbacks are set
  // only at that point.
  if (!myTimerTool_) {
    myTimerTool_ = new MyTimerTool(this);
    QPointer<GiftPanel> self(this);
    myTimerTool_->setMyTimerBlock([self](const QString& text) {
      if (self) self->timeLabel->setText(text);
    });
    myTimerTool_->setMyTimerStopBlock([self] {
      if (!self) return;
      self->bottomContraint_ = -kTimePromptHeight;
      self->layoutView();
    });
  }
  // Every call starts the timer from "10:00".
  myTimerTool_->startTimerWithTimeString("10:00");
}
