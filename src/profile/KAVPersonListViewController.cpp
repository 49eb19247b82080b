#include "profile/KAVPersonListViewController.h"

#include <QDebug>
#include <algorithm>
#include <utility>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "account/LoginViewController.h"
#include "core/api/HixProtocolHelper.h"
#include "core/api/ReplyCodes.h"
#include "core/model/GlobalData.h"
#include "core/widgets/ImageLevelUtil.h"
#include "platform/Background.h"
#include "platform/DeviceProfile.h"
#include "platform/ImageLoader.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/PhoneColumn.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/Value.h"
#include "platform/ValueNumber.h"
#include "profile/HostProfileInfo.h"
#include "profile/KAVHostProfileViewController.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

QVariant viewerUid() { return GlobalData::sharedInstance()->getUserInfo().value("uid"); }
qint64 viewerId() { return Value::longLongValue(viewerUid()); }

const QString kFollowedText = QString::fromUtf8("已关注");

}  // namespace

UserCarelistInfo UserCarelistInfo::initWithDictionary(const QVariantMap& d) {
  return {Value::entry(d, "uid"),   Value::entry(d, "nickName"), Value::entry(d, "imageUrl"),
          Value::entry(d, "richLevel"), Value::entry(d, "vip"),  Value::entry(d, "level"),
          Value::entry(d, "isAuthentication"), Value::entry(d, "isFollowed")};
}

QVariantMap UserCarelistInfo::toMap() const {
  QVariantMap m;
  const auto put = [&m](const char* key, const QVariant& v) {
    if (v.isValid()) m.insert(QString::fromLatin1(key), v);
  };
  put("uid", uid);
  put("nickName", nickName);
  put("imageUrl", imageUrl);
  put("richLevel", richLevel);
  put("vip", vip);
  put("level", level);
  put("isAuthentication", isAuthentication);
  put("isFollowed", isFollowed);
  return m;
}

// ---- the row -----------------------------------------------------------------------------------

KAVCareListTableViewCell::KAVCareListTableViewCell(int width, QWidget* parent) : QWidget(parent) {
  setObjectName("KAVCareListTableViewCell");
  setFixedSize(width, kHeight);
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet("#KAVCareListTableViewCell { background: white; border-bottom: 1px solid #e6e6ea; }");
  headImageView = new platform::ImageView(this);
  headImageView->setGeometry(14, 8, 44, 44);
  headImageView->setContentMode(platform::ImageView::ContentMode::AspectFill);
  // Round, with a white ring.
  headImageView->setCornerRadius(headImageView->height() / 2.0);
  headImageView->setBorder(2, Qt::white);
  nickNameLabel = new platform::Label(this);
  nickNameLabel->setGeometry(68, 9, width - 200, 20);
  nickNameLabel->setStyleSheet("color: #585858; font-size: 15px;");
  richLevelImageView = new platform::ImageView(this);
  richLevelImageView->setGeometry(68, 34, 36, 16);
  richLevelImageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
  hostLevelImageView = new platform::ImageView(this);
  hostLevelImageView->setGeometry(68, 34, 36, 16);
  hostLevelImageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
  vipImageView = new platform::ImageView(this);
  vipImageView->setGeometry(110, 34, 36, 16);
  vipImageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
  careLabel = new platform::Label(this);
  careLabel->setGeometry(width - 150, 20, 60, 20);
  careLabel->setStyleSheet("color: #585858; font-size: 13px;");
  careLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  actionButton = new QPushButton(this);
  actionButton->setObjectName("rowAction");
  actionButton->setGeometry(width - 80, 16, 64, 28);
  actionButton->setCursor(Qt::PointingHandCursor);
  actionButton->setStyleSheet(
      "QPushButton { background: #FB3F44; color: white; border: none; border-radius: 14px;"
      " font-size: 13px; } QPushButton:pressed { background: #d8363a; }");
}

// ---- the list ----------------------------------------------------------------------------------

KAVPersonListViewController::KAVPersonListViewController(Kind kind, QWidget* parent)
    : KAVProfileListViewController(parent), kind_(kind) {
  if (kind == Kind::Follows) listtype_ = 1;
  if (kind == Kind::Fans) listtype_ = 0;
}

KAVCareListViewController::KAVCareListViewController(QWidget* parent)
    : KAVPersonListViewController(Kind::Follows, parent) {
  setObjectName("KAVCareListViewController");
}

KAVFansListViewController::KAVFansListViewController(QWidget* parent)
    : KAVPersonListViewController(Kind::Fans, parent) {
  setObjectName("KAVFansListViewController");
}

KAVHostOrVisitorProfileViewController::KAVHostOrVisitorProfileViewController(QWidget* parent)
    : KAVPersonListViewController(Kind::OfUser, parent) {
  setObjectName("KAVHostOrVisitorProfileViewController");
}

void KAVPersonListViewController::viewDidLoad() {
  KAVProfileListViewController::viewDidLoad();
  const QString title = listtype_ == 1 ? U("关注") : U("粉丝");
  setTitle(title);
  customNavgationItemTitleWithFont(title, 22);
  customNavgationLeftItem();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  mTableView_ = new platform::ListView(this);
  mTableView_->setObjectName("mTableView");
  mTableView_->setAttribute(Qt::WA_StyledBackground, true);
  mTableView_->setStyleSheet("#mTableView { background: white; border: none; }");
  mTableView_->setRowHeight(KAVCareListTableViewCell::kHeight);
  mTableView_->registerCellFactory("cellID", [this]() -> QWidget* {
    auto* cell =
        new KAVCareListTableViewCell(platform::DeviceProfile::current().screenSize.width());
    // The button names its person, not its place: rows move when others go.
    connect(cell->actionButton, &QPushButton::clicked, this, [this, cell] {
      const int now = rowOfUid(cell->rowUid);
      if (now >= 0) commitActionForRow(now);
    });
    return cell;
  });
  mTableView_->viewport()->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(mTableView_);
  // Its rows are laid out for the phone's width: in a wider window, a column of that width.
  platform::keepToPhoneWidth(layout);
  connect(mTableView_->viewport(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) {
            const int row = mTableView_->indexPathAt(at).row;
            const QString title = actionTitleForRow(row);
            if (row < 0 || title.isEmpty()) return;
            QMenu menu(this);
            menu.addAction(title, this, [this, row] { commitActionForRow(row); });
            menu.exec(mTableView_->viewport()->mapToGlobal(at));
          });
  // An empty list says so at its top instead of leaving a blank page.
  emptyLine_ = new platform::Label(listtype_ == 1 ? U("关注人数为空") : U("粉丝人数为空"));
  emptyLine_->setObjectName("emptyLine");
  emptyLine_->setAlignment(Qt::AlignCenter);
  emptyLine_->setAttribute(Qt::WA_TransparentForMouseEvents);
  emptyLine_->setStyleSheet("QLabel { color: #999999; font-size: 14px; background: transparent; }");
  emptyLine_->resize(emptyLine_->width(), 0);
  mTableView_->setTableHeaderView(emptyLine_);
  mTableView_->setDataSource(this);
  addRefreshHeaderAndFooterView(mTableView_);
  customAlertView_.setAlertDelegate(this);
  people_ = {};
  followedTexts_.clear();
  loadDataWithFirstPage();
}

void KAVPersonListViewController::viewWillDisappear(bool animated) {
  KAVProfileListViewController::viewWillDisappear(animated);
}

void KAVPersonListViewController::loadDataWithFirstPage() {
  currentPage_ = 0;
  loadDataWithCurrentpage(0);
}

void KAVPersonListViewController::loadDataWithCurrentpage(qint64 begin) {
  KAVProfileListViewController::loadDataWithCurrentpage(begin);
  send({1017, 0, QVariant(begin)});
}

// Every request goes through the screen's one connection (the no-network alert, the session,
// the shared reply codes). A newer page replaces a page still loading; a follow never cancels
// and is never cancelled by the lists' own requests: it waits for the running one, and a page
// asked for meanwhile waits for it.
void KAVPersonListViewController::send(const Request& request) {
  // A page still being read counts as a page loading.
  int busyWith = 0;
  if (commonUrlConnection()->isRunning() && inFlight_)
    busyWith = inFlight_->acid;
  else if (pagePreparing_)
    busyWith = 1017;
  if (busyWith && (request.acid != 1017 || busyWith != 1017)) {
    if (request.acid == 1017)
      waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                    [](const Request& r) { return r.acid == 1017; }),
                     waiting_.end());
    waiting_.append(request);
    return;
  }
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(request.acid);
  if (!url) {
    if (request.acid == 1017) endRefreshControlLoading();
    return;
  }
  QByteArray body;
  if (request.acid == 1017) {
    const QVariant viewer = QVariant(viewerId());
    const QVariant target = kind_ == Kind::OfUser ? QVariant(kavTargetId_) : viewer;
    body = HixProtocolHelper::JSONForAttentionAndFanlistLimitTargetidUseridType(
        request.arg, kLimit, target, viewer, listtype_);
  } else {
    body = HixProtocolHelper::JSONForAttentionOrCacellWithfollowId(viewerUid(), request.arg);
  }
  inFlight_.reset();  // a page replaced here is not reported
  if (request.acid == 1017) dropPreparedPage();
  POSTDataWithHUD(*url, body, request.acid != 1017 || kind_ == Kind::OfUser);
  if (commonUrlConnection()->isRunning()) {
    inFlight_ = request;
  } else if (request.acid == 1017) {
    endRefreshControlLoading();  // nothing sent (no network): the pull ends
  }
}

void KAVPersonListViewController::dropPreparedPage() {
  ++pageGeneration_;
  pagePreparing_ = false;
}

void KAVPersonListViewController::sendNext() {
  if (pagePreparing_ || commonUrlConnection()->isRunning() || waiting_.isEmpty()) return;
  send(waiting_.takeFirst());
}

void KAVPersonListViewController::didFailWithError(const QString& error) {
  KAVProfileListViewController::didFailWithError(error);
  const std::optional<Request> done = std::exchange(inFlight_, std::nullopt);
  if (done && done->acid == 1017) endRefreshControlLoading();
  sendNext();
}

void KAVPersonListViewController::viewDidDisappear(bool animated) {
  KAVProfileListViewController::viewDidDisappear(animated);  // cancels the running request
  if (!commonUrlConnection()->isRunning()) inFlight_.reset();
  dropPreparedPage();  // like the running request
  waiting_.clear();
  endRefreshControlLoading();
}

void KAVPersonListViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  KAVProfileListViewController::didFinishLoadingData(data);
  const std::optional<Request> done = std::exchange(inFlight_, std::nullopt);
  if (done && done->acid != 1017) {
    bool parsed = false;
    const QVariant reply =
        data && !data->isEmpty() ? Value::fromJson(*data, &parsed) : QVariant();
    if (data && !data->isEmpty()) followReply(done->acid, done->uid, parsed ? reply : QVariant());
    sendNext();
    return;
  }
  pageReply(data);  // which sends the next request once the page is in
}

namespace {
// A page reply as the list keeps it, made with the reply's parse (off the main thread for a long
// page): its code and its records (a long list kept as rows of the reply, read when shown).
struct PersonPage {
  bool object = false;  // the reply was a JSON object
  int code = 0;
  Value::Rows rows;
};

// Lists of at least this many records are kept as rows of the reply.
constexpr qsizetype kRowsFrom = 200;

PersonPage personPage(const QVariant& parsed) {
  PersonPage page;
  page.object = Value::isDictionary(parsed);
  if (!page.object) return page;
  const QVariantMap reply = parsed.toMap();
  page.code = ReplyCodes::replyCode(reply);
  if (page.code != 200) return page;
  page.rows = Value::Rows::dictionaries(reply.value("data").toMap().value("fansList"));
  return page;
}
}  // namespace

void KAVPersonListViewController::pageReply(const std::optional<QByteArray>& data) {
  if (!data || data->isEmpty()) {
    endRefreshControlLoading();  // the pull ends whatever came back
    sendNext();
    return;
  }
  // A long page is read on a worker; until it is in the list the screen counts as busy with it
  // (a follow waits, a newer page replaces it).
  const quint64 generation = ++pageGeneration_;
  pagePreparing_ = true;
  platform::parseJsonReply(
      this, *data,
      [this, generation](const QVariant& value, bool ok) {
        if (generation != pageGeneration_) return;  // replaced meanwhile
        pagePreparing_ = false;
        const PersonPage page = ok ? value.value<PersonPage>() : PersonPage();
        applyPage(page.object, page.code, page.rows);
        sendNext();
      },
      [](const QVariant& parsed) { return QVariant::fromValue(personPage(parsed)); }, kRowsFrom);
}

void KAVPersonListViewController::applyPage(bool object, int code, const Value::Rows& rows) {
  if (!object) {
    qWarning().noquote() << "==> person list reply is not a JSON object";
    showToast(U("数据请求失败"));
    endRefreshControlLoading();  // the pull ends whatever came back
    return;
  }
  if (code != 200) {
    toastForCode(code);
    endRefreshControlLoading();
    return;
  }
  if (currentPage_ == 0) {
    people_ = {};
    followedTexts_.clear();
  }
  setTotalPages(totalNum_);
  people_ = people_ + rows;
  currentPage_ = people_.size();
  pageAnswered_ = true;
  endRefreshControlLoading();
}

void KAVPersonListViewController::toastForCode(int code) {
  if (kind_ == Kind::OfUser) {
    if (code == 401) showToast(U("session超时"));
    else if (code == 501) showToast(U("系统无响应"));
    else if (code == 701) showToast(U("请求参数错误"));
    return;
  }
  if (code == 501 || code == 701) showToast(U("服务器异常"));
}

// ---- rows --------------------------------------------------------------------------------------

KAVCareListTableViewCell* KAVPersonListViewController::cellAt(int row) {
  if (!mTableView_ || row < 0 || row >= mTableView_->numberOfRows(0)) return nullptr;
  const platform::IndexPath path{0, row};
  mTableView_->scrollToRow(path);
  return qobject_cast<KAVCareListTableViewCell*>(mTableView_->cellForRow(path));
}

void KAVPersonListViewController::reloadDataScrollView() {
  if (mTableView_) {
    showEmptyLine(pageAnswered_ && people_.isEmpty());
    mTableView_->reloadData();
  }
  KAVProfileListViewController::reloadDataScrollView();
}

void KAVPersonListViewController::reloadRow(int row) {
  if (mTableView_) mTableView_->reloadRows({platform::IndexPath{0, row}});
}

void KAVPersonListViewController::showEmptyLine(bool shown) {
  if (!emptyLine_) return;
  const int height = shown ? 80 : 0;
  if (emptyLine_->height() == height) return;
  emptyLine_->resize(emptyLine_->width(), height);
  mTableView_->relayout();
}

int KAVPersonListViewController::numberOfRows(platform::ListView*, int) { return rowCount(); }

QWidget* KAVPersonListViewController::cellForRow(platform::ListView* view,
                                                 const platform::IndexPath& path) {
  auto* cell =
      static_cast<KAVCareListTableViewCell*>(view->dequeueReusableCell("cellID", path));
  if (cell && path.row < rowCount()) fillCell(cell, path.row);
  return cell;
}

void KAVPersonListViewController::didSelectRow(platform::ListView* view,
                                               const platform::IndexPath& path) {
  view->deselectRow();
  didSelectRow(path.row);
}

// Sets every field the row shows: the cell may have shown another person before.
void KAVPersonListViewController::fillCell(KAVCareListTableViewCell* cell, int row) {
  const UserCarelistInfo person = personAt(row);
  const QString followed = followedTextAt(row, person);
  cell->rowUid = Value::longLongValue(person.uid);
  platform::setOneLineText(cell->nickNameLabel, ProfileRules::text(person.nickName));
  cell->headImageView->setImageWithURL(QUrl(ProfileRules::text(person.imageUrl)),
                                       platform::imageNamed("kav_profile_listHead"));
  const QVariant host = person.isAuthentication;
  const bool viewer = Value::integer(host) == 0;
  const bool isHost = Value::integer(host) == 1;
  cell->richLevelImageView->setVisible(viewer);
  cell->hostLevelImageView->setVisible(isHost);
  if (viewer)
    cell->richLevelImageView->setImage(
        ImageLevelUtil::getRichLevelImage(Value::intValue(person.richLevel)));
  if (isHost)
    cell->hostLevelImageView->setImage(
        ImageLevelUtil::getHostLevelImage(Value::intValue(person.level)));
  const qint32 vip = Value::intValue(person.vip);
  cell->vipImageView->setVisible(vip > 0);
  cell->vipImageView->setImage(vip > 0 ? ImageLevelUtil::getVipLevelImage(vip) : QImage());
  cell->careLabel->setVisible(kind_ != Kind::Follows);
  cell->careLabel->setText(followed);
  const QString action = actionTitle(person, followed);
  cell->actionButton->setText(platform::buttonText(action));
  cell->actionButton->setVisible(!action.isEmpty());
}

UserCarelistInfo KAVPersonListViewController::personAt(int row) const {
  return UserCarelistInfo::initWithDictionary(people_.mapAt(row));
}

QString KAVPersonListViewController::followedTextAt(int row, const UserCarelistInfo& person) const {
  const auto changed = followedTexts_.constFind(row);
  if (changed != followedTexts_.constEnd()) return *changed;
  return Value::integer(person.isFollowed) == 1 ? kFollowedText : QString();
}

QVariantMap KAVPersonListViewController::rowAt(int row) const {
  if (row < 0 || row >= rowCount()) return {};
  const UserCarelistInfo person = personAt(row);
  return {{kRecordKey, person.toMap()}, {kFollowedKey, followedTextAt(row, person)}};
}

// Reads the rows in turn until the person's: a click's or a reply's cost, never a load's.
int KAVPersonListViewController::rowOfUid(qint64 uid) const {
  for (int row = 0; row < rowCount(); ++row)
    if (Value::longLongValue(people_.mapAt(row).value("uid")) == uid) return row;
  return -1;
}

QString KAVPersonListViewController::actionTitleForRow(int row) const {
  if (row < 0 || row >= rowCount()) return QString();
  const UserCarelistInfo person = personAt(row);
  return actionTitle(person, followedTextAt(row, person));
}

QString KAVPersonListViewController::actionTitle(const UserCarelistInfo& person,
                                                 const QString& followedText) const {
  const bool followed = !followedText.isEmpty();
  switch (kind_) {
    case Kind::Follows: return U("删除");
    case Kind::Fans: return followed ? QString() : U("关注");
    case Kind::OfUser: {
      if (Value::longLongValue(person.uid) == viewerId()) return QString();
      return followed ? U("删除") : U("关注");
    }
  }
  return QString();
}

void KAVPersonListViewController::commitActionForRow(int row) {
  const QString action = actionTitleForRow(row);
  if (action.isEmpty()) return;
  const QVariant uid = rowAt(row).value(kRecordKey).toMap().value("uid");
  if (action == U("删除"))
    requestCancelCare(uid);
  else
    requestCare(Value::longLongValue(uid));
}

void KAVPersonListViewController::didSelectRow(int row) {
  if (row < 0 || row >= rowCount() || !navigationController()) return;
  auto* profile = qobject_cast<KAVHostProfileViewController*>(
      platform::ScreenFactory::screenFromNib("KAVHostProfileViewController"));
  if (!profile) return;
  profile->setKav_uid(Value::longLongValue(rowAt(row).value(kRecordKey).toMap().value("uid")));
  navigationController()->pushViewController(profile, true);
}

// ---- follow and unfollow -----------------------------------------------------------------------

void KAVPersonListViewController::requestCare(qint64 uid) {
  followingId_ = uid;
  if (kind_ == Kind::OfUser) {
    if (customAlertView_.showLoginAlertViewWithTag(0)) return;
    if (uid == viewerId()) return;
  }
  send({1025, uid, QVariant(uid)});
}

void KAVPersonListViewController::requestCancelCare(const QVariant& uid) {
  send({1026, Value::longLongValue(uid), uid});
}

void KAVPersonListViewController::followReply(int acid, qint64 uid, const QVariant& reply) {
  if (!Value::isDictionary(reply)) {
    qWarning().noquote() << "==> follow reply is not a JSON object";
    showToast(U("数据请求失败"));
    return;
  }
  const int code = ReplyCodes::replyCode(reply);
  if (code != 200) {
    toastForCode(code);
    return;
  }
  const int row = rowOfUid(uid);
  if (acid == 1026 && kind_ == Kind::Follows) {
    if (row >= 0) {
      people_ = people_.mid(0, row) + people_.mid(row + 1);
      // The changed follow texts below move up with their rows.
      QHash<int, QString> moved;
      for (auto it = followedTexts_.cbegin(); it != followedTexts_.cend(); ++it)
        if (it.key() != row) moved.insert(it.key() > row ? it.key() - 1 : it.key(), it.value());
      followedTexts_ = moved;
      // The person has left the list on the server too: the next page starts one earlier.
      currentPage_ = qMax<qint64>(0, currentPage_ - 1);
      totalNum_ = qMax<qint64>(0, totalNum_ - 1);
      setTotalPages(totalNum_);
      reloadDataScrollView();  // the rows below move up
    }
    showToast(U("取消关注成功"));
    return;
  }
  if (row < 0) return;  // the list was reloaded without the person
  const QString text = followedTextAt(row, personAt(row));
  if (acid == 1025 && text.isEmpty()) followedTexts_.insert(row, kFollowedText);
  if (acid == 1026 && text == kFollowedText) followedTexts_.insert(row, QString());
  reloadRow(row);
  if (acid == 1025 && kind_ == Kind::Fans) showToast(U("关注成功"));
}

// ---- login -------------------------------------------------------------------------------------

void KAVPersonListViewController::alertViewClickedButtonAtIndex(int tag, int buttonIndex) {
  if (tag == 0 && buttonIndex == 1) toLogin();
}

void KAVPersonListViewController::toLogin() {
  auto* login = new LoginViewController();
  login->setIsChooseSVREnabled(false);
  login->setLoginSuccessDelegate(this);
  presentViewController(new platform::NavigationController(login), true);
}

void KAVPersonListViewController::onLoginSuccessWithUidWithAmount(const QVariant&,
                                                                  const QVariant&) {
  requestCare(followingId_);
}
