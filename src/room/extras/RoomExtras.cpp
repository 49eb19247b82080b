#include "room/extras/RoomExtras.h"

#include "room/RoomLayers.h"

#include <QDebug>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <algorithm>

#include "core/AppLinks.h"
#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/widgets/UserMessages.h"
#include "platform/Html.h"
#include "platform/Animation.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/TapBeside.h"
#include "platform/NotificationCenter.h"
#include "platform/Value.h"
#include "platform/ValueNumber.h"
#include "platform/ValueText.h"
#include "room/ChatroomInfo.h"
#include "room/GiftCatalogueLookup.h"
#include "room/Notifications.h"
#include "room/extras/ExtrasRequests.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

QVariantMap record() { return GlobalData::sharedInstance()->getUserInfo(); }

// The screen's toast.
void toast(QWidget* view, const QString& text) { UserMessages::current().showToast(text, view); }

// Slides a widget's top edge to y in 0.5 s, from where it is. A slide still running stops
// where it got: a panel closed while it was still coming in must not come in after all.
void slideTo(QWidget* w, int y) {
  if (!w) return;
  for (auto* running : w->findChildren<QVariantAnimation*>("slide", Qt::FindDirectChildrenOnly))
    running->stop();
  const int from = w->y();
  QPointer<QWidget> target(w);
  QPointer<QVariantAnimation> slide =
      platform::animate(w, 500, true,
                        [target, from, y](double t) {
                          if (target) target->move(target->x(), int(from + (y - from) * t));
                        },
                        {});
  if (slide) slide->setObjectName("slide");
}

}  // namespace

// ---- hooks -------------------------------------------------------------------------------------

std::function<void(QWidget*, const UserInfo&)>& RoomExtrasHooks::showGiftPanel() {
  static std::function<void(QWidget*, const UserInfo&)> hook;
  return hook;
}
std::function<void(QWidget*)>& RoomExtrasHooks::updateGiftStore() {
  static std::function<void(QWidget*)> hook;
  return hook;
}
std::function<QWidget*(const QVariantMap&, int, std::function<void(int)>)>&
RoomExtrasHooks::mountDetailView() {
  static std::function<QWidget*(const QVariantMap&, int, std::function<void(int)>)> hook;
  return hook;
}

// ---- life --------------------------------------------------------------------------------------

RoomExtras::RoomExtras(QWidget* room, RoomExtrasHost host)
    : QObject(room), room_(room), host_(std::move(host)) {
  customAlertView_.setAlertDelegate(this);
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, RoomNotifications::kHiddenGag,
                     [this](const platform::Notification&) { isHidenGag_ = 1; });
  center.addObserver(this, RoomNotifications::kShowGag,
                     [this](const platform::Notification&) { isHidenGag_ = 0; });
  center.addObserver(this, RoomNotifications::kHideSecondPages,
                     [this](const platform::Notification&) { isLoadSecondePages_ = 1; });
  center.addObserver(this, RoomNotifications::kRefreshRedDot,
                     [this](const platform::Notification&) { showRedDot(); });
  center.addObserver(this, RoomNotifications::kHideShakeFloatView,
                     [this](const platform::Notification&) { hideShakeFloatView(); });
}

RoomExtras::~RoomExtras() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  platform::Scheduler::current().cancelAll(this);
  if (shakeMoreView_) delete shakeMoreView_.data();
  if (dialogView_ && !dialogView_->parentWidget()) delete dialogView_.data();
}

void RoomExtras::releaseMemnory() {
  platform::Scheduler& s = platform::Scheduler::current();
  for (platform::TimerId* t : {&yearFesTimer_, &guardHideTimer_}) {
    if (*t) s.cancel(*t);
    *t = 0;
  }
  s.cancelAll(this);
  closeDialogView();
  removeShakeMoreFloatView();
  if (audience_) audience_->clear();
}

bool RoomExtras::loginAlert() { return customAlertView_.showLoginAlertViewWithTag(0); }

void RoomExtras::alertViewClickedButtonAtIndex(int tag, int buttonIndex) {
  if (tag == 0 && buttonIndex == 1 && host_.toLogin) host_.toLogin();
}

// ---- audience ----------------------------------------------------------------------------------

KAVAudienceViewController* RoomExtras::audience() {
  if (!audience_) {
    audience_ = new KAVAudienceViewController(room_);
    audience_->showPopView = [this](const QString& name, qint64 uid) { showPopView(name, uid); };
    audience_->setTabDelegate(this);
  }
  return audience_;
}

// ---- dialogs -----------------------------------------------------------------------------------

void RoomExtras::closeDialogView() {
  if (!dialogView_) return;
  if (dialogView_->parentWidget())
    dialogView_->close();
  else
    dialogView_->deleteLater();  // made but never shown
  dialogView_ = nullptr;
}

void RoomExtras::openDialog(QWidget* content, bool family) {
  closeDialogView();
  dialogView_ = new DialogView(room_);
  dialogView_->setContainerView(content);
  if (family)
    dialogView_->familyShow();
  else
    dialogView_->show();
}

// ---- card --------------------------------------------------------------------------------------

void RoomExtras::showPopView(const QString& nickName, qint64 uid) {
  Q_UNUSED(nickName);  // the reply names the user
  removePlaceView();
  closeDialogView();
  dialogView_ = new DialogView(room_);
  const auto variant = isLoadSecondePages_ == 1 ? KAVNamePopView::Variant::HonorClick
                       : isHidenGag_ == 1       ? KAVNamePopView::Variant::HiddenGag
                                                : KAVNamePopView::Variant::Both;
  personCardView_ = new KAVNamePopView(variant);
  if (host_.cardWithoutGift && host_.cardWithoutGift())
    personCardView_->secondPageView()->hideGift();
  personCardView_->setDelegate(this);
  personCardView_->setTabDelegate(this);
  dialogView_->setContainerView(personCardView_);
  requestChatPersonalCardInfo(uid);
}

void RoomExtras::requestChatPersonalCardInfo(qint64 uid) {
  UserMessages::current().showLoading(nullptr);
  // Only the reply for the user asked last may fill the card.
  const quint64 request = ++cardRequest_;
  auto answered = [this, request] {
    UserMessages::current().hideLoading(nullptr);
    return request == cardRequest_;
  };
  ExtrasRequests::post(
      this, 2185, HixProtocolHelper::JSONForPersonalCardInfoUid(uid),
      [this, answered](const QVariant& reply) {
        qInfo().noquote() << "-==-=-=-personal card:" << Value::describe(reply);
        if (!answered()) return;
        const QVariantMap map = reply.toMap();
        if (HixHelper::intForKey(map, "code") != 200) {
          toast(room_, U("请求数据错误"));
          return;
        }
        personCardInfo_ = KAVPersonCardInfo::initWithDic(map.value("data").toMap());
        if (!personCardView_ || !dialogView_) return;
        personCardView_->personalCardLoadData(personCardInfo_);
        dialogView_->familyShow();
      },
      [this, answered](const QString& error) {
        qInfo().noquote() << "==> shake failed Error:" << error;
        if (!answered()) return;
        toast(room_, U("请求数据错误"));
      });
}

void RoomExtras::closeNamePOPView() { closeDialogView(); }

void RoomExtras::postBadgeIdToBadgeView(int badgeId) {
  closeDialogView();
  auto& make = AppLinks::table().badgeDetailView;
  if (!make) {
    qInfo().noquote() << "==> no badge detail view installed; badge" << badgeId;
    return;
  }
  QWidget* view = make(badgeId, [this] { closeDialogView(); });
  if (view) openDialog(view, true);
}

std::optional<QVariantMap> RoomExtras::getMountInfo() const {
  if (!personCardInfo_) return std::nullopt;
  return GiftCatalogueLookup::current().mountWithId(personCardInfo_->car);
}

void RoomExtras::popZuoQiBadgeView() {
  closeDialogView();
  auto& make = RoomExtrasHooks::mountDetailView();
  if (!make || !personCardInfo_) {
    qInfo().noquote() << "==> no mount detail view installed";
    return;
  }
  QWidget* view = make(getMountInfo().value_or(QVariantMap()), personCardInfo_->car,
                       [this](int type) { closeZuoQiBadgeViewV(type); });
  if (view) openDialog(view, true);
}

void RoomExtras::closeZuoQiBadgeViewV(int type) {
  if (loginAlert()) {
    closeDialogView();
    return;
  }
  if (type == 1) {
    closeDialogView();
    return;
  }
  if (type != 2) return;
  const auto entry = getMountInfo();
  if (!entry) return;
  const qint64 balance = Value::longLongValue(record().value("beanNum"));
  const qint64 price = Value::longLongValue(entry->value("getMethod").toMap().value("gold"));
  if (balance < price) {
    toast(room_, U("金币不足，无法购买"));
    return;
  }
  requestBuyZuoQi();
}

void RoomExtras::requestBuyZuoQi() {
  if (!personCardInfo_) return;
  const QVariantMap rec = record();
  // Asked without holding up the room, every value escaped.
  QUrl url(HixProtocolHelper::chooseBuyCarUrlString());
  QUrlQuery query;
  query.addQueryItem("userId", QString(QUrl::toPercentEncoding(Value::describe(rec.value("uid")))));
  query.addQueryItem("carSn", QString::number(personCardInfo_->car));
  if (!host_.sessionInHeader)
    query.addQueryItem("sessionId",
                       QString(QUrl::toPercentEncoding(Value::describe(rec.value("sessionId")))));
  url.setQuery(query);
  auto* nam = new QNetworkAccessManager(this);
  QNetworkRequest request(url);
  if (host_.sessionInHeader)
    request.setRawHeader("sessionId", Value::describe(rec.value("sessionId")).toUtf8());
  request.setTransferTimeout(10000);
  QNetworkReply* reply = nam->get(request);
  QPointer<RoomExtras> self(this);
  connect(reply, &QNetworkReply::finished, this, [self, reply, nam] {
    reply->deleteLater();
    nam->deleteLater();
    if (!self) return;
    bool ok = false;
    const QVariantMap body = Value::fromJson(reply->readAll(), &ok).toMap();
    if (reply->error() != QNetworkReply::NoError || !ok) {
      toast(self->room_, U("购买失败:%1").arg(U("网络异常")));
      return;
    }
    if (Value::integer(body.value("result")) == 1) {
      toast(self->room_, U("购买成功"));
      self->closeDialogView();
    } else {
      toast(self->room_, U("购买失败:%1").arg(platform::isolated(Value::text(body.value("msg")))));
    }
  });
}

void RoomExtras::requestGag(const std::optional<UserInfo>& target) {
  const QVariant own = record().value("uid");
  const qint64 to = target ? target->userId : (personCardInfo_ ? personCardInfo_->userId : 0);
  if (!target && !personCardInfo_) return;
  // Ids compare as integers: a record that keeps its uid as text is still the viewer.
  if (Value::longLongValue(own) == to) {
    toast(room_, U("无法对自己使用禁言"));
    return;
  }
  ExtrasRequests::post(
      this, 2186,
      HixProtocolHelper::JSONForGagWithUserIdToUserIdRoomId(own, to,
                                                            ChatroomInfo::sharedInstance()->roomId),
      [this](const QVariant& reply) {
        const QVariantMap map = reply.toMap();
        qInfo().noquote() << "-==-=-=禁言:" << Value::describe(reply) << map.value("message");
        if (HixHelper::intForKey(map, "code") == 200)
          toast(room_, U("禁言成功"));
        else
          toast(room_, Value::text(map.value("message")));
      },
      [](const QString& error) { qInfo().noquote() << "==> shake failed Error:" << error; });
}

void RoomExtras::requestKick(const std::optional<UserInfo>& target) {
  const QVariant own = record().value("uid");
  const qint64 to = target ? target->userId : (personCardInfo_ ? personCardInfo_->userId : 0);
  if (!target && !personCardInfo_) return;
  if (Value::longLongValue(own) == to) {
    toast(room_, U("无法对自己使用踢人"));
    return;
  }
  ExtrasRequests::post(
      this, 2187,
      HixProtocolHelper::JSONForGagWithUserIdToUserIdRoomId(own, to,
                                                            ChatroomInfo::sharedInstance()->roomId),
      [this](const QVariant& reply) {
        const QVariantMap map = reply.toMap();
        qInfo().noquote() << "-==-=-=踢人:" << Value::describe(reply) << map.value("message");
        if (HixHelper::intForKey(map, "code") == 200) {
          toast(room_, U("踢人成功"));
          if (audience_) audience_->loadDataWithFirstPage();
        } else {
          toast(room_, Value::text(map.value("message")));
        }
      },
      [](const QString& error) { qInfo().noquote() << "==> shake failed Error:" << error; });
}

void RoomExtras::tabSelectedForUser(const std::optional<UserInfo>& user, int index) {
  closeDialogView();
  auto call = [](const std::function<void()>& fn) {
    if (fn) fn();
  };
  switch (index) {
    case 0:
      if (user && host_.insertUser) host_.insertUser(*user);
      if (host_.selectTab) host_.selectTab(0);
      call(host_.onPublicChatSelect);
      break;
    case 1:
      if (user && host_.onPrivateChatSelect) host_.onPrivateChatSelect(*user);
      break;
    case 2:
      if (host_.selectTab) host_.selectTab(2);
      break;
    case 3:
      if (host_.selectTab) host_.selectTab(3);
      break;
    case 4: {
      if (!host_.giftsFromCard) break;
      const qint64 own = Value::longLongValue(record().value("uid"));
      if (user && own > 0 && own == user->userId) {
        toast(room_, U("不能对自己送礼物"));
        break;
      }
      if (user && RoomExtrasHooks::showGiftPanel()) RoomExtrasHooks::showGiftPanel()(room_, *user);
      break;
    }
    case 5: {
      // A row's seal goes to that row's user; the card's to the card's.
      std::optional<KAVPersonCardInfo> target = personCardInfo_;
      if (user) {
        KAVPersonCardInfo t;
        t.userId = user->userId;
        t.nickName = user->nickName;
        target = t;
      }
      showSealPopView(target);
      break;
    }
    case 6:
      if (loginAlert()) break;
      if (user && host_.didToProfile) host_.didToProfile(*user);
      break;
    case 7:
      call(host_.didToFansRank);
      break;
    case 8:
      hideShakeFloatView();
      call(host_.onClickCharge);
      break;
    case 9:
      showRedDot();
      call(host_.didToMallController);
      break;
    case 10:
      if (loginAlert()) break;
      requestGag(user);
      break;
    case 11:
      if (loginAlert()) break;
      requestKick(user);
      break;
    case 12:
    case 16: {
      const int which = index == 12 ? 0 : 1;
      if (which < twoActivityParametersArr_.size() && host_.pushActivityController)
        host_.pushActivityController(twoActivityParametersArr_[which]);
      break;
    }
    case 13:
      call(host_.ibtnSendLaba);
      break;
    case 14:
      if (loginAlert()) break;
      call(host_.didToFruitController);
      break;
    case 15:
      if (user && host_.didClickPrivateChatBtn) host_.didClickPrivateChatBtn(*user);
      break;
    case 17:
      if (loginAlert()) break;
      call(host_.pushToNewProfile);
      break;
    case 1002:
      popZuoQiBadgeView();
      break;
    case 1003:
      call(host_.didToMallController);
      break;
    default:
      break;
  }
}

// ---- seals -------------------------------------------------------------------------------------

void RoomExtras::showSealPopView(const std::optional<KAVPersonCardInfo>& target) {
  auto* panel = new SealPanel();
  panel->setSealDelegate(this);
  panel->setUpdateGiftdelegate(this);
  panel->setCardInfo(target);
  panel->setAlertViewLoginTag(0);
  panel->onRecharge = [this] {
    if (host_.onClickCharge) host_.onClickCharge();
  };
  panel->initInstance();
  sealPanel_ = panel;
  openDialog(panel, true);
}

void RoomExtras::closeNewSealPOPView() { closeDialogView(); }

void RoomExtras::closeNewSealPOPViewAndJump() {
  closeDialogView();
  if (host_.toLogin) host_.toLogin();
}

void RoomExtras::updateGiftStore() {
  if (RoomExtrasHooks::updateGiftStore()) RoomExtrasHooks::updateGiftStore()(room_);
}

// ---- follow ------------------------------------------------------------------------------------

QPushButton* RoomExtras::focusBtn() {
  if (!focusBtn_) {
    focusBtn_ = new QPushButton(room_);
    focusBtn_->setObjectName("focusBtn");
    focusBtn_->setFlat(true);
    focusBtn_->setFixedSize(56, 26);
    focusBtn_->setIconSize(QSize(56, 26));
    focusBtn_->setStyleSheet("border: none;");
    connect(focusBtn_, &QPushButton::clicked, this, [this] { focusAction(); });
    setFocusBtn();
  }
  return focusBtn_;
}

void RoomExtras::setFocusBtn() {
  const qint64 follow = ChatroomInfo::sharedInstance()->isFollow;
  if (follow != 0 && follow != 1) return;
  focusImage_ = follow == 1 ? QStringLiteral("focus_cancle") : QStringLiteral("focus_btn");
  if (focusBtn_) focusBtn_->setIcon(QPixmap::fromImage(platform::imageNamed(focusImage_)));
}

void RoomExtras::focusAction() {
  if (loginAlert()) return;
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  if (room->isFollow == 1) {
    toast(room_, U("已成功关注该主播"));
    return;
  }
  ExtrasRequests::postTagged(
      this, room_, 1025,
      {{"uid", QString::number(Value::longLongValue(record().value("uid")))},
       {"followingUid", QString::number(room->hostId)}},
      [this](const QVariantMap&) {
        ChatroomInfo::sharedInstance()->isFollow = 1;
        setFocusBtn();
        toast(room_, U("已成功关注该主播"));
        platform::NotificationCenter::defaultCenter().post(RoomNotifications::kChangeAttention);
      });
}

// ---- guards ------------------------------------------------------------------------------------

GuardBarView* RoomExtras::guardBar() {
  if (!guardBar_) {
    guardBar_ = new GuardBarView(room_);
    guardBar_->initSelf(room_->width(), room_->height());
    guardBar_->btnGuard->setBlock([self = QPointer<RoomExtras>(this)](MyBlockButton*) {
      if (self) self->showBuyGuard();
    });
    // Esc closes the open bar through the tap catcher laid beside it when it is asked to show.
  }
  return guardBar_;
}

void RoomExtras::updateGuardbarViewWithNickname(const QString& nickName) {
  guardBar()->lblHostName->setText(U("%1的守护").arg(platform::isolated(nickName)));
}

void RoomExtras::reqGuardList() {
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  ExtrasRequests::postTagged(
      this, room_, 2110, {{"uid", QString::number(room->uid)}, {"roomId", room->roomId}},
      [this](const QVariantMap& reply) {
        qInfo().noquote() << "guard->" << Value::describe(reply);
        GuardBarView* bar = guardBar();
        arrayGuard_.clear();
        const qint64 own = Value::longLongValue(record().value("uid"));
        for (const QVariant& entry : reply.value("data").toMap().value("list").toList()) {
          if (!Value::isDictionary(entry)) continue;
          const GuardInfo g = GuardInfo::initWithDic(entry.toMap());
          arrayGuard_.append(g);
          guardUid_ = g.userId;
          if (Value::longLongValue(g.userId) == own && own > 0) {
            bar->btnGuard->hide();
            bar->widenRow(room_->width());
          }
        }
        bar->rebuildTiles(arrayGuard_);
      });
}

void RoomExtras::showBuyGuard() {
  guardPopView_ = new GuardPopView();
  connect(guardPopView_->btnCancel, &QPushButton::clicked, this, [this] { cancelBuyGuard(); });
  QPushButton* buy = guardPopView_->btnBuy;
  connect(buy, &QPushButton::clicked, this,
          [this, buy] { buyGuard(buy->property("tag").toInt()); });
  openDialog(guardPopView_, false);
  dialogView_->setDefaultButton(buy);
  dialogView_->setCancelButton(guardPopView_->btnCancel);
}

void RoomExtras::cancelBuyGuard() {
  guardPopView_ = nullptr;
  closeDialogView();
}

void RoomExtras::buyGuard(int tag) {
  if (loginAlert()) {
    cancelBuyGuard();
    return;
  }
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  ExtrasRequests::postTagged(
      this, room_, 2109,
      {{"uid", QString::number(room->uid)},
       {"roomId", room->roomId},
       {"type", QString::number(tag)}},
      [this](const QVariantMap& reply) {
        qInfo().noquote() << "buy guard->" << Value::describe(reply);
        if (guardBar_ && guardBar_->isShow) hideGuardBar();
        UserMessages::current().showCenterToast(U("购买守护成功"), room_, 1.5);
        const QVariantMap rec = record();
        // The viewer's own record keeps name and id even without an avatar.
        GuardInfo me = GuardInfo::initWithDic({{"avatar", rec.value("avatarUrl")},
                                               {"nickname", rec.value("nickName")},
                                               {"uid", Value::longLongValue(rec.value("uid"))}});
        arrayGuard_.append(me);
        GuardBarView* bar = guardBar();
        guardUid_ = me.userId;
        bar->btnGuard->hide();
        bar->widenRow(room_->width());
        bar->rebuildTiles(arrayGuard_);
      });
  closeDialogView();
  guardPopView_ = nullptr;
}

void RoomExtras::showGuardBar() {
  GuardBarView* bar = guardBar();
  if (bar->isShow) return;
  platform::Scheduler& s = platform::Scheduler::current();
  if (guardHideTimer_) s.cancel(guardHideTimer_);
  bar->show();
  bar->raise();
  slideTo(bar, room_->height() - bar->height());
  bar->isShow = true;
  layTapCatcher();
  guardHideTimer_ = s.after(this, 5000, [this] {
    guardHideTimer_ = 0;
    hideGuardBar();
  });
}

void RoomExtras::hideGuardBar() {
  if (!guardBar_ || !guardBar_->isShow) return;
  slideTo(guardBar_, room_->height());
  guardBar_->isShow = false;
  placeTapCatcher();
}

void RoomExtras::guardBarSlide() {
  if (guardBar()->isShow)
    hideGuardBar();
  else
    showGuardBar();
}

// ---- tap catcher -------------------------------------------------------------------------------

void RoomExtras::layTapCatcher() {
  if (!placeholdView_ || placeholdView_->parentWidget() != room_) {
    placeholdView_ = new QWidget(room_);
    placeholdView_->setObjectName("placeholdView");
    // Banners run under it: a tap on one above an open panel closes the panel too.
    RoomLayers::keepAboveBanners(placeholdView_);
    // Esc closes what a tap here closes: the one Esc of the guard bar, the menu and the gift
    // panel, from the moment one is asked to show (still sliding in) until all have gone.
    platform::closeOnTapBeside(placeholdView_, [self = QPointer<RoomExtras>(this)] {
      if (self) self->removePlaceView();
    });
    placeholdView_->show();
  }
  placeTapCatcher();
}

QList<QWidget*> RoomExtras::openBottomPanels() const {
  QList<QWidget*> open;
  if (host_.giftPanelShown && host_.giftPanelShown() && host_.giftPanelView)
    open << host_.giftPanelView();
  if (host_.inputRaised && host_.inputRaised() && host_.inputBar) open << host_.inputBar();
  if (shakeMoreView_ && shakeMoreView_->isShakeViewShow()) open << shakeMoreView_;
  if (guardBar_ && guardBar_->isShow) open << guardBar_;
  open.removeAll(nullptr);
  const QObjectList& stacking = room_->children();
  std::sort(open.begin(), open.end(), [&stacking](QWidget* a, QWidget* b) {
    return stacking.indexOf(a) < stacking.indexOf(b);
  });
  return open;
}

QRect RoomExtras::tapCatcherRect() const {
  const QList<QWidget*> panels = openBottomPanels();
  const bool titleBar = host_.titleBarShown && host_.titleBarShown();
  if (panels.isEmpty() && !titleBar) return {};
  const int H = room_->height();
  // A panel rests on the room's bottom edge; one still sliding in counts where it stops. The
  // input bar is never covered, raised or not.
  int bottom = H;
  QList<QWidget*> bounds = panels;
  if (QWidget* bar = host_.inputBar ? host_.inputBar() : nullptr; bar && bar->isVisibleTo(room_))
    bounds << bar;
  for (const QWidget* panel : bounds)
    bottom = qMin(bottom, qMin(panel->y(), H - panel->height()));
  // What the viewer opens takes the whole room above it; the guard bar, which comes with the
  // title bar at a tap on the video, leaves the title bar to its buttons.
  const bool viewerPanel = (host_.giftPanelShown && host_.giftPanelShown()) ||
                           (host_.inputRaised && host_.inputRaised()) ||
                           (shakeMoreView_ && shakeMoreView_->isShakeViewShow());
  const int top = viewerPanel || !host_.titleBarBottom ? 0 : qMax(0, host_.titleBarBottom());
  return QRect(0, top, room_->width(), qMax(0, bottom - top));
}

void RoomExtras::placeTapCatcher() {
  if (!placeholdView_) return;
  const QRect rect = tapCatcherRect();
  if (rect.isNull()) {
    placeholdView_->hide();
    placeholdView_->deleteLater();
    placeholdView_ = nullptr;
    return;
  }
  placeholdView_->setGeometry(rect);
  // Just under the open panels, over what they were opened above (the chat, the video);
  // what opened over them (a dialog, a pop-over) stays over it.
  const QList<QWidget*> panels = openBottomPanels();
  if (panels.isEmpty()) return;  // the title bar alone: the catcher stays where it lay
  placeholdView_->stackUnder(panels.first());
}

void RoomExtras::fitBottomPanels() {
  if (room_->size() == panelsFittedTo_) return;
  panelsFittedTo_ = room_->size();
  const int W = room_->width(), H = room_->height();
  const auto fit = [&](QWidget* panel, bool shown) {
    if (!panel) return;
    // A slide under way ends where the panel rests at the new size.
    for (auto* running :
         panel->findChildren<QVariantAnimation*>("slide", Qt::FindDirectChildrenOnly))
      running->stop();
    panel->setGeometry(0, shown ? H - panel->height() : H, W, panel->height());
  };
  fit(shakeMoreView_, shakeMoreView_ && shakeMoreView_->isShakeViewShow());
  if (guardBar_) {
    guardBar_->fitWidth(W);
    fit(guardBar_, guardBar_->isShow);
  }
}

void RoomExtras::removePlaceView() {
  if (placeholdView_) {
    placeholdView_->hide();
    placeholdView_->deleteLater();
    placeholdView_ = nullptr;
  }
  if (host_.giftPanelShown && host_.giftPanelShown() && host_.hideGiftPanel) host_.hideGiftPanel();
  if (guardBar_ && guardBar_->isShow) {
    hideGuardBar();
    if (host_.hideVideoFunctionView) host_.hideVideoFunctionView();
  }
  if (shakeMoreView_ && shakeMoreView_->isShakeViewShow()) hideShakeFloatView();
  if (host_.titleBarShown && host_.titleBarShown() && host_.hideTitleBar) host_.hideTitleBar();
  if (host_.inputRaised && host_.inputRaised() && host_.lowerInput) host_.lowerInput();
}

// ---- year ticket -------------------------------------------------------------------------------

void RoomExtras::didEnterRoom(const QString& hostNickName) {
  reqGuardList();
  updateGuardbarViewWithNickname(hostNickName);
  requestYearTicket();
}

void RoomExtras::requestYearTicket() {
  const QVariantMap rec = record();
  if (Value::intValue(rec.value("isOpenYear")) == 1 && GlobalData::isSignedInUid(rec.value("uid")))
    requestYearFestival();
}

bool RoomExtras::yearTimerRunning() const {
  return yearFesTimer_ && platform::Scheduler::current().isActive(yearFesTimer_);
}

void RoomExtras::requestYearFestival() {
  const QVariant uid = record().value("uid");
  ExtrasRequests::post(
      this, 2191,
      HixProtocolHelper::JSONForYearFestivalWithUserIdRoomId(
          GlobalData::isSignedInUid(uid) ? uid : QVariant(-1),
          ChatroomInfo::sharedInstance()->roomId),
      [this](const QVariant& reply) {
        const QVariantMap map = reply.toMap();
        qInfo().noquote() << "-==-=-=年度盛典投票:" << Value::describe(reply)
                          << map.value("message");
        switch (HixHelper::intForKey(map, "code")) {
          case 200: {
            seconds_ = Value::int32(map.value("data").toMap().value("seconds")).value_or(0);
            // One countdown at a time: a new reply replaces the running one.
            platform::Scheduler& s = platform::Scheduler::current();
            if (yearFesTimer_) s.cancel(yearFesTimer_);
            yearFesTimer_ = 0;
            if (seconds_ > 0) yearFesTimer_ = s.repeat(this, 1000, [this] { receiveYearTicket(); });
            break;
          }
          case 501:
            toast(room_, U("系统无响应"));
            break;
          case 401:
            toast(room_, U("session超时"));
            break;
          case 701:
            toast(room_, U("请求参数错误"));
            break;
          default:
            toast(room_, Value::text(map.value("message")));
        }
      },
      [](const QString& error) { qInfo().noquote() << "==> failed Error:" << error; });
}

void RoomExtras::receiveYearTicket() {
  seconds_ -= 1;
  qInfo().noquote() << QStringLiteral("yearTimer-=-=-=-=-==-%1").arg(seconds_);
  if (seconds_ == 0) {
    platform::Scheduler::current().cancel(yearFesTimer_);
    yearFesTimer_ = 0;
    requestYearFestival();
  }
}

// ---- room menu ---------------------------------------------------------------------------------

QPushButton* RoomExtras::shakeButton() {
  if (!shakeButton_) {
    shakeButton_ = new QPushButton(QString::fromUtf8("☰"), room_);
    shakeButton_->setObjectName("shakeButton");
    RoomLayers::keepAboveBanners(shakeButton_);
    shakeButton_->setToolTip(U("更多 (F2)"));
    shakeButton_->setFixedSize(40, 40);
    shakeButton_->setStyleSheet(
        "QPushButton { background: rgba(0, 0, 0, 0.55); color: white; border: none; "
        "border-radius: 20px; font-size: 20px; }");
    shakeHotImageView_ = new platform::Label(shakeButton_);
    shakeHotImageView_->setGeometry(28, 2, 10, 10);
    shakeHotImageView_->setStyleSheet("background: #ff3b30; border-radius: 5px;");
    shakeHotImageView_->hide();
    connect(shakeButton_, &QPushButton::clicked, this, [this] { shakeFloatSlide(); });
  }
  return shakeButton_;
}

void RoomExtras::addShakeMoreFloatView() {
  removeShakeMoreFloatView();
  shakeMoreView_ = new KAVShakeMoreView(room_);
  RoomLayers::keepAboveBanners(shakeMoreView_);
  shakeMoreView_->setDelegate(this);
  shakeMoreView_->initSelf(room_->width(), room_->height());
  shakeMoreView_->hide();
  // Esc closes the open menu through the tap catcher laid beside it when it is asked to show.
}

void RoomExtras::removeShakeMoreFloatView() {
  const bool wasShown = shakeMoreView_ && shakeMoreView_->isShakeViewShow();
  if (shakeMoreView_) shakeMoreView_->deleteLater();
  shakeMoreView_ = nullptr;
  // The menu's tap catcher goes with it (a screen opened from the menu covers the room): left
  // behind, it would swallow the first tap on the video and on the title bar's close button.
  if (wasShown) placeTapCatcher();
}

void RoomExtras::applyShakeReply(const QVariant& reply, const QString& mallVersionAsked,
                                 bool fromShake) {
  const QVariantMap data = reply.toMap().value("data").toMap();
  serverMallVersion_ = data.contains("mall") ? Value::describe(data.value("mall")) : QString();
  addActivity_ = data.value("activities").toList();
  currentAct_ = int(qMin<qsizetype>(addActivity_.size(), 2));
  if (!fromShake) {
    showRedDot();
    return;
  }
  if (shakeMoreView_) {
    if (!serverMallVersion_.isNull() && serverMallVersion_ == mallVersionAsked)
      shakeMoreView_->hideMessageMall();
    else
      shakeMoreView_->showMessageMall();
    if (currentAct_ == 2)
      shakeMoreView_->showTwoFestivalActivity();
    else if (currentAct_ == 1)
      shakeMoreView_->showOneFestivalActivity();
    else
      shakeMoreView_->hideFestivalActivity();
  }
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(this, RoomNotifications::kSaveMallVersion);
  center.addObserver(this, RoomNotifications::kSaveMallVersion,
                     [this](const platform::Notification&) { saveServerVersion(); });
  qInfo().noquote() << "商城版本-=-=-=" << serverMallVersion_;
  requestMoreActivity();
}

void RoomExtras::justEnterRequest() {
  const QVariantMap rec = record();
  const QVariant uid = rec.contains("uid") ? rec.value("uid") : QVariant(-1);
  const QString mall = Value::describe(rec.value("mallVersion"));
  ExtrasRequests::post(
      this, 2181, HixProtocolHelper::JSONForShakeWithUid(uid),
      [this, mall](const QVariant& reply) {
        qInfo().noquote() << "-==-=-=-shake:" << Value::describe(reply);
        // A refusal changes nothing.
        if (HixHelper::intForKey(reply.toMap(), "code") != 200) return;
        applyShakeReply(reply, mall, false);
      },
      [](const QString& error) { qInfo().noquote() << "==> shake failed Error:" << error; });
}

void RoomExtras::shakeFloatSlide() {
  if (shakeMoreView_ && shakeMoreView_->isShakeViewShow()) {
    hideShakeFloatView();
    return;
  }
  if (host_.giftPanelShown && host_.giftPanelShown() && host_.hideGiftPanel) host_.hideGiftPanel();
  if (guardBar_ && guardBar_->isShow) hideGuardBar();
  if (host_.titleBarShown && host_.titleBarShown() && host_.hideTitleBar) host_.hideTitleBar();
  requestShakeActivity();
}

void RoomExtras::requestShakeActivity() {
  const QVariantMap rec = record();
  const QVariant uid = rec.contains("uid") ? rec.value("uid") : QVariant(-1);
  const QString mall =
      rec.contains("mallVersion") ? Value::describe(rec.value("mallVersion")) : QString();
  ExtrasRequests::post(
      this, 2181, HixProtocolHelper::JSONForShakeWithUid(uid),
      [this, mall](const QVariant& reply) {
        qInfo().noquote() << "-==-=-=-shake:" << Value::describe(reply);
        if (HixHelper::intForKey(reply.toMap(), "code") != 200) return;
        applyShakeReply(reply, mall, true);
      },
      [](const QString& error) { qInfo().noquote() << "==> shake failed Error:" << error; });
  if (!shakeMoreView_) addShakeMoreFloatView();
  showShakeFloatView();
}

void RoomExtras::requestMoreActivity() {
  const auto url = HixProtocolHelper::urlWithACID(2165);
  if (!url) return;
  // A form post with the single field "requeststamp" and the session header.
  auto* nam = new QNetworkAccessManager(this);
  QNetworkRequest request{QUrl(*url)};
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
  request.setRawHeader("sessionId", Value::describe(record().value("sessionId")).toUtf8());
  QUrlQuery form;
  form.addQueryItem("requeststamp", HixProtocolHelper::timeStamp());
  QNetworkReply* reply = nam->post(request, form.toString(QUrl::FullyEncoded).toUtf8());
  QPointer<RoomExtras> self(this);
  connect(reply, &QNetworkReply::finished, this, [self, reply, nam] {
    reply->deleteLater();
    nam->deleteLater();
    if (!self || reply->error() != QNetworkReply::NoError) return;
    bool ok = false;
    const QVariantMap map = Value::fromJson(reply->readAll(), &ok).toMap();
    if (!ok) return;
    qInfo().noquote() << "-==-=-=-Activity:" << Value::describe(map);
    if (HixHelper::intForKey(map, "code") != 200) return;
    self->twoActivityArr_ = map.value("data").toMap().value("activities").toList();
    self->twoCurrentAct_ = int(qMin<qsizetype>(self->twoActivityArr_.size(), 2));
    self->twoActivityParametersArr_.clear();
    for (int i = 0; i < self->twoCurrentAct_; ++i)
      self->twoActivityParametersArr_.append(self->twoActivityArr_[i].toMap());
    KAVShakeMoreView* menu = self->shakeMoreView_;
    if (!menu) return;
    auto fill = [](QLabel* title, QLabel* picture, const QVariantMap& entry) {
      title->setText(Value::text(entry.value("activityName")));
      picture->setPixmap(QPixmap::fromImage(platform::imageNamed("kav_chatRoom_activity.png")));
      const QString icon = Value::text(entry.value("icon"));
      if (icon.isEmpty()) return;
      QPointer<QLabel> target(picture);
      platform::ImageLoader::shared().load(QUrl(icon), picture,
                                           [target](const QImage& image, const QString&) {
                                             if (target && !image.isNull())
                                               target->setPixmap(QPixmap::fromImage(image));
                                           });
    };
    if (self->twoCurrentAct_ >= 1)
      fill(menu->activityLab, menu->oneActivityBgImg, self->twoActivityParametersArr_[0]);
    if (self->twoCurrentAct_ >= 2)
      fill(menu->twoActityLab, menu->twoActivityBgImg, self->twoActivityParametersArr_[1]);
  });
}

void RoomExtras::showShakeFloatView() {
  if (!shakeMoreView_ || shakeMoreView_->isShakeViewShow()) return;
  shakeMoreView_->show();
  shakeMoreView_->raise();
  slideTo(shakeMoreView_, room_->height() - shakeMoreView_->height());
  shakeMoreView_->setIsShakeViewShow(true);
  layTapCatcher();
}

void RoomExtras::hideShakeFloatView() {
  if (!shakeMoreView_ || !shakeMoreView_->isShakeViewShow()) return;
  slideTo(shakeMoreView_, room_->height());
  shakeMoreView_->setIsShakeViewShow(false);
  placeTapCatcher();
}

void RoomExtras::saveServerVersion() {
  GlobalData::sharedInstance()->setMallVersion(serverMallVersion_);
}

void RoomExtras::showRedDot() {
  QLabel* dot = shakeButton_ ? shakeHotImageView_.data() : nullptr;
  if (!dot) return;
  if (isShowShakeRedDot_ == 1) {
    dot->hide();
    return;
  }
  const QVariantMap rec = record();
  const bool mall = Value::intValue(rec.value("clickMall")) == 1;
  const bool one = Value::intValue(rec.value("clickActivity")) == 1;
  const bool two = Value::intValue(rec.value("clickTwoActicity")) == 1;
  switch (currentAct_) {
    case 0:
      dot->setVisible(!mall);
      break;
    case 1:
      dot->setVisible(!(mall && one));
      break;
    case 2:
      dot->setVisible(!(mall && one && two));
      break;
    default:
      break;
  }
}

// ---- mount panel -------------------------------------------------------------------------------

QWidget* RoomExtras::carView() {
  if (!carView_) {
    carView_ = new platform::Label(U("座驾驾到"), room_);
    carView_->setObjectName("carView");
    static_cast<QLabel*>(carView_.data())->setAlignment(Qt::AlignCenter);
    carView_->setStyleSheet(
        "background: rgba(255, 180, 0, 0.9); color: #3a1e00; border-radius: 8px; font-size: 14px;");
    carView_->resize(160, 40);
    carBottom_ = -carView_->height();
    layCarView();
  }
  return carView_;
}

void RoomExtras::layCarView() {
  if (!carView_ || !room_) return;
  // The panel's bottom edge sits carBottom_ above the room's bottom edge.
  carView_->move((room_->width() - carView_->width()) / 2,
                 room_->height() - carBottom_ - carView_->height());
}

void RoomExtras::showCarView() {
  QWidget* view = carView();
  view->show();
  view->raise();
  const int from = carBottom_;
  QPointer<RoomExtras> self(this);
  platform::animate(
      this, 2000, true,
      [self, from](double t) {
        if (!self) return;
        self->carBottom_ = int(from + (20 - from) * t);
        self->layCarView();
      },
      [self] {
        if (self) self->hideCarView();
      });
}

void RoomExtras::hideCarView() {
  QWidget* view = carView();
  auto* effect = new QGraphicsOpacityEffect(view);
  view->setGraphicsEffect(effect);
  QPointer<RoomExtras> self(this);
  QPointer<QGraphicsOpacityEffect> fx(effect);
  platform::animate(
      this, 2000, true,
      [fx](double t) {
        if (fx) fx->setOpacity(1 - t);
      },
      [self] {
        if (!self || !self->carView_) return;
        self->carBottom_ = -self->carView_->height();
        self->layCarView();
        self->carView_->setGraphicsEffect(nullptr);  // alpha back to 1
      });
}
