/*
 * Drives the signed-in viewer's own profile screen. Each time it appears it posts action 1020 with
 * the stored record's uid. A 200 reply's "data" is read into a UserProfileInfo, turned into the
 * shared HostProfileInfo form and handed to the base table through applyProfile. The kept
 * UserProfileInfo later seeds profile editing, so the edit button and the table read the same last
 * reply. Session reply codes hide the table and push login after 500 ms, and the login screen's
 * return sends the same request again.
 */
#include "profile/KAVUserProfileViewController.h"

#include <QDebug>
#include <QPushButton>

#include "account/LoginViewController.h"
#include "core/api/HixProtocolHelper.h"
#include "core/api/ReplyCodes.h"
#include "core/model/GlobalData.h"
#include "platform/NavigationController.h"
#include "platform/Scheduler.h"
#include "platform/ScreenFactory.h"
#include "platform/Value.h"
#include "platform/ValueText.h"
#include "profile/ProfileCells.h"
#include "profile/ProfileScreens.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Read from the global user record at every call, so a sign-in made on the login screen is used by
// the next request without this screen keeping the uid.
QVariant recordUid() { return GlobalData::sharedInstance()->getUserInfo().value("uid"); }

}  // namespace

// Keys match the reply's names except avatarUrl, which is kept as avatarUrlString; mobileNo is
// kept here but view() does not pass it on.
UserProfileInfo UserProfileInfo::initWithDictionary(const QVariantMap& d) {
  UserProfileInfo p;
  p.nickname = Value::entry(d, "nickname");
  p.avatarUrlString = Value::entry(d, "avatarUrl");
  p.isAuthentication = Value::entry(d, "isAuthentication");
  p.gender = Value::entry(d, "gender");
  p.vip = Value::entry(d, "vip");
  p.vipChargeAmt = Value::entry(d, "vipChargeAmt");
  p.nextVipChargeAmt = Value::entry(d, "nextVipChargeAmt");
  p.levelscore = Value::entry(d, "levelscore");
  p.nextlevelscore = Value::entry(d, "nextlevelscore");
  p.levelamount = Value::entry(d, "levelamount");
  p.nextlevelamount = Value::entry(d, "nextlevelamount");
  p.followedNum = Value::entry(d, "followedNum");
  p.followingNum = Value::entry(d, "followingNum");
  p.richLevel = Value::entry(d, "richLevel");
  p.level = Value::entry(d, "level");
  p.goodnum = Value::entry(d, "goodnum");
  p.badgeIds = Value::entry(d, "badgeIds");
  p.mobileNo = Value::entry(d, "mobileNo");
  return p;
}

// The uid is not among the reply's fields and comes from the caller; mobileNo has no place in
// HostProfileInfo and stays on this struct for the edit screen.
HostProfileInfo UserProfileInfo::view(const QVariant& uid) const {
  HostProfileInfo v;
  v.userNickname = nickname;
  v.userAvatarUrl = avatarUrlString;
  v.isAuthenticated = isAuthentication;
  v.zUserId = uid;
  v.gender = gender;
  v.vip = vip;
  v.vipChargeAmt = vipChargeAmt;
  v.nextVipChargeAmt = nextVipChargeAmt;
  v.levelscore = levelscore;
  v.nextlevelscore = nextlevelscore;
  v.levelamount = levelamount;
  v.nextlevelamount = nextlevelamount;
  v.followedNum = followedNum;
  v.followingNum = followingNum;
  v.richLevel = richLevel;
  v.level = level;
  v.goodnum = goodnum;
  v.badgeIds = badgeIds;
  return v;
}

// ProfileRules::integer reads gender whatever its variant type; 2 gives "女", 1 gives "男", and 0 or
// a missing gender gives no text.
std::optional<QString> UserProfileInfo::sexText() const {
  const qint64 g = ProfileRules::integer(gender);
  if (g == 2) return U("女");
  if (g == 1) return U("男");
  return std::nullopt;
}

KAVUserProfileViewController::KAVUserProfileViewController(QWidget* parent)
    : KAVProfileTableViewController(parent) {
  setObjectName("KAVUserProfileViewController");
}

void KAVUserProfileViewController::viewDidLoad() {
  // Set before the base viewDidLoad, so the field already holds the title when the base runs.
  navigationTitle_ = U("我的档案");
  KAVProfileTableViewController::viewDidLoad();
}

void KAVUserProfileViewController::viewWillAppear(bool animated) {
  KAVProfileTableViewController::viewWillAppear(animated);
  // The table may have been hidden by pushLoginViewController; showing it here brings it back when
  // the screen returns from login.
  if (mTableView()) mTableView()->show();
  if (navigationController()) navigationController()->setNavigationBarHidden(false, animated);
  // The profile is fetched again on every appearance, so changes made on the pushed screens show
  // when the viewer comes back.
  isUserRequest();
}

void KAVUserProfileViewController::isUserRequest() {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(kAcidMine);
  // With no URL for the action nothing is sent and the table keeps what it shows.
  if (!url) return;
  sendRequest(kAcidMine, *url, HixProtocolHelper::JSONForMydataSouce(recordUid()));
}

void KAVUserProfileViewController::leftButtonItemClicked() { dismissViewController(true); }

QList<ProfileRules::LevelRow> KAVUserProfileViewController::levelRows() const {
  return ProfileRules::ownLevelRows(hostProfileInfo());
}

QString KAVUserProfileViewController::plainId() const { return Value::text(recordUid()); }

void KAVUserProfileViewController::decorateHeader(KAVUserProfileHeaderTableViewCell* cell) {
  cell->isCareButton->hide();
  // Tag 100 is the header cell's edit button; the follow button is hidden on the own profile.
  if (auto* edit = qobject_cast<QPushButton*>(ProfileCells::viewWithTag(cell, 100))) {
    edit->show();
    // The header is filled again for every reply: one action at most.
    disconnect(edit, &QPushButton::clicked, this, nullptr);
    connect(edit, &QPushButton::clicked, this, [this] { changeUserInfoBtnClicked(); });
  }
}

void KAVUserProfileViewController::changeUserInfoBtnClicked() {
  if (!navigationController()) return;
  // Editing starts from the last reply's avatar, nickname, phone and sex; before any reply these
  // are empty QVariants.
  platform::ViewController* screen =
      ProfileScreens::changePersonInfo(userProfileInfo_.avatarUrlString, userProfileInfo_.nickname,
                                       userProfileInfo_.mobileNo, userProfileInfo_.sexText());
  if (screen) navigationController()->pushViewController(screen, true);
}

void KAVUserProfileViewController::openRelationList(int listType, const QVariant& total) {
  if (!navigationController()) return;
  // The total is read as an integer before the list screen gets it; listType is 1 for follows and
  // 0 for fans.
  platform::ViewController* list = ProfileScreens::ownList(listType, ProfileRules::integer(total));
  if (list) navigationController()->pushViewController(list, true);
}

void KAVUserProfileViewController::pushLoginViewController() {
  // Hidden before the login push so the old profile is not shown; viewWillAppear shows it again.
  if (mTableView()) mTableView()->hide();
  if (!navigationController()) return;
  // The nib screen is used when the factory makes one of this type; otherwise a plain
  // LoginViewController is built.
  auto* login = qobject_cast<LoginViewController*>(
      platform::ScreenFactory::screenFromNib("LoginViewController"));
  if (!login) login = new LoginViewController();
  // Marked as a session-expired login with this screen as delegate, so returnViewController sends
  // the request again after login.
  login->setType_sessionId(LoginViewController::kSessionExpired);
  login->setDelegate(this);
  navigationController()->pushViewController(login, true);
}

void KAVUserProfileViewController::returnViewController() { isUserRequest(); }

void KAVUserProfileViewController::replyRead(int acid, const QVariantMap& reply) {
  const int code = ReplyCodes::replyCode(reply);
  switch (code) {
    case 200:
      // A 200 for any other pending action is ignored.
      if (acid == kAcidMine) {
        const QVariant body = reply.value("data");
        // A 200 whose data is not a dictionary leaves the previous profile on screen and shows a
        // toast.
        if (!Value::isDictionary(body)) {
          qWarning().noquote() << "==> own profile reply without a profile";
          showToast(U("数据请求失败"));
          return;
        }
        // Stored before applyProfile so the edit button reads this reply's fields.
        userProfileInfo_ = UserProfileInfo::initWithDictionary(body.toMap());
        applyProfile(userProfileInfo_.view(recordUid()), body.toMap());
      }
      return;
    case 401:
    case 10032:
    case 10254:
      // Each of these codes schedules its own push 500 ms later, so two such replies within that
      // time each schedule one.
      platform::Scheduler::current().after(this, 500, [this] { pushLoginViewController(); });
      return;
    case 501:
    case 701:
      showToast(U("服务器异常"));
      return;
    // Other codes, unknown ones included, change nothing and show nothing.
    default:
      return;
  }
}
