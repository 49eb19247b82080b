#include "profile/KAVProfileTableViewController.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

#include "core/AppLinks.h"
#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "core/widgets/ImageLevelUtil.h"
#include "platform/DeviceProfile.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/Value.h"
#include "profile/ProfileCells.h"
#include "profile/ProfileImages.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

int frameWidth() { return platform::DeviceProfile::current().screenSize.width(); }

QVariant viewerUid() { return GlobalData::sharedInstance()->getUserInfo().value("uid"); }

}  // namespace

KAVProfileTableViewController::KAVProfileTableViewController(QWidget* parent)
    : KAVHttpViewController(parent) {}

// ---- life --------------------------------------------------------------------------------------

void KAVProfileTableViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  setTitle(navigationTitle_);
  customNavgationItemTitleWithFont(navigationTitle_, 22);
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
  reloadData();
}

void KAVProfileTableViewController::viewWillAppear(bool animated) {
  KAVHttpViewController::viewWillAppear(animated);
  carListArr_.clear();
}

// ---- car choice --------------------------------------------------------------------------------

void KAVProfileTableViewController::cellviewTaped(platform::ImageView* image) {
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

std::optional<QVariantMap> KAVProfileTableViewController::replyObject(
    const std::optional<QByteArray>& data, KAVHttpViewController* screen, int acid) {
  if (!data || data->isEmpty()) return std::nullopt;  // the base has said so
  bool ok = false;
  const QVariant parsed = Value::fromJson(*data, &ok);
  if (!ok || !Value::isDictionary(parsed)) {
    qWarning().noquote() << "==> profile reply is not a JSON object; action" << acid;
    screen->showToast(U("数据请求失败"));
    return std::nullopt;
  }
  return parsed.toMap();
}

void KAVProfileTableViewController::applyProfile(const HostProfileInfo& view,
                                                 const QVariantMap& data) {
  hostProfileInfo_ = view;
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

int KAVProfileTableViewController::numberOfRowsInSection(int section) const {
  switch (section) {
    case kHeader: return 1;
    case kLevels: return int(levelRows().size());
    case kRelations: return 2;
    case kFamilies: return int(familyMAry_.size());
    case kGarage: return ProfileRules::garageRows(int(carListArr_.size()));
    default: return 0;
  }
}

QString KAVProfileTableViewController::titleForHeaderInSection(int section) const {
  switch (section) {
    case kLevels: return U("成就");
    case kRelations: return U("关系");
    case kFamilies: return familyMAry_.isEmpty() ? QString() : U("家族");
    case kGarage: return carListArr_.isEmpty() ? QString() : U("车库");
    default: return QString();
  }
}

QWidget* KAVProfileTableViewController::cellAt(int section, int row) const {
  return cells_.value({section, row}, nullptr);
}

QString KAVProfileTableViewController::plainId() const {
  return ProfileRules::text(hostProfileInfo_.zUserId);
}

QWidget* KAVProfileTableViewController::sectionHeader(int section) {
  auto* view = new QWidget();
  view->setFixedSize(frameWidth(), kSectionHeaderHeight);
  auto* label = new platform::Label(titleForHeaderInSection(section), view);
  label->setGeometry(14, 12, frameWidth() - 14, 30);
  label->setStyleSheet("QLabel { background: transparent; color: #6d6d72; font-size: 14px; }");
  return view;
}

void KAVProfileTableViewController::reloadData() {
  if (!mTableView_) return;
  const int scroll = mTableView_->verticalScrollBar()->value();
  cells_.clear();
  lastImageView_ = nullptr;
  auto* content = new QWidget();
  content->setObjectName("profileTableContent");
  content->setStyleSheet("#profileTableContent { background: #efeff4; }");
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->setSizeConstraint(QLayout::SetFixedSize);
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

QWidget* KAVProfileTableViewController::makeCell(int section, int row) {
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
      const QList<ProfileRules::LevelRow> rows = levelRows();
      if (row >= rows.size()) return cell;
      const ProfileRules::LevelRow& level = rows[row];
      cell->nameTitleLabel->setText(level.name);
      cell->numberLabel->setText(level.number);
      // A host's VIP and wealth rows hide the small pair; anyone else's leave it empty.
      const bool host = ProfileRules::integer(info.isAuthenticated) != 0;
      switch (level.kind) {
        case ProfileRules::LevelRow::Host:
          cell->leftImageView_small->setImage(ImageLevelUtil::getHostLevelImage(level.level));
          cell->rightImageView_small->setImage(
              ImageLevelUtil::getHostLevelGrayImage(level.level + 1));
          cell->leftImageView_big->hide();
          cell->rightImageView_big->hide();
          break;
        case ProfileRules::LevelRow::Vip:
          cell->leftImageView_big->setImage(ImageLevelUtil::getVipLevelImage(level.level));
          cell->rightImageView_big->hide();
          if (host) {
            cell->leftImageView_small->hide();
            cell->rightImageView_small->hide();
          }
          break;
        case ProfileRules::LevelRow::Wealth:
          cell->leftImageView_big->setImage(ImageLevelUtil::getRichLevelImage(level.level));
          cell->rightImageView_big->setImage(
              ImageLevelUtil::getRichLevelGrayImage(level.level + 1));
          if (host) {
            cell->leftImageView_small->hide();
            cell->rightImageView_small->hide();
          }
          break;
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
        const QList<QWidget*> views{half.image, half.name, half.validity, half.mark};
        const int index = 2 * row + h;
        const bool shown = index < carListArr_.size();
        for (QWidget* v : views) v->setVisible(shown);
        if (!shown) continue;
        const UserProfileCarList& car = carListArr_[index];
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

void KAVProfileTableViewController::fillHeader(KAVUserProfileHeaderTableViewCell* cell) {
  const HostProfileInfo& info = hostProfileInfo_;
  cell->setStyleSheet("KAVUserProfileHeaderTableViewCell { background: #FB3F44; }");
  if (!hasProfile_) {
    // Nothing to show until the first reply: the avatar placeholder only.
    cell->userHeadImageView->setImage(platform::imageNamed("kav_profile_header_default"));
    cell->userLevelImageView->hide();
    cell->isCareButton->hide();
    cell->changeUserInfoButton->hide();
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
  cell->userIdLabel->setText(id.pretty ? id.text : plainId());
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
  decorateHeader(cell);
}

void KAVProfileTableViewController::didSelectRowAtIndexPath(int section, int row) {
  const HostProfileInfo& info = hostProfileInfo_;
  if (section == kRelations && row == 0) {
    if (ProfileRules::integer(info.followingNum) == 0) {
      showToast(U("关注人数为空"));
      return;
    }
    openRelationList(1, info.followingNum);
  } else if (section == kRelations && row == 1) {
    if (ProfileRules::integer(info.followedNum) == 0) {
      showToast(U("粉丝人数为空"));
      return;
    }
    openRelationList(0, info.followedNum);
  } else if (section == kFamilies && row < familyMAry_.size()) {
    const qint64 familyId = ProfileRules::integer(familyMAry_[row].value(FamilyRoles::kFamilyId));
    if (AppLinks::table().openFamilyHome) AppLinks::table().openFamilyHome(this, familyId);
  }
}
