#include "profile/KAVHostProfileViewController.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

#include "account/LoginViewController.h"
#include "core/AppLinks.h"
#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "core/screens/PlaceholderScreen.h"
#include "core/widgets/ImageLevelUtil.h"
#include "platform/DeviceProfile.h"
#include "platform/ImageLoader.h"
#include "platform/ImageView.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/Value.h"
#include "profile/Notifications.h"
#include "profile/ProfileCells.h"
#include "profile/ProfileImages.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

constexpr int kAcidProfile = 1005;
constexpr int kAcidFollow = 1025;
constexpr int kAcidChangeCar = 1097;

int frameWidth() { return platform::DeviceProfile::current().screenSize.width(); }

QVariant viewerUid() { return GlobalData::sharedInstance()->getUserInfo().value("uid"); }

}  // namespace

KAVHostProfileViewController::KAVHostProfileViewController(QWidget* parent)
    : KAVHttpViewController(parent) {
  setObjectName("KAVHostProfileViewController");
}

bool KAVHostProfileViewController::isOwnProfile() const {
  return Value::longLongValue(viewerUid()) == kav_uid_;
}

// ---- life --------------------------------------------------------------------------------------

void KAVHostProfileViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  setTitle(titleNameString_);
  customNavgationItemTitleWithFont(titleNameString_, 22);
  customNavgationLeftItem();
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(0xef, 0xef, 0xf4));
  setPalette(palette);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  mTableView_ = new QScrollArea(this);
  mTableView_->setObjectName("mTableView");
  mTableView_->setFrameShape(QFrame::NoFrame);
  mTableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A phone-like table: scrolled by the wheel, without a bar taking its width.
  mTableView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mTableView_->setWidgetResizable(false);
  mTableView_->setStyleSheet("QScrollArea { background: #efeff4; }");
  layout->addWidget(mTableView_);

  huiZhangUrlString_ = ProfileImages::headerBadgeBase(frameWidth());
  badgeIdmAry_.clear();
  carArr_ = QVariant();
  carListArr_.clear();
  familyMAry_.clear();
  badgeIdMostCount_ = 0;
  customAlertView_.setAlertDelegate(this);
  reloadData();
}

void KAVHostProfileViewController::viewWillAppear(bool animated) {
  KAVHttpViewController::viewWillAppear(animated);
  carListArr_.clear();
  if (navigationController()) navigationController()->setNavigationBarHidden(false, animated);
  // A follow sent right after a login is still on its way when the login screen goes: the
  // profile request would cancel it, and its reply reloads the profile anyway.
  if (pendingAction_ == kAcidFollow && NetRequestState() == kRequestRunning) return;
  isHostOrOthersRequest();
}

// ---- requests ----------------------------------------------------------------------------------

void KAVHostProfileViewController::isHostOrOthersRequest() {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(kAcidProfile);
  if (!url) return;
  pendingAction_ = kAcidProfile;
  POSTDataWithHUD(*url,
                  HixProtocolHelper::JSONFordataSouceWithhostid(viewerUid(), QVariant(kav_uid_)),
                  true);
}

void KAVHostProfileViewController::careRequest() {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(kAcidFollow);
  if (!url) return;
  pendingAction_ = kAcidFollow;
  POSTDataWithHUD(*url,
                  HixProtocolHelper::JSONForAttentionOrCacellWithfollowId(viewerUid(),
                                                                          QVariant(kav_uid_)),
                  true);
}

void KAVHostProfileViewController::isCareBtnClicked() {
  if (customAlertView_.showLoginAlertViewWithTag(0)) return;
  carListArr_.clear();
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

void KAVHostProfileViewController::cellviewTaped(platform::ImageView* image) {
  if (!image || !isOwnProfile()) return;
  // The row from the garage cell that holds the image.
  QWidget* cell = image->parentWidget();
  while (cell && !cell->property("garageRow").isValid()) cell = cell->parentWidget();
  if (!cell) return;
  const int row = cell->property("garageRow").toInt();
  const int tag = image->property("tag").toInt();
  const int index = tag == 100 ? 2 * row : 2 * row + 1;
  if (index < 0 || index >= carListArr_.size()) return;
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(kAcidChangeCar);
  if (!url) return;
  pendingAction_ = kAcidChangeCar;
  if (lastImageView_) lastImageView_->setImage(platform::imageNamed("kav_login_normal"));
  POSTDataWithHUD(*url,
                  HixProtocolHelper::JSONForChangeCarWithUidWithCarSn(
                      viewerUid(), Value::describe(carListArr_[index].carSn)),
                  true);
  // The mark moves at once; a failed choice is put right by the next reload.
  if (auto* mark = qobject_cast<platform::ImageView*>(
          ProfileCells::viewWithTag(image->parentWidget(), tag + 1))) {
    mark->setImage(platform::imageNamed("kav_login_click"));
    lastImageView_ = mark;
  }
}

// ---- replies -----------------------------------------------------------------------------------

void KAVHostProfileViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  KAVHttpViewController::didFinishLoadingData(data);
  if (!data || data->isEmpty()) return;  // the base has said so
  bool ok = false;
  const QVariant parsed = Value::fromJson(*data, &ok);
  if (!ok || !Value::isDictionary(parsed)) {
    qWarning().noquote() << "==> profile reply is not a JSON object; action" << pendingAction_;
    showToast(U("数据请求失败"));
    return;
  }
  const QVariantMap reply = parsed.toMap();
  const int code = Value::intValue(reply.value("code"));
  if (code == 200) {
    if (pendingAction_ == kAcidProfile) {
      const QVariant body = reply.value("data");
      if (!Value::isDictionary(body)) {
        qWarning().noquote() << "==> profile reply without a profile";
        showToast(U("数据请求失败"));
        return;
      }
      applyProfileReply(body.toMap());
    } else if (pendingAction_ == kAcidFollow) {
      showToast(U("关注成功"));
      if (careButton_) {
        careButton_->setText(U("已关注"));
        careButton_->setStyleSheet(
            "QPushButton { color: white; background: transparent; border: 1px solid white;"
            " border-radius: 14px; font-size: 14px; }");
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
  showToast(Value::describe(reply.value("message")));
}

void KAVHostProfileViewController::applyProfileReply(const QVariantMap& data) {
  hostProfileInfo_ = HostProfileInfo::initWithDictionary(data);
  hasProfile_ = true;
  badgeIdmAry_ = ProfileRules::badgeIds(hostProfileInfo_);
  badgeIdMostCount_ = ProfileRules::badgeIdMostCount(badgeIdmAry_);
  carArr_ = data.value("car");
  carListArr_ = ProfileRules::cars(carArr_);
  familyMAry_.clear();
  familyIsJoinInfo_ = KAVFamilyIsJoinInfo::initWithDictionary(data.value("familyRoleInfo"));
  familyMAry_ = familyIsJoinInfo_.familyRoleRows();
  reloadData();
}

// ---- the table ---------------------------------------------------------------------------------

int KAVHostProfileViewController::numberOfRowsInSection(int section) const {
  switch (section) {
    case kHeader: return 1;
    case kLevels: return hostProfileInfo_.isHost() ? 2 : 1;
    case kRelations: return 2;
    case kFamilies: return int(familyMAry_.size());
    case kGarage: return ProfileRules::garageRows(int(carListArr_.size()));
    default: return 0;
  }
}

QString KAVHostProfileViewController::titleForHeaderInSection(int section) const {
  switch (section) {
    case kLevels: return U("成就");
    case kRelations: return U("关系");
    case kFamilies: return familyMAry_.isEmpty() ? QString() : U("家族");
    case kGarage: return carListArr_.isEmpty() ? QString() : U("车库");
    default: return QString();
  }
}

QWidget* KAVHostProfileViewController::cellAt(int section, int row) const {
  return cells_.value({section, row}, nullptr);
}

QWidget* KAVHostProfileViewController::sectionHeader(int section) {
  auto* view = new QWidget();
  view->setFixedSize(frameWidth(), kSectionHeaderHeight);
  auto* label = new QLabel(titleForHeaderInSection(section), view);
  label->setGeometry(14, 12, frameWidth() - 14, 30);
  label->setStyleSheet("QLabel { background: transparent; color: #6d6d72; font-size: 14px; }");
  return view;
}

void KAVHostProfileViewController::reloadData() {
  if (!mTableView_) return;
  const int scroll = mTableView_->verticalScrollBar()->value();
  cells_.clear();
  careButton_ = nullptr;
  lastImageView_ = nullptr;
  auto* content = new QWidget();
  content->setObjectName("profileTableContent");
  content->setStyleSheet("#profileTableContent { background: #efeff4; }");
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->setSizeConstraint(QLayout::SetFixedSize);
  // The table's header: an empty strip 0.1 point high.
  for (int section = 0; section < kSectionCount; ++section) {
    if (section != kHeader) column->addWidget(sectionHeader(section));
    for (int row = 0; row < numberOfRowsInSection(section); ++row) {
      QWidget* cell = makeCell(section, row);
      cells_.insert({section, row}, cell);
      column->addWidget(cell);
      if (auto* r = qobject_cast<ProfileCells::Row*>(cell)) {
        connect(r, &ProfileCells::Row::tapped, this,
                [this, section, row] { didSelectRowAtIndexPath(section, row); });
      }
    }
  }
  QWidget* old = mTableView_->takeWidget();
  mTableView_->setWidget(content);
  if (old) old->deleteLater();
  content->adjustSize();
  mTableView_->verticalScrollBar()->setValue(scroll);
}

QWidget* KAVHostProfileViewController::makeCell(int section, int row) {
  const int width = frameWidth();
  const HostProfileInfo& info = hostProfileInfo_;
  switch (section) {
    case kHeader: {
      auto* cell = new KAVUserProfileHeaderTableViewCell(width);
      fillHeader(cell);
      return cell;
    }
    case kLevels: {
      auto* cell = new KAVUserProfileAchieveTableViewCell(width);
      cell->nameTitleLabel->setStyleSheet("color: #585858; font-size: 15px;");
      cell->numberLabel->setStyleSheet("color: #676767; font-size: 13px;");
      const QList<ProfileRules::LevelRow> rows = ProfileRules::levelRows(info);
      if (row >= rows.size()) return cell;
      const ProfileRules::LevelRow& level = rows[row];
      cell->nameTitleLabel->setText(level.name);
      cell->numberLabel->setText(level.number);
      if (level.hostLevel) {
        cell->leftImageView_small->setImage(ImageLevelUtil::getHostLevelImage(level.level));
        cell->rightImageView_small->setImage(ImageLevelUtil::getHostLevelGrayImage(level.level + 1));
        cell->leftImageView_big->hide();
        cell->rightImageView_big->hide();
      } else {
        cell->leftImageView_big->setImage(ImageLevelUtil::getRichLevelImage(level.level));
        cell->rightImageView_big->setImage(ImageLevelUtil::getRichLevelGrayImage(level.level + 1));
        // A host's wealth row hides the small pair; a viewer's leaves it empty.
        if (info.isHost()) {
          cell->leftImageView_small->hide();
          cell->rightImageView_small->hide();
        }
      }
      cell->makeFrameNormalWithFillWithCellWith(level.target, level.reached, width);
      return cell;
    }
    case kRelations: {
      auto* cell = new KAVUserProfileRelationTableViewCell(width);
      cell->titleLabel->setText(row == 0 ? U("关注") : U("粉丝"));
      cell->rightLabel->setText(ProfileRules::text(row == 0 ? info.followingNum : info.followedNum));
      cell->titleLabel->setStyleSheet("color: #585858; font-size: 15px;");
      cell->rightLabel->setStyleSheet("color: #585858; font-size: 15px;");
      cell->setDisclosure(true);
      cell->setCursor(Qt::PointingHandCursor);
      return cell;
    }
    case kFamilies: {
      auto* cell = new KAvProfileFamilysCell(width);
      const QVariantMap family = familyMAry_.value(row);
      cell->badgeImageView->setImage(platform::imageNamedIfPresent(
          FamilyRoles::badgeImageName(family.value(FamilyRoles::kBadgeKind))));
      cell->badgeNameLabel->setText(ProfileRules::text(family.value(FamilyRoles::kBadgeWord)));
      cell->shenFenLabel->setText(family.value(FamilyRoles::kRole).toString());
      cell->setDisclosure(true);
      cell->setCursor(Qt::PointingHandCursor);
      return cell;
    }
    case kGarage: {
      const platform::DeviceProfile& device = platform::DeviceProfile::current();
      KAVUserProfileParkingLotTableViewCell* cell =
          device.isPhone() && device.longerSide() == 736
              ? new KAVUserProfileParkingLotTableViewCellPlus(width)
              : new KAVUserProfileParkingLotTableViewCell(width);
      cell->setProperty("garageRow", row);
      const bool own = isOwnProfile();
      struct Half {
        platform::ImageView* image;
        QLabel* name;
        QLabel* validity;
        platform::ImageView* mark;
      };
      const Half halves[2] = {
          {cell->carImageView, cell->carName, cell->periodValidityLab, cell->selectCarImg},
          {cell->carImgaeView1, cell->carName1, cell->periodValidityLab1, cell->selectOtherCarImg}};
      for (int h = 0; h < 2; ++h) {
        const Half& half = halves[h];
        for (QWidget* v : {static_cast<QWidget*>(half.image), static_cast<QWidget*>(half.name),
                           static_cast<QWidget*>(half.validity), static_cast<QWidget*>(half.mark)})
          v->hide();
        const int index = 2 * row + h;
        if (index >= carListArr_.size()) continue;
        const UserProfileCarList& car = carListArr_[index];
        for (QWidget* v : {static_cast<QWidget*>(half.image), static_cast<QWidget*>(half.name),
                           static_cast<QWidget*>(half.validity), static_cast<QWidget*>(half.mark)})
          v->show();
        half.image->setImageWithURL(QUrl(ProfileImages::carImageUrl(Value::describe(car.carSn))));
        half.name->setText(ProfileRules::text(car.carName));
        half.validity->setText(car.validityText());
        if (car.inUse()) {
          half.mark->setImage(platform::imageNamed("kav_login_click"));
          if (own) lastImageView_ = half.mark;
        } else if (own) {
          half.mark->setImage(platform::imageNamed("kav_login_normal"));
        }
        if (own) half.image->setCursor(Qt::PointingHandCursor);
      }
      cell->setCarTapsEnabled(own);
      connect(cell, &KAVUserProfileParkingLotTableViewCell::carTapped, this,
              [this](platform::ImageView* image) { cellviewTaped(image); });
      return cell;
    }
    default: return new QWidget();
  }
}

void KAVHostProfileViewController::fillHeader(KAVUserProfileHeaderTableViewCell* cell) {
  const HostProfileInfo& info = hostProfileInfo_;
  cell->setStyleSheet("KAVUserProfileHeaderTableViewCell { background: #FB3F44; }");
  cell->changeUserInfoButton->hide();
  careButton_ = qobject_cast<QPushButton*>(ProfileCells::viewWithTag(cell, 101));
  if (!hasProfile_) {
    // Nothing to show until the first reply: the avatar placeholder only.
    cell->userHeadImageView->setImage(platform::imageNamed("kav_profile_header_default"));
    cell->userLevelImageView->hide();
    if (careButton_) careButton_->hide();
    return;
  }
  cell->userHeadImageView->setImageWithURL(QUrl(ProfileRules::text(info.userAvatarUrl)),
                                           platform::imageNamed("kav_profile_header_default"));
  cell->userNameLabel->setText(ProfileRules::text(info.userNickname));
  const qint32 vip = Value::intValue(info.vip);
  if (vip != 0) {
    cell->makeIdFrameWithVip(false);
    cell->userLevelImageView->show();
    cell->userLevelImageView->setImage(ImageLevelUtil::getVipLevelImage(vip));
  } else {
    cell->makeIdFrameWithVip(true);
  }
  const ProfileRules::IdLine id = ProfileRules::idLine(info);
  cell->userIdLabel->setText(id.text);
  if (id.pretty) {
    cell->makeBeautifulFrame(false);
    cell->beautifulImageView->setImage(platform::imageNamed(id.markImage));
  } else {
    cell->beautifulImageView->hide();
  }
  const QList<platform::ImageView*> badges = cell->makeBadgeIdsImageView();
  for (int j = 0; j < badgeIdMostCount_ && j < badges.size(); ++j) {
    badges[j]->setImageWithURL(
        QUrl(ProfileImages::headerBadgeUrl(huiZhangUrlString_, badgeIdmAry_[j])),
        platform::imageNamed("kav_profile_huiZhang"));
  }
  if (!careButton_) return;
  if (isOwnProfile()) {
    careButton_->hide();
    return;
  }
  const QVariant following = info.isFollowingUser;
  if (Value::isNumber(following) || Value::isString(following)) {
    const qint64 f = Value::longLongValue(following);
    if (f == 1) {
      careButton_->setText(U("已关注"));
      careButton_->setStyleSheet(
          "QPushButton { color: white; background: transparent; border: 1px solid white;"
          " border-radius: 14px; font-size: 14px; }");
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
}

void KAVHostProfileViewController::didSelectRowAtIndexPath(int section, int row) {
  const HostProfileInfo& info = hostProfileInfo_;
  if (section == kRelations && row == 0) {
    if (ProfileRules::integer(info.followingNum) == 0) {
      showToast(U("关注人数为空"));
      return;
    }
    openList(1, info.followingNum);
  } else if (section == kRelations && row == 1) {
    if (ProfileRules::integer(info.followedNum) == 0) {
      showToast(U("粉丝人数为空"));
      return;
    }
    openList(0, info.followedNum);
  } else if (section == kFamilies && row < familyMAry_.size()) {
    const qint64 familyId = ProfileRules::integer(familyMAry_[row].value(FamilyRoles::kFamilyId));
    if (AppLinks::table().openFamilyHome) AppLinks::table().openFamilyHome(this, familyId);
  }
}

void KAVHostProfileViewController::openList(int listType, const QVariant&) {
  // The lists of another user arrive with the follow and fans lists.
  if (!navigationController()) return;
  navigationController()->pushViewController(
      new PlaceholderScreen("KAVHostOrVisitorProfileViewController",
                            listType == 1 ? U("关注") : U("粉丝")),
      true);
}
