#include "profile/KAVHostProfileViewController.h"

#include <QDebug>

#include "account/LoginViewController.h"
#include "core/api/HixProtocolHelper.h"
#include "core/api/ReplyCodes.h"
#include "core/model/GlobalData.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/Value.h"
#include "platform/ValueText.h"
#include "profile/Notifications.h"
#include "profile/ProfileCells.h"
#include "profile/ProfileScreens.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

QVariant viewerUid() { return GlobalData::sharedInstance()->getUserInfo().value("uid"); }

const char* kFollowedStyle =
    "QPushButton { color: white; background: transparent; border: 1px solid white;"
    " border-radius: 14px; font-size: 14px; }";

}  // namespace

KAVHostProfileViewController::KAVHostProfileViewController(QWidget* parent)
    : KAVProfileTableViewController(parent) {
  setObjectName("KAVHostProfileViewController");
}

bool KAVHostProfileViewController::isOwnProfile() const {
  return Value::longLongValue(viewerUid()) == kav_uid_;
}

void KAVHostProfileViewController::viewDidLoad() {
  navigationTitle_ = titleNameString_;  // read once, here
  customAlertView_.setAlertDelegate(this);
  KAVProfileTableViewController::viewDidLoad();
}

void KAVHostProfileViewController::viewWillAppear(bool animated) {
  KAVProfileTableViewController::viewWillAppear(animated);
  if (navigationController()) navigationController()->setNavigationBarHidden(false, animated);
  // A follow sent right after a login is still on its way when the login screen goes: the
  // profile request would cancel it, and its reply reloads the profile anyway.
  if (pendingAction_ == kAcidFollow && NetRequestState() == kRequestRunning) return;
  isHostOrOthersRequest();
}

QList<ProfileRules::LevelRow> KAVHostProfileViewController::levelRows() const {
  return ProfileRules::levelRows(hostProfileInfo());
}

// ---- requests ----------------------------------------------------------------------------------

void KAVHostProfileViewController::isHostOrOthersRequest() {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(kAcidProfile);
  if (!url) return;
  sendRequest(kAcidProfile, *url,
              HixProtocolHelper::JSONFordataSouceWithhostid(viewerUid(), QVariant(kav_uid_)));
}

void KAVHostProfileViewController::careRequest() {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(kAcidFollow);
  if (!url) return;
  sendRequest(
      kAcidFollow, *url,
      HixProtocolHelper::JSONForAttentionOrCacellWithfollowId(viewerUid(), QVariant(kav_uid_)));
}

void KAVHostProfileViewController::isCareBtnClicked() {
  if (customAlertView_.showLoginAlertViewWithTag(0)) return;
  careRequest();
}

void KAVHostProfileViewController::alertViewClickedButtonAtIndex(int tag, int buttonIndex) {
  if (tag == 0 && buttonIndex == 1) toLogin();
}

void KAVHostProfileViewController::toLogin() {
  auto* login = new LoginViewController();
  login->setIsChooseSVREnabled(false);
  login->setLoginSuccessDelegate(this);
  presentViewController(new platform::NavigationController(login), true);
}

void KAVHostProfileViewController::onLoginSuccessWithUidWithAmount(const QVariant&,
                                                                   const QVariant&) {
  careRequest();
}

// ---- replies -----------------------------------------------------------------------------------

void KAVHostProfileViewController::replyRead(int acid, const QVariantMap& reply) {
  const int code = ReplyCodes::replyCode(reply);
  if (code == 200) {
    if (acid == kAcidProfile) {
      const QVariant body = reply.value("data");
      if (!Value::isDictionary(body)) {
        qWarning().noquote() << "==> profile reply without a profile";
        showToast(U("数据请求失败"));
        return;
      }
      applyProfile(HostProfileInfo::initWithDictionary(body.toMap()), body.toMap());
    } else if (acid == kAcidFollow) {
      showToast(U("关注成功"));
      if (careButton_) {
        careButton_->setText(U("已关注"));
        careButton_->setStyleSheet(kFollowedStyle);
        careButton_->setEnabled(false);
      }
      isHostOrOthersRequest();
      platform::NotificationCenter::defaultCenter().post(
          ProfileNotifications::kRefreshAttentionAnchor);
    }
    return;
  }
  if (code == 501 || code == 701) {
    showToast(U("服务器异常"));
    return;
  }
  showToast(Value::text(reply.value("message")));
}

// ---- the header and the rows -------------------------------------------------------------------

void KAVHostProfileViewController::decorateHeader(KAVUserProfileHeaderTableViewCell* cell) {
  cell->changeUserInfoButton->hide();
  careButton_ = qobject_cast<QPushButton*>(ProfileCells::viewWithTag(cell, 101));
  if (!careButton_) return;
  // The header is filled again for every reply: one action at most.
  disconnect(careButton_, &QPushButton::clicked, this, nullptr);
  if (isOwnProfile()) {
    careButton_->hide();
    return;
  }
  const QVariant following = hostProfileInfo().isFollowingUser;
  if (!Value::isNumber(following) && !Value::isString(following)) return;
  const qint64 f = Value::longLongValue(following);
  if (f == 1) {
    careButton_->setText(U("已关注"));
    careButton_->setStyleSheet(kFollowedStyle);
    careButton_->setEnabled(false);
  } else if (f == 0) {
    careButton_->setText(U("关注"));
    careButton_->setStyleSheet(
        "QPushButton { color: #FB3F44; background: white; border: none;"
        " border-radius: 14px; font-size: 14px; }");
    careButton_->setEnabled(true);
    connect(careButton_, &QPushButton::clicked, this, [this] { isCareBtnClicked(); });
  }
}

void KAVHostProfileViewController::openRelationList(int listType, const QVariant& total) {
  if (!navigationController()) return;
  if (platform::ViewController* list =
          ProfileScreens::userList(kav_uid_, listType, ProfileRules::integer(total)))
    navigationController()->pushViewController(list, true);
}
