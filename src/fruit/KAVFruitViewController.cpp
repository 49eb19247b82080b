#include "fruit/KAVFruitViewController.h"

#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QUrlQuery>

#include "core/AppLinks.h"
#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/widgets/DialogView.h"
#include "core/widgets/ImageLevelUtil.h"
#include "core/widgets/UserMessages.h"
#include "fruit/Notifications.h"
#include "core/widgets/ZvScrollTabbarView.h"
#include "fruit/FruitPanel.h"
#include "fruit/FruitSounds.h"
#include "platform/ImageLoader.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/ScreenFactory.h"
#include "platform/Value.h"
#include "platform/ValueNumber.h"
#include "room/ChatroomInfo.h"
#include "room/RoomEntry.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Board geometry: 18 cells on the rim of a 6 x 5 grid, clockwise from the top left.
constexpr int kCell = 56;
constexpr int kCols = 6;
constexpr int kRows = 5;

QPoint cellOrigin(int pos) {
  if (pos < 6) return {pos, 0};                    // top row, left to right
  if (pos < 9) return {kCols - 1, pos - 5};         // right column, downwards
  if (pos < 15) return {kCols - 1 - (pos - 9), kRows - 1};  // bottom row, right to left
  return {0, kRows - 1 - (pos - 14)};               // left column, upwards
}

// The fruit a cell of the board shows.
QString cellPicture(int pos) {
  const QString prize = FruitGame::prizePictureBase(pos);
  return prize.isEmpty() ? QStringLiteral("hix_game_fruit_lucky") : prize + "_small";
}

const char* const kFruitNames[6] = {"苹果", "葡萄", "橘子", "草莓", "菠萝", "香蕉"};
const char* const kFruitPictures[9] = {"apple",  "grape", "orange", "strawberry", "pineapple",
                                       "banana", "pear",  "melon",  "cherry"};

struct Stake {
  qint64 coin;
  const char* text;
};
const Stake kStakes[4] = {{1000, "1千"}, {5000, "5千"}, {10000, "1万"}, {100000, "10万"}};

// Bets go out under 10000 + fruitId so that each reply is matched to its fruit.
constexpr int kBetTagBase = 10000;
bool isBetTag(int tag) { return tag > kBetTagBase && tag <= kBetTagBase + 6; }

// Interval of each status message and of the clearing after the last one.
constexpr qint64 kStatusStepMs = 500;

QPushButton* flatButton(const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setFlat(true);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(
      "QPushButton { color: white; background: transparent; border: none; font-size: 15px; }");
  return b;
}

}  // namespace

KAVFruitViewController::KAVFruitViewController(QWidget* parent)
    : KAVFruitBaseViewController(parent) {
  setObjectName("KAVFruitViewController");
}

KAVFruitViewController::~KAVFruitViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (!isViewFinishing_) {
    // Gone without leaving (the window closed): stop being the service's receiver.
    if (game_) game_->leave();
    ChatService::setMsgDelegate(nullptr);
    FruitSounds::shared().release();
  }
}

// ---- set-up ----

void KAVFruitViewController::viewDidLoad() {
  KAVFruitBaseViewController::viewDidLoad();
  if (navigationController()) navigationController()->setNavigationBarHidden(true);
  kavReqACID_ = 1004;
  // Esc leaves the room as 退出 does (layers over it take Esc first), from the moment it is
  // pushed or presented, sliding in; covered by a screen pushed over it, Esc is that screen's.
  platform::MainWindow::setEscapeAction(
      this, [this] { didCloseRoom(); },
      [this] {
        const platform::NavigationController* nav = navigationController();
        return !isViewFinishing_ && (!nav || nav->topViewController() == this);
      });
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  room->roomId = QString::fromLatin1(kRoomId);
  room->uid = Value::longLongValue(GlobalData::sharedInstance()->getUserInfo().value("uid"));
  buildViews();
  initPrizeHistoryAnimation();
  FruitSounds::shared().createSound();
  setGiftPanel();
  setTabViews();
  setFacePanel();
  setRoomExtras();
  layoutViews();
  game_ = new FruitGame(gameView(), this);
  // The rounds run without a touch: the display stays awake until the room is left.
  screenAwake_ = std::make_unique<platform::ScreenAwake>(QStringLiteral("fruit game in play"));
  // The second receiver of the room's messages from the start (openers say so too).
  ChatService::setMsgDelegate(this);
  requestGotoChatroom(room->uid, room->roomId);
}

void KAVFruitViewController::buildViews() {
  setStyleSheet("KAVFruitViewController { background: #2b1646; }");
  setAttribute(Qt::WA_StyledBackground, true);
  topBar_ = new QWidget(this);
  topBar_->setStyleSheet("background: #1d0d33;");
  topBar_->setAttribute(Qt::WA_StyledBackground, true);
  btnQuit_ = flatButton(U("退出"), topBar_);
  btnQuit_->setObjectName("btnQuit");
  connect(btnQuit_, &QPushButton::clicked, this, [this] { didCloseRoom(); });
  btnMore_ = flatButton(U("☰"), topBar_);
  btnMore_->setObjectName("btnMore");
  connect(btnMore_, &QPushButton::clicked, this, [this] { didMore(); });
  lblTitle_ = new platform::Label(U("水果总动员"), topBar_);
  lblTitle_->setAlignment(Qt::AlignCenter);
  lblTitle_->setStyleSheet("color: white; font-size: 17px; font-weight: bold;");
  lblAccount_ = new platform::Label(topBar_);
  lblAccount_->setObjectName("lblAccount");
  lblAccount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblAccount_->setStyleSheet("color: #ffd54a; font-size: 13px;");

  viewFruit_ = new QWidget(this);
  viewFruit_->setStyleSheet("background: #3d2063; border-radius: 8px;");
  viewFruit_->setAttribute(Qt::WA_StyledBackground, true);
  for (int pos = 0; pos < FruitGame::kCells; ++pos) {
    auto* base = new platform::ImageView(viewFruit_);
    base->setImage(platform::imageNamed(cellPicture(pos)));
    base->setContentMode(platform::ImageView::ContentMode::AspectFit);
    imgCellBase_ << base;
    auto* overlay = new platform::ImageView(viewFruit_);
    overlay->setObjectName(QString("imgFruit%1").arg(pos + 1));
    overlay->setImage(platform::imageNamed("hix_game_fruit_positive"));
    overlay->hide();
    imgFruitArray_ << overlay;
  }
  imgFruitStatus_ = new platform::ImageView(viewFruit_);
  imgFruitStatus_->setContentMode(platform::ImageView::ContentMode::AspectFit);
  viewTimer_ = new QWidget(viewFruit_);
  imgCountDown2_ = new platform::ImageView(viewTimer_);
  imgCountDown1_ = new platform::ImageView(viewTimer_);
  viewTimer_->hide();
  imgFruitPrize_ = new platform::ImageView(viewFruit_);
  imgFruitPrize_->setContentMode(platform::ImageView::ContentMode::AspectFit);
  for (int i = 0; i < 4; ++i) {
    auto* h = new platform::ImageView(viewFruit_);
    h->setContentMode(platform::ImageView::ContentMode::AspectFit);
    imgHistoryArray_ << h;
    auto* luck = new platform::ImageView(viewFruit_);
    luck->setContentMode(platform::ImageView::ContentMode::AspectFit);
    imgHistoryLuckyArray_ << luck;
  }

  // The bet view: six fruits (with the chosen one's arrow), four stakes, the one-key repeat
  // and the status line.
  viewBet_ = new QWidget(this);
  viewBet_->setObjectName("viewBet");
  viewBet_->setStyleSheet("#viewBet { background: #1d0d33; border-radius: 6px; }");
  viewBet_->setAttribute(Qt::WA_StyledBackground, true);
  for (int i = 0; i < 6; ++i) {
    auto* button = new QPushButton(viewBet_);
    button->setObjectName(QString("btnBetFruit%1").arg(i + 1));
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    button->setStyleSheet("QPushButton { background: transparent; border: none; }");
    auto* icon = new platform::ImageView(button);
    icon->setObjectName(QString("betIcon%1").arg(i + 1));
    icon->setContentMode(platform::ImageView::ContentMode::AspectFit);
    icon->setImage(platform::imageNamed(QString("hix_game_fruit_%1_small").arg(kFruitPictures[i])));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    button->setToolTip(U(kFruitNames[i]));
    const int fruitId = i + 1;
    connect(button, &QPushButton::clicked, this, [this, fruitId] { didBetFruit(fruitId); });
    betFruitButtons_ << button;
    auto* arrow = new platform::ImageView(viewBet_);
    arrow->setObjectName(QString("imgArrow%1").arg(i + 1));
    arrow->setContentMode(platform::ImageView::ContentMode::AspectFit);
    arrow->setImage(platform::imageNamed("hix_game_fruit_arrow"));
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    arrow->hide();
    betArrows_ << arrow;
    auto* label = new platform::Label(viewBet_);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("color: #ffd54a; font-size: 12px; background: transparent;");
    betLabels_ << label;
  }
  for (int i = 0; i < 4; ++i) {
    auto* button = new QPushButton(U(kStakes[i].text), viewBet_);
    button->setObjectName(QString("btnBetCoin%1").arg(i + 1));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        "QPushButton { color: #3d2063; background: #ffd54a; border-radius: 16px; font-size: 13px;"
        " font-weight: bold; } QPushButton:pressed { background: #e0b020; }");
    connect(button, &QPushButton::clicked, this, [this, i] { didBetCoin(i); });
    betCoinButtons_ << button;
  }
  btnBetOneKey_ = new QPushButton(U("一键押注"), viewBet_);
  btnBetOneKey_->setObjectName("btnBetOneKey");
  btnBetOneKey_->setCursor(Qt::PointingHandCursor);
  btnBetOneKey_->setStyleSheet(
      "QPushButton { color: white; background: #ff5955; border-radius: 16px; font-size: 13px; }");
  connect(btnBetOneKey_, &QPushButton::clicked, this, [this] { didBetOneKey(); });
  btnBetOneKey_->hide();
  lblBetStatus_ = new platform::Label(viewBet_);
  lblBetStatus_->setObjectName("lblBetStatus");
  lblBetStatus_->setAlignment(Qt::AlignCenter);
  lblBetStatus_->setStyleSheet("color: white; font-size: 13px; background: transparent;");

  // The congratulation view: the won gifts and their value.
  viewCongrate_ = new QWidget(this);
  viewCongrate_->setObjectName("viewCongrate");
  viewCongrate_->setStyleSheet("#viewCongrate { background: rgba(29, 13, 51, 230); border-radius: 8px; }");
  viewCongrate_->setAttribute(Qt::WA_StyledBackground, true);
  viewGift_ = new QWidget(viewCongrate_);
  viewAward_ = new QWidget(viewCongrate_);
  viewCongrate_->hide();
  imgFruitHistoryOpen0_ = new platform::ImageView(viewFruit_);
  imgFruitHistoryOpen1_ = new platform::ImageView(viewFruit_);
  for (platform::ImageView* open : {imgFruitHistoryOpen0_, imgFruitHistoryOpen1_}) {
    open->setContentMode(platform::ImageView::ContentMode::AspectFit);
    open->hide();
  }
  viewBet_->hide();
  layoutViews();
}

void KAVFruitViewController::layoutViews() {
  if (!topBar_) return;
  const int w = width();
  topBar_->setGeometry(0, 0, w, 44);
  btnQuit_->setGeometry(4, 0, 56, 44);
  btnMore_->setGeometry(w - 48, 0, 44, 44);
  lblTitle_->setGeometry(60, 0, w - 120, 44);
  lblAccount_->setGeometry(w - 135, 0, 85, 44);
  const int boardW = kCols * kCell;
  const int x0 = (w - boardW) / 2;
  viewFruit_->setGeometry(x0, 54, boardW, kRows * kCell);
  for (int pos = 0; pos < FruitGame::kCells; ++pos) {
    const QPoint o = cellOrigin(pos);
    const QRect r(o.x() * kCell, o.y() * kCell, kCell, kCell);
    imgCellBase_[pos]->setGeometry(r.adjusted(6, 6, -6, -6));
    imgFruitArray_[pos]->setGeometry(r);
  }
  // The centre: stage picture, countdown, prize, history.
  const QRect centre(kCell, kCell, (kCols - 2) * kCell, (kRows - 2) * kCell);
  imgFruitStatus_->setGeometry(centre.x() + 12, centre.y() + 6, centre.width() - 24, 40);
  viewTimer_->setGeometry(centre.center().x() - 30, centre.y() + 50, 60, 44);
  imgCountDown2_->setGeometry(4, 2, 26, 40);
  imgCountDown1_->setGeometry(30, 2, 26, 40);
  imgFruitPrize_->setGeometry(centre.center().x() - 36, centre.y() + 48, 72, 72);
  for (int i = 0; i < 4; ++i) {
    const int hx = centre.x() + 14 + i * 48;
    imgHistoryArray_[i]->setGeometry(hx, centre.bottom() - 34, 30, 30);
    imgHistoryLuckyArray_[i]->setGeometry(hx + 26, centre.bottom() - 38, 14, 14);
  }
  imgFruitHistoryOpen0_->setGeometry(centre.x() + 4, centre.bottom() - 40, 10, 10);
  imgFruitHistoryOpen1_->setGeometry(centre.x() + 4, centre.bottom() - 26, 10, 10);
  viewBet_->setGeometry(x0, viewFruit_->geometry().bottom() + 10, boardW, 150);
  const int cw = boardW / 6;
  for (int i = 0; i < 6; ++i) {
    betFruitButtons_[i]->setGeometry(i * cw + (cw - 40) / 2, 4, 40, 40);
    betFruitButtons_[i]->findChild<platform::ImageView*>()->setGeometry(0, 0, 40, 40);
    betArrows_[i]->setGeometry(i * cw + (cw - 16) / 2, 44, 16, 10);
    betLabels_[i]->setGeometry(i * cw, 54, cw, 18);
  }
  for (int i = 0; i < 4; ++i) betCoinButtons_[i]->setGeometry(6 + i * 60, 80, 54, 32);
  btnBetOneKey_->setGeometry(boardW - 84, 80, 78, 32);
  lblBetStatus_->setGeometry(0, 118, boardW, 26);
  viewCongrate_->setGeometry(x0 + 20, viewFruit_->y() + kCell + 40, boardW - 40, 70);
  viewGift_->setGeometry(0, 8, viewCongrate_->width(), 20);
  viewAward_->setGeometry(0, 36, viewCongrate_->width(), 30);
  if (fruitPanel_) {
    fruitPanel_->setGeometry(0, fruitPanel_->isShow ? height() - fruitPanel_->height() : height(),
                             width(), fruitPanel_->height());
  }
  if (tableViewMore_) {
    tableViewMore_->move(w - 135, btnMore_->geometry().bottom() + 1);
  }
  layoutTabArea();
  if (fruitPanel_ && fruitPanel_->isShow) fruitPanel_->raise();
  if (tableViewMore_) tableViewMore_->raise();
}

void KAVFruitViewController::resizeEvent(QResizeEvent* event) {
  KAVFruitBaseViewController::resizeEvent(event);
  layoutViews();
}

FruitGame::View KAVFruitViewController::gameView() {
  FruitGame::View v;
  v.setStagePicture = [this](const QString& name) {
    stagePictureName_ = name;
    imgFruitStatus_->setImage(name.isEmpty() ? QImage() : platform::imageNamed(name));
  };
  v.setCountDown = [this](int n) { setCountDownTimerView(n); };
  v.setTimerHidden = [this](bool hidden) { setViewTimerHidden(hidden); };
  v.showBetView = [this] { showBetView(); };
  v.hideBetView = [this] { hideBetView(); };
  v.clearBetInfo = [this] { clearBetInfo(); };
  v.showHistoryBetInfo = [this](const QVariantList& bets) { showHistoryBetInfo(bets); };
  v.setCell = [this](int pos, const QString& frame, bool visible) {
    platform::ImageView* cell = imgFruitArray_.value(pos);
    if (!cell) return;
    cell->setImage(frame.isEmpty() ? QImage() : platform::imageNamed(frame));
    cell->setVisible(visible);
  };
  v.setPrizePicture = [this](const QString& name) {
    prizePictureName_ = name;
    imgFruitPrize_->setImage(name.isEmpty() ? QImage() : platform::imageNamed(name));
    // The prize shows where the countdown would be.
    if (!name.isEmpty()) viewTimer_->hide();
  };
  v.playSound = [this](FruitSound sound) { playSound(sound); };
  v.setPrizeHistory = [this](const QVariantList& history) { setPrizeHistory(history); };
  v.showCongrateView = [this] { showCongrateView(); };
  v.hiddenCongrateView = [this] { hiddenCongrateView(); };
  v.showVipNotReachAlert = [this](int limit) { showVipNotReachAlert(limit); };
  v.leaveRoom = [this] { didCloseRoom(); };
  v.netErrorAlert = [this] { netErrorAlert(); };
  v.waitNewVersionAlert = [this] { waitNewVersionAlert(); };
  v.request = [this](int op) {
    if (op == 300) initFruitRequest();
    if (op == 302) getPrize();
    if (op == 303) syncStatus();
  };
  return v;
}

// ---- room entry ----

void KAVFruitViewController::requestGotoChatroom(qint64 uid, const QString& roomId) {
  ChatroomInfo::sharedInstance()->roomId = roomId;
  const auto url = HixProtocolHelper::urlWithACID(1004);
  if (!url) return;
  POSTDataWithHUD(*url, HixProtocolHelper::JSONForGotoChatroomWithRoomidWithPubId(uid, roomId, 0),
                  false);
}

void KAVFruitViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  KAVFruitBaseViewController::didFinishLoadingData(data);
  if (isViewFinishing_) return;
  bool ok = false;
  const QVariant parsed = data ? Value::fromJson(*data, &ok) : QVariant();
  if (!ok || !Value::isDictionary(parsed)) return;  // the base has said so
  const QVariantMap reply = parsed.toMap();
  RoomEntry::handleEntryReply(HixHelper::intForKey(reply, "code"), reply, this,
                              {[this](const QVariantMap& r) {
                                 if (kavReqACID_ == 1004) processRoomInit(r);
                               },
                               [this] { sessionTimeOut(); }, [this] { kickOut(); }});
}

void KAVFruitViewController::processRoomInit(const QVariantMap& reply) {
  if (!Value::isDictionary(reply.value("data"))) {
    qWarning().noquote() << "==> fruit room entry without data";
    UserMessages::current().showToast(U("数据请求失败"), this);
    return;
  }
  const QVariantMap data = reply.value("data").toMap();
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  const bool wasInChatroom = room->isInChatroom;
  const bool wasLaunched = room->isLauchFruitVC;
  room->applyEntryData(data);
  room->isInChatroom = wasInChatroom;  // the fruit room is not a live room
  room->isLauchFruitVC = wasLaunched;
  room->uid = Value::longLongValue(GlobalData::sharedInstance()->getUserInfo().value("uid"));
  room->userSecretKey = Value::isAbsent(data.value("userSecretKey"))
                            ? QString()
                            : HixHelper::stringForKey(data, "userSecretKey");
  entered_ = true;
  startFmsConnection();
  initTableView();
  game_->setViewerVip(room->vipLevel());
  initFruitRequest();
  updateBalance(room->amount);
}

void KAVFruitViewController::startFmsConnection() {
  ChatService::setMsgDelegate(this);
  ChatService::sharedInstance()->goConnect(ChatroomInfo::sharedInstance());
}


// ---- options menu ----

void KAVFruitViewController::initTableView() {
  if (tableViewMore_) return;
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  isMute_ = Value::boolValue(record.value("fruitMute"));
  // The stored choice holds for the visit: the row shows what the viewer last ticked.
  isAutoChange_ = Value::boolValue(record.value("fruitAutoChange"));
  const bool twoRows = ChatroomInfo::sharedInstance()->vipLevel() >= 8;
  tableViewMore_ = new QWidget(this);
  tableViewMore_->setObjectName("tableViewMore");
  tableViewMore_->setAttribute(Qt::WA_StyledBackground, true);
  tableViewMore_->setStyleSheet("#tableViewMore { background: rgba(0, 0, 0, 204); }");
  tableViewMore_->resize(130, twoRows ? 125 : 65);
  const QStringList rows = twoRows ? QStringList{U("静音"), U("自动兑换")} : QStringList{U("静音")};
  for (int i = 0; i < rows.size(); ++i) {
    auto* row = new QPushButton(tableViewMore_);
    row->setObjectName(QString("moreRow%1").arg(i));
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    row->setGeometry(0, i * 60, 130, 60);
    row->setStyleSheet("QPushButton { background: transparent; border: none; }");
    auto* icon = new platform::ImageView(row);
    icon->setObjectName("check");
    icon->setGeometry(10, 15, 30, 30);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* text = new platform::Label(rows[i], row);
    text->setGeometry(42, 15, 220, 30);
    text->setStyleSheet("color: white; font-size: 18px; background: transparent;");
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto refresh = [this, icon, i] {
      const bool on = i == 0 ? isMute_ : isAutoChange_;
      icon->setImage(platform::imageNamed(on ? "hix_game_fruit_choose_true"
                                             : "hix_game_fruit_choose_false"));
    };
    refresh();
    connect(row, &QPushButton::clicked, this, [this, i, refresh] {
      if (i == 0) {
        isMute_ = !isMute_;
        GlobalData::sharedInstance()->setUserInfoFruitMute(isMute_);
      } else {
        isAutoChange_ = !isAutoChange_;
        GlobalData::sharedInstance()->setUserInfoFruitAutoChange(isAutoChange_);
      }
      refresh();
    });
    moreRows_ << row;
  }
  tableViewMore_->hide();
  // Esc closes the open menu as its button does.
  platform::MainWindow::setEscapeAction(tableViewMore_, [self = QPointer<QWidget>(tableViewMore_)] {
    if (self) self->hide();
  });
  layoutViews();
}

void KAVFruitViewController::didMore() {
  if (!tableViewMore_) return;
  tableViewMore_->setVisible(!tableViewMore_->isVisible());
  tableViewMore_->raise();
}

// ---- the fruit server ----

QString KAVFruitViewController::baseQuery() const {
  const ChatroomInfo* room = ChatroomInfo::sharedInstance();
  QUrlQuery q;
  // Values are percent-encoded: a key or room id with "&" or "=" must not split the query.
  auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
  return QString("roomId=%1&userId=%2&userSecretKey=%3")
      .arg(enc(room->roomId))
      .arg(room->uid)
      .arg(enc(room->userSecretKey));
}

void KAVFruitViewController::initFruitRequest() {
  if (isViewFinishing_) return;
  loadDataForFruitAndQueryStringAndTag(300, baseQuery(), 300);
}

void KAVFruitViewController::getPrize() {
  if (isViewFinishing_) return;
  loadDataForFruitAndQueryStringAndTag(302, baseQuery() + "&serialId=1", 302);
}

void KAVFruitViewController::syncStatus() {
  if (isViewFinishing_) return;
  loadDataForFruitAndQueryStringAndTag(303, baseQuery(), 303);
}

void KAVFruitViewController::getRemainAmount() {
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  loadDataWithACIDAndParamsArrayKeysAndParamsArrayValuesAndTag(
      1033, {"uid", "type"},
      {QString::number(Value::longLongValue(record.value("uid"))), QString("1214")}, 1033);
}

void KAVFruitViewController::fruitRequestOkAndTag(const QVariant& object, int tag) {
  if (isViewFinishing_) return;
  if (!Value::isDictionary(object)) {
    netErrorAlert();
    return;
  }
  const QVariantMap reply = object.toMap();
  switch (tag) {
    case 300:
      game_->handleInitResult(reply);
      break;
    case 302:
      game_->handlePrizeResult(reply);
      break;
    case 303:
      game_->handleSyncStatusResult(reply);
      break;
    case 1033:
      handleRemainAmount(reply);
      break;
    default:
      if (isBetTag(tag)) handleUserBetResult(reply, tag - kBetTagBase);
      break;
  }
}

void KAVFruitViewController::requestFailedTag(int tag) {
  if (isViewFinishing_ || tag == 1033) return;
  if (isBetTag(tag)) {
    // The bet ended without a reply text.
    addBetStatus(-13, tag - kBetTagBase);
    return;
  }
  netErrorAlert();
}

void KAVFruitViewController::fruitTransportFailed(int tag) {
  if (isViewFinishing_) return;
  // Without the round's state, the prize or the waiting time the round cannot go on: offer to
  // reconnect.
  if (tag == 300 || tag == 302 || tag == 303) netErrorAlert();
}

void KAVFruitViewController::updateBalance(const QVariant& amount) {
  const std::optional<qint64> beans = Value::integer(amount);
  if (!beans) return;
  lblAccount_->setText(U("金豆: %1").arg(*beans));
  if (fruitPanel_) fruitPanel_->updateBalance(*beans);
}

// ---- alerts ----

void KAVFruitViewController::netErrorAlert() {
  if (isNetErrorAlertViewShow_ || isViewFinishing_) return;
  isNetErrorAlertViewShow_ = true;
  QPointer<KAVFruitViewController> self(this);
  UserMessages::current().showAlert(U("提示"), U("网速不给力"), {U("取消"), U("重新连接")},
                                    [self](int button) {
                                      if (!self) return;
                                      self->isNetErrorAlertViewShow_ = false;
                                      if (button == 0)
                                        self->didCloseRoom();
                                      else if (button == 1)
                                        self->game_->reloadFruit();
                                    });
}

void KAVFruitViewController::waitNewVersionAlert() {
  QPointer<KAVFruitViewController> self(this);
  UserMessages::current().showAlert(U("提示"), U("敬请期待新版本"), {U("确定")}, [self](int) {
    if (self) self->didCloseRoom();
  });
}

void KAVFruitViewController::showVipNotReachAlert(int vipLimit) {
  auto* pop = new platform::ImageView;
  pop->resize(230, 120);
  pop->setImage(platform::imageNamed("hix_game_fruit_pop"));
  QFont font;
  font.setPixelSize(14);
  auto* label1 = new platform::Label(U("成为"), pop);
  auto* label2 = new platform::Label(U("再来玩吧！"), pop);
  for (QLabel* l : {label1, label2}) {
    l->setFont(font);
    l->setStyleSheet("color: white; background: transparent;");
    l->adjustSize();
  }
  const int w1 = label1->width();
  const int w2 = label2->width();
  const int x1 = int((196 - w1 - w2) * 0.5);
  label1->move(x1, 50);
  auto* vip = new platform::ImageView(pop);
  vip->setImage(ImageLevelUtil::getVipLevelImage(vipLimit));
  vip->setGeometry(x1 + w1, 53, 34, 12);
  label2->move(x1 + w1 + 34, 50);
  auto* dialog = new DialogView(this);
  dialog->setContainerView(pop);
  dialog->showCustomDialog();
  vipNotReachAlertView_ = dialog;
}

void KAVFruitViewController::closeVipNotReachAlert() {
  if (vipNotReachAlertView_) vipNotReachAlertView_->close();
  vipNotReachAlertView_ = nullptr;
}

// ---- the countdown and the bets ----

void KAVFruitViewController::setCountDownTimerView(int n) {
  viewTimer_->show();
  imgCountDown1_->setImage(platform::imageNamed(QString("hix_game_fruit_timer%1").arg(n % 10)));
  if (n >= 10) {
    imgCountDown2_->setImage(
        platform::imageNamed(QString("hix_game_fruit_timer%1").arg((n / 10) % 10)));
    countDownText_ = QString::number(n);
  } else {
    imgCountDown2_->setImage(QImage());
    countDownText_ = QString::number(n % 10);
  }
}

void KAVFruitViewController::setViewTimerHidden(bool hidden) {
  viewTimer_->setVisible(!hidden);
  if (hidden) {
    imgCountDown1_->setImage(QImage());
    imgCountDown2_->setImage(QImage());
    countDownText_.clear();
  }
}

// ---- bets ----

QString KAVFruitViewController::getfruitName(int fruitId) {
  return fruitId >= 1 && fruitId <= 6 ? U(kFruitNames[fruitId - 1]) : QString();
}

QString KAVFruitViewController::stakeText(qint64 coin) {
  for (const Stake& stake : kStakes)
    if (stake.coin == coin) return U(stake.text);
  return QString();
}

void KAVFruitViewController::showBetView() {
  selectFruitId_ = 1;
  lastBetFruits_ = game_->currentBetFruits();
  game_->currentBetFruits().clear();
  viewBet_->show();
  viewBet_->raise();
  keepPanelsOnTop();
  changeBetIndication(1);
  btnBetOneKey_->setVisible(!lastBetFruits_.isEmpty());
  lblBetStatus_->clear();
  // The largest stake stays tappable below VIP 6; the tap explains the rule.
  auto* dim = new QGraphicsOpacityEffect(betCoinButtons_[3]);
  dim->setOpacity(ChatroomInfo::sharedInstance()->vipLevel() > 5 ? 1.0 : 0.5);
  betCoinButtons_[3]->setGraphicsEffect(dim);
}

void KAVFruitViewController::hideBetView() { viewBet_->hide(); }

void KAVFruitViewController::hideBetOneKeyView() {
  if (btnBetOneKey_->isVisible()) btnBetOneKey_->hide();
}

void KAVFruitViewController::changeBetIndication(int fruitId) {
  for (int i = 0; i < betArrows_.size(); ++i) betArrows_[i]->setVisible(i + 1 == fruitId);
}

void KAVFruitViewController::didBetFruit(int fruitId) {
  selectFruitId_ = fruitId;
  changeBetIndication(fruitId);
}

void KAVFruitViewController::didBetCoin(int index) {
  if (index < 0 || index > 3) return;
  if (index == 3 && ChatroomInfo::sharedInstance()->vipLevel() <= 5) {
    UserMessages::current().showToast(U("VIP6及以上等级可选"), this);
    return;
  }
  userBetFruitId(selectFruitId_, kStakes[index].coin);
  hideBetOneKeyView();
}

void KAVFruitViewController::didBetOneKey() {
  const QVariantList bets = lastBetFruits_;
  for (const QVariant& bet : bets) {
    const QVariantMap b = bet.toMap();
    userBetFruitId(Value::int32(b.value("fruitId")).value_or(0),
                   Value::integer(b.value("coin")).value_or(0));
  }
  hideBetOneKeyView();
}

void KAVFruitViewController::userBetFruitId(int fruitId, qint64 coin) {
  if (isViewFinishing_ || fruitId < 1 || fruitId > 6) return;
  loadDataForFruitAndQueryStringAndTag(
      301, baseQuery() + QString("&fruitId=%1&coin=%2&coinType=1&serialId=1").arg(fruitId).arg(coin),
      kBetTagBase + fruitId);
}

void KAVFruitViewController::handleUserBetResult(const QVariantMap& reply, int fruitId) {
  // A result that is no integer is no accepted bet: reported as the failure it is.
  const int result = Value::int32(reply.value("result")).value_or(0);
  if (result == -11 || result == -12) {
    waitNewVersionAlert();
  } else if (result == -8) {
    insufficientBalanceAlert();
  } else if (result == 1) {
    showBetInfo(reply.value("data"));
    getRemainAmount();
    addBetStatus(1, fruitId);
  } else {
    addBetStatus(result, fruitId);
  }
}

void KAVFruitViewController::showBetInfo(const QVariant& bet) {
  if (!Value::isDictionary(bet)) return;
  const QVariantMap b = bet.toMap();
  game_->currentBetFruits().append(b);
  const int fruit = Value::int32(b.value("fruitId")).value_or(0);
  const QString text = stakeText(Value::integer(b.value("coin")).value_or(0));
  if (fruit < 1 || fruit > 6 || text.isEmpty()) return;
  betLabels_[fruit - 1]->setText(text);
}

void KAVFruitViewController::showHistoryBetInfo(const QVariantList& bets) {
  for (const QVariant& bet : bets) showBetInfo(bet);
}

void KAVFruitViewController::clearBetInfo() {
  for (QLabel* l : betLabels_) l->clear();
}

// ---- the status line: one message after another ----

void KAVFruitViewController::addBetStatus(int result, int fruitId) {
  betStatusArray_.append(QVariantMap{{"betResult", result}, {"fruitId", fruitId}});
  if (betStatusArray_.size() == 1) showBetStatus(result, fruitId);
}

void KAVFruitViewController::showBetStatus(int result, int fruitId) {
  const QString name = getfruitName(fruitId);
  auto show = [this](const QString& text, const char* colour) {
    lblBetStatus_->setText(text);
    lblBetStatus_->setStyleSheet(
        QString("color: %1; font-size: 13px; background: transparent;").arg(colour));
  };
  switch (result) {
    case 1:
      show(U("%1 押注成功").arg(platform::isolated(name)), "white");
      break;
    case -14:
      show(U("%1 已押注，请勿重复押注！").arg(platform::isolated(name)), "red");
      break;
    case -13:
      show(U("%1 押注失败，网速不给力！").arg(platform::isolated(name)), "red");
      break;
    case -7:
      show(U("%1 押注失败，当前不是押注环节！").arg(platform::isolated(name)), "red");
      break;
    default:
      break;
  }
  platform::Scheduler::current().after(this, kStatusStepMs, [this] { shouldUpdateBetStatus(); });
}

void KAVFruitViewController::shouldUpdateBetStatus() {
  if (viewBet_->isHidden()) {
    betStatusArray_.clear();
    return;
  }
  if (!betStatusArray_.isEmpty()) betStatusArray_.removeFirst();
  if (!betStatusArray_.isEmpty()) {
    const QVariantMap head = betStatusArray_.first().toMap();
    showBetStatus(head.value("betResult").toInt(), head.value("fruitId").toInt());
  } else {
    platform::Scheduler::current().after(this, kStatusStepMs, [this] { clearBetStatus(); });
  }
}

void KAVFruitViewController::clearBetStatus() {
  if (!viewBet_->isHidden() && betStatusArray_.isEmpty()) lblBetStatus_->clear();
}

// ---- balance ----

void KAVFruitViewController::handleRemainAmount(const QVariantMap& reply) {
  const std::optional<qint64> read = Value::integer(reply.value("jdnumber"));
  if (!read) {
    qWarning().noquote() << "==> fruit balance reply without jdnumber";
    return;
  }
  const qint64 beans = *read;
  ChatroomInfo::sharedInstance()->amount = beans;
  GlobalData::sharedInstance()->setUserInfoBeanNum(beans);
  updateBalance(beans);
}

void KAVFruitViewController::insufficientBalanceAlert() {
  if (isInsufficientBalanceAlertShow_) return;
  isInsufficientBalanceAlertShow_ = true;
  QPointer<KAVFruitViewController> self(this);
  UserMessages::current().showAlert(U("提示"), U("你的余额不足，是否现在充值？"),
                                    {U("稍后充值"), U("马上充值")}, [self](int button) {
                                      if (!self) return;
                                      self->isInsufficientBalanceAlertShow_ = false;
                                      if (button == 1) self->onClickCharge();
                                    });
}

void KAVFruitViewController::onClickCharge() {
  if (AppLinks::table().openRecharge) AppLinks::table().openRecharge(this);
}

// ---- the prize, the history and the sounds ----

void KAVFruitViewController::showCongrateView() {
  if (viewGifts_) delete viewGifts_.data();
  auto* gifts = new QWidget(viewGift_);
  viewGifts_ = gifts;
  const QVariantList items = game_->winGiftItems();
  QFont bold14;
  bold14.setPixelSize(14);
  bold14.setBold(true);
  for (int i = 0; i < items.size(); ++i) {
    const QVariantMap item = items[i].toMap();
    const int x = 50 * i;
    auto* picture = new platform::ImageView(gifts);
    picture->setObjectName(QString("winGift%1").arg(i));
    picture->setGeometry(x, 0, 20, 20);
    picture->setContentMode(platform::ImageView::ContentMode::ScaleToFill);
    picture->setImageWithURL(QUrl(ZvScrollTabbarView::giftImageFolder() +
                                  QString::number(Value::integer(item.value("giftId")).value_or(0)) +
                                  ".png"));
    auto* count =
        new platform::Label(QString(" x%1").arg(Value::integer(item.value("nums")).value_or(0)), gifts);
    count->setObjectName(QString("winCount%1").arg(i));
    count->setGeometry(x + 20, 4, 30, 16);
    count->setFont(bold14);
    count->setStyleSheet("color: white; background: transparent;");
  }
  const int n = int(items.size());
  gifts->setGeometry(viewGift_->width() / 2 - 25 * n, 0, 50 * n, 20);
  gifts->show();

  if (viewLottory_) delete viewLottory_.data();
  auto* lottory = new QWidget(viewAward_);
  viewLottory_ = lottory;
  QFont bold12;
  bold12.setPixelSize(12);
  bold12.setBold(true);
  auto* value = new platform::Label(U("价值"), lottory);
  value->setObjectName("lblValue");
  value->setGeometry(0, 5, 30, 15);
  value->setFont(bold12);
  value->setStyleSheet("color: white; background: transparent;");
  int x = 30;
  int lastHeight = 0;
  const QString digits = QString::number(std::max<qint64>(0, game_->winCoins()));
  for (int i = 0; i < digits.size(); ++i) {
    const QImage image = platform::imageNamed(QString("hix_game_fruit_prize_%1").arg(digits[i]));
    auto* digit = new platform::ImageView(lottory);
    digit->setObjectName(QString("digit%1").arg(i));
    digit->setProperty("digit", QString(digits[i]));
    digit->setImage(image);
    const int w = int(image.width() / std::max(1.0, image.devicePixelRatio()));
    lastHeight = int(image.height() / std::max(1.0, image.devicePixelRatio()));
    digit->setGeometry(x, 0, w, lastHeight);
    x += w;
  }
  auto* beans = new platform::Label(U("金豆"), lottory);
  beans->setObjectName("lblBeans");
  beans->setGeometry(x, 5, 30, 15);
  beans->setFont(bold12);
  beans->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  beans->setStyleSheet("color: white; background: transparent;");
  lottory->setGeometry(viewAward_->width() / 2 - (x + 30) / 2, 0, x + 30, lastHeight);
  lottory->show();
  viewCongrate_->show();
  viewCongrate_->raise();
  keepPanelsOnTop();
}

// The board's views raise themselves each round; the raised chat, and the exchange panel and
// the options menu when open, stay above them.
void KAVFruitViewController::keepPanelsOnTop() {
  keepRaisedChatOverGame();
  if (fruitPanel_ && fruitPanel_->isShow) fruitPanel_->raise();
  if (tableViewMore_ && tableViewMore_->isVisible()) tableViewMore_->raise();
}

void KAVFruitViewController::hiddenCongrateView() { viewCongrate_->hide(); }

void KAVFruitViewController::setPrizeHistory(const QVariantList& history) {
  // Slot 0 is the latest round. A shorter list leaves the slots beyond it blank.
  for (int i = 0; i < 4; ++i) {
    const int index = int(history.size()) - 1 - i;
    if (index < 0) {
      imgHistoryArray_[i]->setImage(QImage());
      historyNames_[i].clear();
      imgHistoryLuckyArray_[i]->hide();
      continue;
    }
    const QVariantMap round = history.at(index).toMap();
    const bool lucky = Value::integer(round.value("luck")) == 1;
    setPrizeHistoryImage(i, Value::int32(round.value("fruitId")).value_or(0));
    imgHistoryLuckyArray_[i]->setVisible(lucky);
    if (i == 0) {
      imgFruitHistoryOpen0_->show();
      imgFruitHistoryOpen1_->setVisible(lucky);
    }
  }
}

void KAVFruitViewController::setPrizeHistoryImage(int slot, int fruitId) {
  if (fruitId < 1 || fruitId > 9) return;
  historyNames_[slot] = QString("hix_game_fruit_%1").arg(kFruitPictures[fruitId - 1]);
  imgHistoryArray_[slot]->setImage(platform::imageNamed(historyNames_[slot]));
}

void KAVFruitViewController::initPrizeHistoryAnimation() {
  for (platform::ImageView* mark : imgHistoryLuckyArray_) {
    mark->setImage(platform::imageNamed("hix_game_fruit_lucky_mark"));
    mark->hide();
  }
  auto frame = [this] {
    const QImage image = platform::imageNamed(
        QString("hix_game_fruit_open_anim%1").arg(historyAnimationFrame_ % 2 + 1));
    imgFruitHistoryOpen0_->setImage(image);
    imgFruitHistoryOpen1_->setImage(image);
    ++historyAnimationFrame_;
  };
  frame();
  // Two frames in 0.5 s, without end.
  historyAnimation_ = platform::Scheduler::current().repeat(this, 250, frame);
}

// ---- the exchange panel ----

void KAVFruitViewController::setGiftPanel() {
  auto* panel = new FruitPanel(this);
  fruitPanel_ = panel;
  connect(panel->btnClose, &QPushButton::clicked, this, [this] { hideExchangePanel(); });
  connect(panel->btnCharge, &QPushButton::clicked, this, [this] { onClickCharge(); });
  panel->onBalance = [this](qint64 beans) {
    ChatroomInfo::sharedInstance()->amount = beans;
    lblAccount_->setText(U("金豆: %1").arg(beans));
  };
  // Parked just below the bottom edge until shown.
  panel->setGeometry(0, height(), width(), FruitPanel::kHeight);
  panel->hide();
  // Esc closes the open panel through the game's tap catcher (setFacePanel); a field in it
  // first lets go of what is typed there, keeping it.
}

void KAVFruitViewController::showExChangePanel() {
  hideFacePanel();
  if (!fruitPanel_ || fruitPanel_->isShow) return;
  fruitPanel_->isShow = true;
  fruitPanel_->setGeometry(0, height() - fruitPanel_->height(), width(), fruitPanel_->height());
  fruitPanel_->updateBalance(
      Value::longLongValue(GlobalData::sharedInstance()->getUserInfo().value("beanNum")));
  fruitPanel_->show();
  fruitPanel_->raise();
}

void KAVFruitViewController::hideExchangePanel() {
  if (!fruitPanel_ || !fruitPanel_->isShow) return;
  fruitPanel_->isShow = false;
  fruitPanel_->tfFruitNum->clearFocus();
  fruitPanel_->move(0, height());
  fruitPanel_->hide();
}

void KAVFruitViewController::playSound(FruitSound sound) {
  if (isMute_) return;
  FruitSounds::shared().play(sound);
}

// ---- leaving ----

void KAVFruitViewController::quitRoom() {
  if (ChatService* service = ChatService::existingInstance()) {
    service->setChatRoomViewControler(nullptr);
  }
  ChatService::setMsgDelegate(nullptr);
  if (ChatService* service = ChatService::existingInstance()) service->close();
  if (game_) game_->leave();
  stopSocial();
  FruitSounds::shared().release();
  screenAwake_.reset();
}

void KAVFruitViewController::releaseMemnory() {
  if (tableViewMore_) tableViewMore_->hide();
}

void KAVFruitViewController::didCloseRoom() {
  if (isViewFinishing_) return;
  closeVipNotReachAlert();
  quitRoom();
  platform::Scheduler::current().cancelAll(this);
  isViewFinishing_ = true;
  if (fromChatRoom_ == 1 && navigationController()) {
    navigationController()->popViewController(true);
  } else {
    dismissViewController(true);
  }
  releaseMemnory();
}

void KAVFruitViewController::sessionTimeOut() {
  UserMessages::current().showToast(U("会话超时，请重新登陆"), this);
  GlobalData::sharedInstance()->clearUserInfo();
}


void KAVFruitViewController::toLogin() {
  if (platform::ViewController* login = platform::ScreenFactory::screenFromNib("LoginViewController"))
    presentViewController(new platform::NavigationController(login), true);
}

// ---- appearing ----

void KAVFruitViewController::viewWillAppear(bool animated) {
  KAVFruitBaseViewController::viewWillAppear(animated);
  if (navigationController()) navigationController()->setNavigationBarHidden(true);
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, FruitNotifications::kFruitRoomRemoteNotificationThird,
                     [this](const platform::Notification& n) {
                       receivedThirdRomoteNotification(n.object);
                     });
  center.addObserver(this, FruitNotifications::kOpenExchange,
                     [this](const platform::Notification&) { showExChangePanel(); });
  center.addObserver(this, FruitNotifications::kSendPersonalGift,
                     [this](const platform::Notification&) { isLoadSendGift_ = 1; });
}

void KAVFruitViewController::viewWillDisappear(bool animated) {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  KAVFruitBaseViewController::viewWillDisappear(animated);
}

void KAVFruitViewController::receivedThirdRomoteNotification(const QVariant& payloadValue) {
  const QVariantMap payload = payloadValue.toMap();
  const QString type = payload.value("type").toString();
  if (type == QLatin1String("host")) {
    const QString roomId = HixHelper::stringForKey(payload, "roomid");
    platform::ViewController* under = presentingViewController();
    platform::NavigationController* liveNav =
        fromChatRoom_ == 1 ? navigationController() : nullptr;
    didCloseRoom();
    if (roomId.isEmpty()) return;
    RoomEntry::Target target;
    target.roomId = roomId;
    RoomEntry::fillRoomState(target);
    if (liveNav && !liveNav->viewControllers().isEmpty()) {
      // Pushed from a live room: the pushed room takes its place on the same stack.
      RoomEntry::pushRoomScreen(liveNav->viewControllers().first());
    } else if (under) {
      if (platform::ViewController* room = platform::ScreenFactory::instantiate("ChatRoom", "ChatRoom")) {
        under->presentViewController(new platform::NavigationController(room), true);
        ChatService::sharedInstance()->setChatRoomViewControler(room);
      }
    }
  } else if (type == QLatin1String("activity")) {
    if (AppLinks::table().openWebPage)
      AppLinks::table().openWebPage(this, payload.value("url").toString(),
                                    payload.value("title").toString(),
                                    GlobalData::sharedInstance()->getUserInfo().value("isEmcee"));
  }
}
