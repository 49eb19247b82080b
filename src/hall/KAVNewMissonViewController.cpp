/*
 * Shows the mission list and lets the user claim rewards. Each appearance empties the rows and
 * requests the list (kNewMissions). The reply is parsed through parseJsonReply, and applyReply
 * dispatches on the pending action and the reply code. Tapping a row either claims its reward
 * (kMissionReward) or, for an unstarted mission, opens a screen chosen by row position; a
 * successful claim re-requests the list. The flags notReceiving_, received_ and claimedThisVisit_,
 * set as rows are drawn and claims succeed, decide whether leaving tells the delegate to refresh
 * the hall's task state.
 */
#include "hall/KAVNewMissonViewController.h"

#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "account/BindPhoneNumberController.h"
#include "account/Notifications.h"
#include "core/api/Acid.h"
#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "hall/AnchorInfo.h"
#include "hall/HallUi.h"
#include "platform/Background.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenFactory.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"
#include "platform/ValueText.h"
#include "room/KAVChatRoomViewController.h"
#include "room/RoomEntry.h"

namespace {
constexpr int kRowHeight = 60;
const char* const kRed = "#fc5a58";
constexpr const char* kCellId = "MissonCell";
// Lists of at least this many missions are kept as lazy rows.
constexpr qsizetype kRowsFrom = 64;

// The missions of a parsed reply: its "data" -> "missionList" dictionaries, in order. A long list
// of dictionaries stays lazy; an ordinary list loses its elements that are not dictionaries.
Value::Rows missionsOf(const QVariant& reply) {
  // A reply that is not a dictionary passes an invalid QVariant to Rows::dictionaries.
  const QVariant list = Value::isDictionary(reply)
                            ? reply.toMap().value("data").toMap().value("missionList")
                            : QVariant();
  return Value::Rows::dictionaries(list);
}
}  // namespace

NewMissonContent NewMissonContent::initWithDictionary(const QVariantMap& d) {
  // Values stay raw QVariants; a missing key gives an invalid QVariant that the display code must
  // tolerate.
  return {d.value("id"), d.value("missionName"), d.value("rewardCurrency"), d.value("status")};
}

// ---- KAVNewMissonTableViewCell ------------------------------------------------------------------

KAVNewMissonTableViewCell::KAVNewMissonTableViewCell(QWidget* parent) : QWidget(parent) {
  setObjectName("MissonCell");
  setCursor(Qt::PointingHandCursor);
  // Matches the row height given to the list, so cells and rows line up.
  setFixedHeight(kRowHeight);
  missonName_ = new platform::Label(this);
  missonName_->setObjectName("missonName");
  missonName_->setStyleSheet("QLabel { color: #333333; font-size: 15px; }");
  missonGlod_ = new platform::Label(this);
  missonGlod_->setObjectName("missonGlod");
  missonGlod_->setStyleSheet("QLabel { color: #f39800; font-size: 12px; }");
  statusLab_ = new platform::Label(this);
  statusLab_->setObjectName("statusLab");
  statusLab_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void KAVNewMissonTableViewCell::setStatusText(const QString& text, const QColor& color) {
  statusLab_->setText(text);
  // The colour is also kept in a dynamic property so it can be read back; the style sheet is what
  // actually paints it.
  statusLab_->setProperty("textColor", color);
  statusLab_->setStyleSheet(QString("QLabel { color: %1; font-size: 14px; }").arg(color.name()));
}

void KAVNewMissonTableViewCell::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.setPen(QColor(230, 230, 230));
  // The separator starts 15 px in, level with the labels' left edge.
  p.drawLine(15, height() - 1, width(), height() - 1);
}

void KAVNewMissonTableViewCell::resizeEvent(QResizeEvent*) {
  // The labels leave 130 px on the right for the status. For example, at width 375 the name is 245
  // wide and the status spans x 260 to 360.
  missonName_->setGeometry(15, 8, width() - 130, 24);
  missonGlod_->setGeometry(15, 32, width() - 130, 20);
  statusLab_->setGeometry(width() - 115, 0, 100, height());
}

// ---- KAVNewMissonViewController -----------------------------------------------------------------

KAVNewMissonViewController::KAVNewMissonViewController(QWidget* parent)
    : KAVHttpViewController(parent) {
  setObjectName("KAVNewMissonViewController");
  setTitle(QString::fromUtf8("做任务赢金豆"));
}

KAVNewMissonViewController::~KAVNewMissonViewController() {
  // Removes the notification observer and detaches the data source, so neither calls back into a
  // destroyed controller.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (missonTabView_) missonTabView_->setDataSource(nullptr);
}

void KAVNewMissonViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(242, 242, 242));
  setPalette(pal);
  navigationItem()->setTitleView(
      HallUi::titleLabel(QString::fromUtf8("做任务赢金豆"), 120, 20, 20));
  QPushButton* back = HallUi::barButton("kav_main_back", "leftButton");
  connect(back, &QPushButton::clicked, this, [this] { leftDrawerButtonPress(); });
  navigationItem()->setLeftItem(back);
  notReceiving_ = 0;
  received_ = 0;
  missonContentArray_ = {};
  // One section, a row per mission; nothing is drawn below the last row.
  missonTabView_ = new platform::ListView(this);
  missonTabView_->setObjectName("missonTabView");
  missonTabView_->setRowHeight(kRowHeight);
  missonTabView_->registerCellFactory(kCellId, [] { return new KAVNewMissonTableViewCell(); });
  missonTabView_->setDataSource(this);
  missonTabView_->setGeometry(rect());
  // A refresh-mission notification re-requests the list while this screen exists.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, AccountNotifications::kRefreshMission,
      [this](const platform::Notification&) { loadNewMisson(); });
}

void KAVNewMissonViewController::resizeEvent(QResizeEvent* event) {
  KAVHttpViewController::resizeEvent(event);
  if (missonTabView_) missonTabView_->setGeometry(rect());
}

void KAVNewMissonViewController::viewWillAppear(bool animated) {
  // Always passes true, whatever animated was.
  KAVHttpViewController::viewWillAppear(true);
  Q_UNUSED(animated);
  HallUi::tintBar(this);
  // Emptied before the request; cellForRow returns null for rows the list asks about until the
  // reply reloads it.
  missonContentArray_ = {};
  loadNewMisson();
}

KAVNewMissonTableViewCell* KAVNewMissonViewController::cell(int row) {
  // Returns null for rows outside the list; scrolling first brings the row into view before its
  // cell is asked for.
  if (!missonTabView_ || row < 0 || row >= missonTabView_->numberOfRows(0)) return nullptr;
  const platform::IndexPath path{0, row};
  missonTabView_->scrollToRow(path);
  return qobject_cast<KAVNewMissonTableViewCell*>(missonTabView_->cellForRow(path));
}

void KAVNewMissonViewController::send(int acid, const QByteArray& body) {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(acid);
  // When no URL exists for the action, nothing is sent, and pendingAcid_ and requests_ keep their
  // old values.
  if (!url) {
    qWarning().noquote() << "==> ACID" << acid << ": no server for this zone; nothing sent";
    return;
  }
  // pendingAcid_ tells the next reply which action it answers; bumping requests_ makes callbacks
  // from older parses drop themselves.
  pendingAcid_ = acid;
  ++requests_;
  POSTDataWithHUD(*url, body, false);
}

void KAVNewMissonViewController::loadNewMisson() {
  send(Acid::kNewMissions, HixProtocolHelper::JSONForMydataSouce(
                               GlobalData::sharedInstance()->getUserInfo().value("uid")));
}

void KAVNewMissonViewController::reloadData() { missonTabView_->reloadData(); }

int KAVNewMissonViewController::numberOfRows(platform::ListView*, int) {
  return int(missonContentArray_.size());
}

QWidget* KAVNewMissonViewController::cellForRow(platform::ListView* view,
                                                const platform::IndexPath& path) {
  // The rows are emptied while a new list is on its way; the list keeps the old cells until the
  // reply reloads it, and a row it asks for meanwhile has nothing to show.
  if (path.row >= missonContentArray_.size()) return nullptr;
  auto* c = static_cast<KAVNewMissonTableViewCell*>(view->dequeueReusableCell(kCellId, path));
  const NewMissonContent m = missonContentArray_.at(path.row);
  platform::setOneLineText(c->missonName(), HallValues::text(m.missionName));
  c->missonGlod()->setText(Value::text(m.rewardCurrency));
  const QVariant status = m.status;
  const qint64 s = HallValues::integer(status);
  // A status counts only when it is a number or string, so a bool or list never matches 0, 1 or 2.
  const bool known = Value::isNumber(status) || Value::isString(status);
  // The flags record what has been shown: they are set as rows come into view.
  if (known && s == 0) {
    c->setStatusText(QString::fromUtf8("做任务"), hexStringToColor(kRed));
    // Statuses 0 and 1 mean something is still open; only 2 sets received_.
    notReceiving_ = 1;
  } else if (known && s == 1) {
    c->setStatusText(QString::fromUtf8("立即领取"), hexStringToColor(kRed));
    notReceiving_ = 1;
  } else if (known && s == 2) {
    c->setStatusText(QString::fromUtf8("已领取"), Qt::darkGray);
    received_ = 1;
  } else {
    // Any other state leaves the label as it is; a reused cell must not keep another row's.
    c->setStatusText(QString(), Qt::darkGray);
  }
  return c;
}

void KAVNewMissonViewController::didSelectRow(platform::ListView*,
                                              const platform::IndexPath& path) {
  missonTabView_->deselectRow();
  didSelectRow(path.row);
}

void KAVNewMissonViewController::didSelectRow(int row) {
  if (row < 0 || row >= missonContentArray_.size()) return;
  indexPath_ = row;
  const NewMissonContent m = missonContentArray_.at(row);
  // Any status other than 0 asks for the reward, including 2 or an unknown value; the reply code
  // then decides what is shown.
  if (HallValues::integer(m.status) != 0) {
    send(Acid::kMissionReward,
         HixProtocolHelper::JSONForMissonBeanMissionId(
             GlobalData::sharedInstance()->getUserInfo().value("uid"), m.missonId));
    return;
  }
  platform::NavigationController* nav = navigationController();
  // The row position, not the mission id, picks the destination: 1 is sign-in, 2 enters a room, 3
  // enters it with the rose job, 4 is phone binding, and any other row does nothing.
  switch (row) {
    case 1:
      if (platform::ViewController* signIn =
              platform::ScreenFactory::screenFromNib("KAVDailyAttendanceViewController")) {
        // With no navigation controller the new screen cannot be pushed, so it is deleted instead
        // of leaking.
        if (nav)
          nav->pushViewController(signIn, true);
        else
          delete signIn;
      }
      break;
    case 2:
      enterRoom(false);
      break;
    case 3:
      enterRoom(true);
      break;
    case 4: {
      platform::ViewController* bind =
          platform::ScreenFactory::screenFromNib("BindPhoneNumberController");
      // Falls back to building the screen directly, then presents it modally inside its own
      // navigation stack.
      if (!bind) bind = new BindPhoneNumberController();
      presentViewController(new platform::NavigationController(bind), true);
      break;
    }
    default:
      break;
  }
}

void KAVNewMissonViewController::enterRoom(bool roseJob) {
  // Missions enter a room without refusing a viewer who is a host.
  RoomEntry::Target target;
  // The room and host come from the latest list reply; they are empty strings until one arrives.
  target.roomId = roomId_;
  if (roseJob) {
    target.knowsHost = true;
    target.hostId = HallValues::integer(emceeId_);
    // The rose job stores "10" under "rose" and, when the pushed screen is a chat room, sets its
    // rose job to 10.
    platform::UserDefaults::standard().setObject(QStringLiteral("10"), "rose");
  }
  RoomEntry::fillRoomState(target);
  platform::ViewController* screen = RoomEntry::pushRoomScreen(this);
  if (roseJob)
    if (auto* chatRoom = qobject_cast<KAVChatRoomViewController*>(screen)) chatRoom->setRoseJob(10);
}

// The delegate is told either when the drawn rows showed only claimed missions, or when a claim
// succeeded during this visit. For example, statuses {2, 2} notify, while {0, 2} notify only after
// a claim. The screen then pops.
void KAVNewMissonViewController::leftDrawerButtonPress() {
  // A reward claimed during this visit changes the hall's task state as well.
  if ((notReceiving_ == 0 && received_ == 1) || claimedThisVisit_)
    if (auto* d = dynamic_cast<KAVNewMissonViewControllerDelegate*>(delegate_.data()))
      d->nnewUserTaskState();
  if (platform::NavigationController* nav = navigationController()) nav->popViewController(true);
}

void KAVNewMissonViewController::didFailWithError(const QString& error) {
  KAVHttpViewController::didFailWithError(error);  // the rows stay as they were
}

void KAVNewMissonViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  const int acid = pendingAcid_;
  // No data goes through applyReply with ok false, which shows the failure toast.
  if (!data) {
    applyReply(acid, QVariant(), false, {});
    return;
  }
  // A long reply is parsed on a worker; until it is applied the request counts as running.
  const quint64 request = requests_;
  platform::parseJsonReply(
      this, *data,
      [this, request, acid](const QVariant& value, bool ok) {
        if (request != requests_) return;  // a newer request was sent meanwhile
        const QVariantMap parts = value.toMap();
        // A failed parse passes a null reply, which applyReply reports as a failure.
        applyReply(acid, ok ? parts.value("reply") : QVariant(), ok,
                   parts.value("missions").value<Value::Rows>());
      },
      [](const QVariant& parsed) -> QVariant {
        // Runs off the main thread and extracts the mission rows there, so the main thread only
        // applies them.
        return QVariantMap{{"reply", parsed},
                           {"missions", QVariant::fromValue(missionsOf(parsed))}};
      },
      kRowsFrom);
}

void KAVNewMissonViewController::applyReply(int acid, const QVariant& parsed, bool ok,
                                            const Value::Rows& missions) {
  // Every reply, error or not, hides the indicator and marks the request loaded.
  hideIndicator(true);
  setNetRequestState(kRequestLoaded);
  if (!ok || !Value::isDictionary(parsed)) {
    qWarning().noquote() << "==> missions: the reply of" << acid << "is not a JSON object";
    showToast(QString::fromUtf8("数据请求失败"));
    return;
  }
  const QVariantMap map = parsed.toMap();
  const qint64 code = HallValues::integer(map.value("code"));
  // A list reply replaces the data, rows, host and room, then reloads the table.
  if (code == 200 && acid == Acid::kNewMissions) {
    missonData_ = map.value("data").toMap();
    missionList_ = missions;
    emceeId_ = HallValues::text(missonData_.value("emceeId"));
    roomId_ = HallValues::text(missonData_.value("roomId"));
    missonContentArray_ =
        Value::RowList<NewMissonContent>(missions, &NewMissonContent::initWithDictionary);
    reloadData();
  } else if (code == 200 && acid == Acid::kMissionReward) {
    missonData_ = map.value("data").toMap();
    // Forces the delegate notification on leaving, whatever the redrawn statuses show.
    claimedThisVisit_ = true;
    // The claimed cell is updated at once; the rows are then emptied and the list re-requested.
    if (auto* c = qobject_cast<KAVNewMissonTableViewCell*>(
            missonTabView_->cellForRow(platform::IndexPath{0, indexPath_})))
      c->setStatusText(QString::fromUtf8("已领取"), Qt::darkGray);
    missonContentArray_ = {};
    loadNewMisson();
  } else if (code == 401) {
    showToast(QString::fromUtf8("session超时"));
  } else if (code == 501) {
    showToast(QString::fromUtf8("系统无响应"));
  } else if (code == 701) {
    showToast(QString::fromUtf8("请求参数错误"));
  } else if (code == 10381) {
    showToast(QString::fromUtf8("完成任务才能领取哦~"));
  } else if (code == 10382) {
    showToast(QString::fromUtf8("已领取过任务"));
  } else if (code != 200) {
    showToast(Value::text(map.value("message")));
  }
}
