// The hall's tasks: the floating task button, the daily and festival pop-ups, claims and the
// year-festival flag (actions 2155, 2156, 2161, 2162, 2163).
#include <QDebug>
#include <QPushButton>
#include <utility>

#include "core/AppLinks.h"
#include "core/api/Acid.h"
#include "core/api/HixProtocolHelper.h"
#include "core/api/JsonClient.h"
#include "core/model/GlobalData.h"
#include "core/widgets/DialogView.h"
#include "core/widgets/UserMessages.h"
#include "hall/AnchorInfo.h"
#include "hall/HallUi.h"
#include "hall/KAVWebViewController.h"
#include "hall/LiveHallViewController.h"
#include "hall/Notifications.h"
#include "platform/DeviceProfile.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenFactory.h"
#include "platform/Value.h"

namespace {

// A reply's text at a key, or a plain message when the reply has none.
QString replyText(const QVariantMap& holder, const char* key) {
  const QVariant value = holder.value(key);
  const QString text =
      Value::isString(value) || Value::isNumber(value) ? Value::describe(value) : QString();
  return text.isEmpty() ? QString::fromUtf8("数据请求失败") : text;
}

// What the viewer is told of a task request the service refused.
QString taskStateMessage(const QVariantMap& reply) {
  const qint64 code = HallValues::integer(reply.value("code"));
  if (code == 501 || code == 701) return QString::fromUtf8("服务器异常");
  if (code == 401) return QString::fromUtf8("session超时");
  return replyText(reply, "message");
}

}  // namespace

int LiveHallViewController::taskViewY(bool signedIn, int screenHeight) {
  if (screenHeight <= 0) screenHeight = platform::DeviceProfile::current().screenSize.height();
  // The application frame is the screen less the 20-point status bar.
  const int frameHeight = screenHeight - 20;
  return frameHeight + 20 - (signedIn ? 150 : 180);
}

void LiveHallViewController::placeTaskView() {
  if (!allTaskView_) return;
  // The task view is 35 high as laid out; its 45-high icons need the extra 10 to show whole.
  // It keeps its distance from the window's bottom as the window grows.
  const int screenHeight = isWindow() ? 0 : window()->height();
  allTaskView_->setGeometry(15, taskViewY(userid_.isValid(), screenHeight), 205, 45);
  allTaskView_->raise();
}

void LiveHallViewController::addAllTaskView() {
  if (!allTaskView_) allTaskView_ = new KAVTaskView(this);
  placeTaskView();
  allTaskView_->delegate = this;
  allTaskView_->initTaskView();
  allTaskView_->show();
}

void LiveHallViewController::loginRefreshDailyTaskStateNotification() {
  if (allTaskView_) {
    allTaskView_->hide();
    allTaskView_->deleteLater();
  }
  allTaskView_ = new KAVTaskView(this);
  userid_ = GlobalData::sharedInstance()->getUserInfo().value("uid");
  placeTaskView();
  allTaskView_->delegate = this;
  allTaskView_->initTaskView();
  allTaskView_->show();
  requestAllTaskState();
}

void LiveHallViewController::postTask(int acid, const QVariantMap& envelope,
                                      std::function<void(const QVariantMap&)> ok,
                                      std::function<void()> failed) {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(acid);
  if (!url) {
    qWarning().noquote() << "==> ACID" << acid << ": no server for this zone; nothing sent";
    return;
  }
  QPointer<LiveHallViewController> self(this);
  getAfManager()->POST(
      *url, envelope,
      [self, acid, ok, failed](const QVariant& reply) {
        if (!self) return;
        if (!Value::isDictionary(reply)) {
          // Not an object: nothing of it can be read.
          qWarning().noquote() << "==> ACID" << acid << ": the reply is not a JSON object";
          failed();
          return;
        }
        ok(reply.toMap());
      },
      [self, acid, failed](const QString& error) {
        qWarning().noquote() << "==> ACID" << acid << "failed:" << error;
        if (self) failed();
      });
}

quint64 LiveHallViewController::sendingStartRequest(int acid) {
  heldRefusals_.erase(acid);  // this ask tells of its own refusal
  loginsAtLastAsk_[acid] = automaticLogins_;
  return automaticLogins_;
}

void LiveHallViewController::startRequestRefused(int acid, const QVariantMap& reply,
                                                 quint64 loginsAtAsk,
                                                 std::function<void()> askAgain) {
  const QString message = taskStateMessage(reply);
  if (HallUi::refusedAsSignedOut(HallValues::integer(reply.value("code")))) {
    if (loginsAtAsk != automaticLogins_) {
      // Sent with the session the automatic login has since replaced: asked again with the new
      // one, unless that ask has gone already (it tells of its own refusal).
      if (loginsAtLastAsk_[acid] == loginsAtAsk) askAgain();
      return;
    }
    if (automaticLoginOut_) {
      heldRefusals_[acid] = {std::move(askAgain), message};
      return;
    }
  }
  showToast(message);
}

void LiveHallViewController::requestAllTaskState() {
  const quint64 logins = sendingStartRequest(Acid::kAllTaskState);
  postTask(
      Acid::kAllTaskState, HixProtocolHelper::JSONForAllTaskState(HallUi::requestUid()),
      [this, logins](const QVariantMap& reply) {
        if (HallValues::integer(reply.value("code")) != 200)
          return startRequestRefused(Acid::kAllTaskState, reply, logins,
                                     [this] { requestAllTaskState(); });
        allTaskInfo_ = KAVAllTaskInfo::initWithDictionary(reply.value("data").toMap());
        if (allTaskView_) allTaskView_->updateTaskData(&*allTaskInfo_);
      },
      [this] { showToast(QString::fromUtf8("网络异常！")); });
}

void LiveHallViewController::requestYearFestivalTaskData() {
  const quint64 logins = sendingStartRequest(Acid::kFestivalData);
  postTask(
      Acid::kFestivalData, HixProtocolHelper::JSONForFestivalData(HallUi::requestUid()),
      [this, logins](const QVariantMap& reply) {
        if (HallValues::integer(reply.value("code")) != 200)
          return startRequestRefused(Acid::kFestivalData, reply, logins,
                                     [this] { requestYearFestivalTaskData(); });
        festivalInfo_ = KAVFestivalTaskInfo::initWithDictionary(reply.value("data").toMap());
        GlobalData::sharedInstance()->setIsOpenYearFestival(festivalInfo_.needTimer);
      },
      [this] { showToast(QString::fromUtf8("网络异常！")); });
}

void LiveHallViewController::showTaskView(int which) {
  if (which == 2)
    requestFestivalTaskData();
  else if (which == 1 || which == 3)
    dailyTaskStatePost();
}

void LiveHallViewController::showDialog(QPointer<DialogView>& slot, QWidget* content) {
  auto* dialog = new DialogView();
  dialog->setContainerView(content);
  dialog->show();
  slot = dialog;
}

void LiveHallViewController::closeDialog(QPointer<DialogView>& slot) {
  if (slot) slot->close();
  slot = nullptr;
}

void LiveHallViewController::requestFestivalTaskData() {
  postTask(
      Acid::kFestivalData, HixProtocolHelper::JSONForFestivalData(HallUi::requestUid()),
      [this](const QVariantMap& reply) {
        if (HallValues::integer(reply.value("code")) != 200)
          return showToast(taskStateMessage(reply));
        festivalInfo_ = KAVFestivalTaskInfo::initWithDictionary(reply.value("data").toMap());
        festivalMArray_.clear();
        for (const KAVFestivalTaskList& task : festivalInfo_.taskListMAry) {
          const qint64 status = HallValues::integer(task.status);
          const bool known = task.status.isValid() && status >= 0 && status <= 2;
          festivalMArray_.append(known ? QVariantMap{{"state", QString::number(status)}}
                                       : QVariantMap());
        }
        closeDialog(mainTaskAlerView_);
        showDialog(mainTaskAlerView_, addFestivalTaskView());
      },
      [this] { showToast(QString::fromUtf8("网络异常！")); });
}

QWidget* LiveHallViewController::addFestivalTaskView() {
  festivalTaskV_ = new KAVFestivalTaskView(QRect(0, 0, 280, 220));
  festivalTaskV_->delegate = this;
  festivalTaskV_->initInstance(festivalInfo_, festivalMArray_);
  return festivalTaskV_;
}

void LiveHallViewController::dailyTaskStatePost() {
  postTask(
      Acid::kDailyTaskState,
      HixProtocolHelper::JSONForDailyTaskStateFromType(
          HallUi::requestUid(), QString::fromLatin1(HixProtocolHelper::kClientType)),
      [this](const QVariantMap& reply) {
        if (HallValues::integer(reply.value("code")) != 200) {
          showToast(replyText(reply.value("data").toMap(), "msg"));
          return;
        }
        dayTaskInfo_ = KAVtaskInfo::initWithDictionary(reply.value("data").toMap());
        freshManTaskNum_ = int(HallValues::integer(dayTaskInfo_.freshmanTask));
        closeDialog(mainTaskAlerView_);
        showDialog(mainTaskAlerView_, addDailyTaskView());
      },
      [this] { showToast(QString::fromUtf8("每日任务结果请求失败,请检查网络")); });
}

QWidget* LiveHallViewController::addDailyTaskView() {
  // Two layouts: the new-user one while the missions are open (0), the standard one otherwise.
  const int count = freshManTaskNum_ == 0 ? 0 : 1;
  dailyTaskV_ = new KAVDailyTaskView(QRect(0, 0, 280, count == 0 ? 250 : 220), count);
  dailyTaskV_->initInstance(dayTaskInfo_);
  dailyTaskV_->delegate = this;
  return dailyTaskV_;
}

void LiveHallViewController::popSureCustomAlertView(int row) {
  sureAViewTag_ = row;
  closeDialog(sureCustomAView_);
  auto* view = new KAVSureAlertView();
  view->initInstance(sureAViewTag_);
  view->delegate = this;
  showDialog(sureCustomAView_, view);
}

void LiveHallViewController::popFestivalAlertView(int row) {
  if (row < 0 || row >= festivalInfo_.taskListMAry.size()) return;
  closeDialog(sureCustomAView_);
  auto* view = new KAVSureAlertView();
  view->initFestivalTaskAlertView(festivalInfo_.taskListMAry[row]);
  view->delegate = this;
  showDialog(sureCustomAView_, view);
}

void LiveHallViewController::closeSureAlertView() { closeDialog(sureCustomAView_); }

QWidget* LiveHallViewController::addGetTaskDownAlertView(const QString& text) {
  auto* view = new KAVGetTaskDownAlertView();
  view->initData(text);
  view->delegate = this;
  return view;
}

void LiveHallViewController::getTaskDownAlertViewClose() { closeDialog(getTaskDownAView_); }

void LiveHallViewController::closeDailyTaskView(int code) {
  switch (code) {
    case 1001:
      closeDialog(mainTaskAlerView_);
      requestAllTaskState();
      break;
    case 1002: {
      if (freshManTaskNum_ != 0) {
        showToast(QString::fromUtf8("新手任务已经完成"));
        return;
      }
      closeDialog(mainTaskAlerView_);
      platform::ViewController* screen =
          platform::ScreenFactory::screenFromNib("KAVNewMissonViewController");
      if (auto* missions = qobject_cast<KAVNewMissonViewController*>(screen))
        missions->setDelegate(this);
      if (!screen) return;
      if (platform::NavigationController* nav = navigationController())
        nav->pushViewController(screen, true);
      else
        delete screen;
      break;
    }
    case 1003:
      closeDialog(mainTaskAlerView_);
      loadLogin();
      break;
    case 1004:
      closeDialog(mainTaskAlerView_);
      pushToPay();
      break;
    case 1005:
      closeDialog(getTaskDownAView_);
      showDialog(
          getTaskDownAView_,
          addGetTaskDownAlertView(QString::fromUtf8("你今日送礼物还没有获得100倍大奖,继续加油!")));
      break;
    default:
      break;
  }
}

void LiveHallViewController::receiveDailyTaskRequest(int row) {
  if (row < 0 || row > 2) return;
  const int taskId = row == 0 ? 1000 : row + 1;
  QPointer<KAVDailyTaskView> daily = dailyTaskV_;
  postTask(
      Acid::kDailyTaskReward,
      HixProtocolHelper::JSONForDailyTaskReceiveRewardsUidTaskId(HallUi::requestUid(), taskId),
      [this, row, daily](const QVariantMap& reply) {
        if (HallValues::integer(reply.value("code")) != 200) {
          showToast(replyText(reply.value("data").toMap(), "msg"));
          return;
        }
        if (daily)
          if (KAVDailyTaskViewCell* cell = daily->cellForRow(row))
            cell->setButton(QString::fromUtf8("已领取"), "kav_dt_grayBg", false);
        QString message;
        if (row == 0) {
          message = QString::fromUtf8("恭喜你获得50金豆登录奖励!");
          platform::NotificationCenter::defaultCenter().post(HallNotifications::kRecharged);
        } else if (row == 1) {
          message = QString::fromUtf8("恭喜你获得了精灵礼包A, 请到仓库打开.");
        } else if (row == 2) {
          message = QString::fromUtf8("恭喜你获得了神龙果*5");
        }
        closeDialog(getTaskDownAView_);
        showDialog(getTaskDownAView_, addGetTaskDownAlertView(message));
      },
      [] {});
}

void LiveHallViewController::closeFestivalTaskView(int code) {
  closeDialog(mainTaskAlerView_);
  if (code == 0) {
    requestAllTaskState();
  } else if (code == 1) {
    auto* web = new KAVWebViewController();
    web->setWebTitle(HallValues::text(festivalInfo_.name));
    web->setWebUrl(HallValues::text(festivalInfo_.activityUrl));
    if (platform::NavigationController* nav = navigationController())
      nav->pushViewController(web, true);
    else
      delete web;
  } else if (code == 2) {
    pushToPay();
  }
}

void LiveHallViewController::receiveFestivalTask(QPushButton* button) {
  if (!button) return;
  const int row = button->property("tag").toInt();
  if (row < 0 || row >= festivalInfo_.taskListMAry.size()) return;
  if (HallUi::viewerIsGuest()) {
    QPointer<LiveHallViewController> self(this);
    UserMessages::current().showAlert(
        QString::fromUtf8("温馨提示"), QString::fromUtf8("领取任务,请先去登录"),
        {QString::fromUtf8("取消"), QString::fromUtf8("确定")}, [self](int index) {
          if (!self || index != 1) return;
          self->closeDialog(self->mainTaskAlerView_);
          self->loadLogin();
        });
    return;
  }
  QPointer<QPushButton> claimed = button;
  postTask(
      Acid::kFestivalReward,
      HixProtocolHelper::JSONForFestivalGetWardsUidTaskIdIdx(
          HallUi::requestUid(), festivalInfo_.taskId, festivalInfo_.taskListMAry[row].idx),
      [this, row, claimed](const QVariantMap& reply) {
        if (HallValues::integer(reply.value("code")) != 200) {
          showToast(replyText(reply, "msg"));
          return;
        }
        if (claimed)
          if (auto* cell = qobject_cast<KAVDailyTaskViewCell*>(claimed->parentWidget()))
            cell->setButton(QString::fromUtf8("已领取"), "kav_dt_grayBg", false);
        if (row < festivalMArray_.size()) festivalMArray_[row] = QVariantMap{{"state", "2"}};
        closeDialog(getTaskDownAView_);
        showDialog(getTaskDownAView_,
                   addGetTaskDownAlertView(QString::fromUtf8("恭喜你任务完成,获得了奖励!")));
      },
      [] {});
}

void LiveHallViewController::pushToPay() {
  if (AppLinks::table().openRecharge) AppLinks::table().openRecharge(this);
}

void LiveHallViewController::nnewUserTaskState() { requestAllTaskState(); }
