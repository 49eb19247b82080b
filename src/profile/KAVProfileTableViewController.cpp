#include "profile/KAVProfileTableViewController.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/AppLinks.h"
#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "core/widgets/ImageLevelUtil.h"
#include "platform/Background.h"
#include "platform/DeviceProfile.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/PhoneColumn.h"
#include "platform/Value.h"
#include "platform/ValueText.h"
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
  mTableView_ = new platform::ListView(this);
  mTableView_->setObjectName("mTableView");
  mTableView_->setAttribute(Qt::WA_StyledBackground, true);
  mTableView_->setStyleSheet("#mTableView { background: #efeff4; border: none; }");
  mTableView_->setVariableRowHeights(true);
  registerCells();
  mTableView_->setDataSource(this);
  layout->addWidget(mTableView_);
  // Its rows are laid out for the phone's width: in a wider window, a column of that width.
  platform::keepToPhoneWidth(layout);

  huiZhangUrlString_ = ProfileImages::headerBadgeBase(frameWidth());
  badgeIdmAry_.clear();
  carListArr_ = {};
  familyMAry_ = {};
  badgeIdMostCount_ = 0;
  reloadData();
}

void KAVProfileTableViewController::viewWillAppear(bool animated) {
  KAVHttpViewController::viewWillAppear(animated);
  carListArr_ = {};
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
  if (lastImageView_) lastImageView_->setImage(platform::imageNamed("kav_login_normal"));
  sendRequest(kAcidChangeCar, *url,
              HixProtocolHelper::JSONForChangeCarWithUidWithCarSn(
                  viewerUid(), Value::describe(carListArr_[index].carSn)));
  // The mark moves at once, and rows drawn again keep it there; a failed choice is put right
  // by the next reply.
  chosenCar_ = index;
  if (auto* mark = qobject_cast<platform::ImageView*>(
          ProfileCells::viewWithTag(image->parentWidget(), tag + 1))) {
    mark->setImage(platform::imageNamed("kav_login_click"));
    lastImageView_ = mark;
  }
}

// ---- replies -----------------------------------------------------------------------------------

void KAVProfileTableViewController::sendRequest(int acid, const QString& url,
                                                const QByteArray& body) {
  ++replyGeneration_;
  pendingAction_ = acid;
  POSTDataWithHUD(url, body, true);
}

void KAVProfileTableViewController::connectionDidCancel() {
  ++replyGeneration_;
  KAVHttpViewController::connectionDidCancel();
}

namespace {
// Lists of at least this many records are kept as rows of the reply and read when shown.
constexpr qsizetype kRowsFrom = 200;
}  // namespace

void KAVProfileTableViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  if (!data || data->isEmpty()) {
    KAVHttpViewController::didFinishLoadingData(data);  // which says so
    return;
  }
  // A long reply is read on a worker; meanwhile a newer request (or a cancel) makes it stale.
  // The request counts as running until its reply is in the screen.
  const int acid = pendingAction_;
  const quint64 generation = replyGeneration_;
  platform::parseJsonReply(
      this, *data,
      [this, acid, generation, bytes = *data](const QVariant& parsed, bool ok) {
        if (generation != replyGeneration_) return;
        {
          // The base reads the reply's code from this parse.
          const Value::ParsedAhead ahead(bytes, parsed, ok);
          KAVHttpViewController::didFinishLoadingData(bytes);
        }
        if (!ok || !Value::isDictionary(parsed)) {
          qWarning().noquote() << "==> profile reply is not a JSON object; action" << acid;
          showToast(U("数据请求失败"));
          return;
        }
        replyRead(acid, parsed.toMap());
      },
      nullptr, kRowsFrom);
}

void KAVProfileTableViewController::applyProfile(const HostProfileInfo& view,
                                                 const QVariantMap& data) {
  hostProfileInfo_ = view;
  hasProfile_ = true;
  badgeIdmAry_ = ProfileRules::badgeIds(hostProfileInfo_);
  badgeIdMostCount_ = ProfileRules::badgeIdMostCount(badgeIdmAry_);
  carListArr_ = ProfileRules::cars(data.value("car"));
  chosenCar_ = -1;
  familyMAry_ = FamilyRoleRowList::of(data.value("familyRoleInfo"));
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

QWidget* KAVProfileTableViewController::cellAt(int section, int row) {
  if (!mTableView_ || row < 0 || row >= mTableView_->numberOfRows(section)) return nullptr;
  const platform::IndexPath path{section, row};
  mTableView_->scrollToRow(path);
  return mTableView_->cellForRow(path);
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
  lastImageView_ = nullptr;  // found again as the garage rows are drawn
  mTableView_->reloadData();
}

// ---- the list's data source ----------------------------------------------------------------------

namespace {
const char* const kHeaderCell = "headerCell";
const char* const kAchieveCell = "achieveCell";
const char* const kRelationCell = "relationCell";
const char* const kFamilyCell = "familyCell";
const char* const kParkLotCell = "parkLotCellID";
const char* const kParkLotCellPlus = "parkLotCellIDPlus";
}  // namespace

void KAVProfileTableViewController::registerCells() {
  const int width = frameWidth();
  mTableView_->registerCellFactory(kHeaderCell, [width]() -> QWidget* {
    auto* cell = new KAVUserProfileHeaderTableViewCell(width);
    cell->setStyleSheet("KAVUserProfileHeaderTableViewCell { background: #FB3F44; }");
    return cell;
  });
  mTableView_->registerCellFactory(kAchieveCell, [width]() -> QWidget* {
    auto* cell = new KAVUserProfileAchieveTableViewCell(width);
    cell->nameTitleLabel->setStyleSheet("color: #585858; font-size: 15px;");
    cell->numberLabel->setStyleSheet("color: #676767; font-size: 13px;");
    return cell;
  });
  mTableView_->registerCellFactory(kRelationCell, [width]() -> QWidget* {
    auto* cell = new KAVUserProfileRelationTableViewCell(width);
    cell->titleLabel->setStyleSheet("color: #585858; font-size: 15px;");
    cell->rightLabel->setStyleSheet("color: #585858; font-size: 15px;");
    cell->setDisclosure(true);
    cell->setCursor(Qt::PointingHandCursor);
    return cell;
  });
  mTableView_->registerCellFactory(kFamilyCell, [width]() -> QWidget* {
    auto* cell = new KAvProfileFamilysCell(width);
    cell->setDisclosure(true);
    cell->setCursor(Qt::PointingHandCursor);
    return cell;
  });
  const auto garage = [this, width](bool plus) {
    return [this, width, plus]() -> QWidget* {
      KAVUserProfileParkingLotTableViewCell* cell =
          plus ? new KAVUserProfileParkingLotTableViewCellPlus(width)
               : new KAVUserProfileParkingLotTableViewCell(width);
      connect(cell, &KAVUserProfileParkingLotTableViewCell::carTapped, this,
              [this](platform::ImageView* image) { cellviewTaped(image); });
      return cell;
    };
  };
  mTableView_->registerCellFactory(kParkLotCell, garage(false));
  mTableView_->registerCellFactory(kParkLotCellPlus, garage(true));
}

int KAVProfileTableViewController::numberOfSections(platform::ListView*) { return kSectionCount; }

int KAVProfileTableViewController::numberOfRows(platform::ListView*, int section) {
  return numberOfRowsInSection(section);
}

double KAVProfileTableViewController::heightForRow(platform::ListView*,
                                                   const platform::IndexPath& path) {
  switch (path.section) {
    case kHeader: return KAVUserProfileHeaderTableViewCell::kHeight;
    case kLevels: return KAVUserProfileAchieveTableViewCell::kHeight;
    case kRelations: return KAVUserProfileRelationTableViewCell::kHeight;
    case kFamilies: return KAvProfileFamilysCell::kHeight;
    case kGarage: return KAVUserProfileParkingLotTableViewCell::kHeight;
    default: return 0;
  }
}

double KAVProfileTableViewController::heightForHeader(platform::ListView*, int section) {
  return section == kHeader ? 0 : kSectionHeaderHeight;
}

QWidget* KAVProfileTableViewController::viewForHeader(platform::ListView*, int section) {
  return sectionHeader(section);
}

void KAVProfileTableViewController::didSelectRow(platform::ListView* view,
                                                 const platform::IndexPath& path) {
  view->deselectRow();
  didSelectRowAtIndexPath(path.section, path.row);
}

QWidget* KAVProfileTableViewController::cellForRow(platform::ListView* view,
                                                   const platform::IndexPath& path) {
  const int row = path.row;
  switch (path.section) {
    case kHeader: {
      auto* cell =
          static_cast<KAVUserProfileHeaderTableViewCell*>(view->dequeueReusableCell(kHeaderCell, path));
      fillHeader(cell);
      return cell;
    }
    case kLevels: {
      auto* cell = static_cast<KAVUserProfileAchieveTableViewCell*>(
          view->dequeueReusableCell(kAchieveCell, path));
      fillLevel(cell, row);
      return cell;
    }
    case kRelations: {
      auto* cell = static_cast<KAVUserProfileRelationTableViewCell*>(
          view->dequeueReusableCell(kRelationCell, path));
      const HostProfileInfo& info = hostProfileInfo_;
      cell->titleLabel->setText(row == 0 ? U("关注") : U("粉丝"));
      cell->rightLabel->setText(ProfileRules::text(row == 0 ? info.followingNum : info.followedNum));
      return cell;
    }
    case kFamilies: {
      auto* cell =
          static_cast<KAvProfileFamilysCell*>(view->dequeueReusableCell(kFamilyCell, path));
      const QVariantMap family = familyMAry_.at(row);
      cell->badgeImageView->setImage(platform::imageNamedIfPresent(
          FamilyRoles::badgeImageName(family.value(FamilyRoles::kBadgeKind))));
      platform::setOneLineText(cell->badgeNameLabel,
                               ProfileRules::text(family.value(FamilyRoles::kBadgeWord)));
      cell->shenFenLabel->setText(family.value(FamilyRoles::kRole).toString());
      return cell;
    }
    case kGarage: {
      const platform::DeviceProfile& device = platform::DeviceProfile::current();
      const bool plus = device.isPhone() && device.longerSide() == 736;
      auto* cell = static_cast<KAVUserProfileParkingLotTableViewCell*>(
          view->dequeueReusableCell(plus ? kParkLotCellPlus : kParkLotCell, path));
      fillGarage(cell, row);
      return cell;
    }
    default: return nullptr;
  }
}

// Every view of the row is set: the cell may have shown another level before.
void KAVProfileTableViewController::fillLevel(KAVUserProfileAchieveTableViewCell* cell, int row) {
  const QList<platform::ImageView*> images{cell->leftImageView_big, cell->rightImageView_big,
                                           cell->leftImageView_small, cell->rightImageView_small};
  for (platform::ImageView* image : images) {
    image->setImage(QImage());
    image->show();
  }
  const QList<ProfileRules::LevelRow> rows = levelRows();
  if (row >= rows.size()) {
    cell->nameTitleLabel->clear();
    cell->numberLabel->clear();
    return;
  }
  const ProfileRules::LevelRow& level = rows[row];
  cell->nameTitleLabel->setText(level.name);
  platform::setOneLineText(cell->numberLabel, level.number);
  // A host's VIP and wealth rows hide the small pair; anyone else's leave it empty.
  const bool host = ProfileRules::integer(hostProfileInfo_.isAuthenticated) != 0;
  switch (level.kind) {
    case ProfileRules::LevelRow::Host:
      cell->leftImageView_small->setImage(ImageLevelUtil::getHostLevelImage(level.level));
      cell->rightImageView_small->setImage(ImageLevelUtil::getHostLevelGrayImage(level.level + 1));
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
      cell->rightImageView_big->setImage(ImageLevelUtil::getRichLevelGrayImage(level.level + 1));
      if (host) {
        cell->leftImageView_small->hide();
        cell->rightImageView_small->hide();
      }
      break;
  }
  cell->makeFrameNormalWithFillWithCellWith(level.target, level.reached, frameWidth());
}

// Row r shows cars 2r and 2r + 1; every view of both halves is set, the cell may have shown
// other cars before. Pictures are asked for here, as the row comes into view.
void KAVProfileTableViewController::fillGarage(KAVUserProfileParkingLotTableViewCell* cell,
                                               int row) {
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
    if (lastImageView_ == half.mark) lastImageView_ = nullptr;
    if (!shown) {
      half.image->cancelImageLoad();
      half.image->setImage(QImage());
      continue;
    }
    const UserProfileCarList car = carListArr_[index];
    half.image->setImageWithURL(QUrl(ProfileImages::carImageUrl(Value::text(car.carSn))));
    half.name->setText(ProfileRules::text(car.carName));
    half.validity->setText(car.validityText());
    const bool inUse = chosenCar_ >= 0 ? index == chosenCar_ : car.inUse();
    if (inUse) {
      half.mark->setImage(platform::imageNamed("kav_login_click"));
      if (own) lastImageView_ = half.mark;
    } else {
      half.mark->setImage(own ? platform::imageNamed("kav_login_normal") : QImage());
    }
    if (own)
      half.image->setCursor(Qt::PointingHandCursor);
    else
      half.image->unsetCursor();
  }
  cell->setCarTapsEnabled(own);
}

void KAVProfileTableViewController::fillHeader(KAVUserProfileHeaderTableViewCell* cell) {
  const HostProfileInfo& info = hostProfileInfo_;
  cell->prepareForReuse();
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
  platform::setOneLineText(cell->userNameLabel, ProfileRules::text(info.userNickname));
  const ProfileRules::IdLine id = ProfileRules::idLine(info);
  cell->setIdText(id.pretty ? id.text : plainId());
  const qint32 vip = Value::intValue(info.vip);
  if (vip != 0) {
    cell->makeIdFrameWithVip(false);
    cell->userLevelImageView->show();
    cell->userLevelImageView->setImage(ImageLevelUtil::getVipLevelImage(vip));
  } else {
    cell->makeIdFrameWithVip(true);
  }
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
    const qint64 familyId =
        ProfileRules::integer(familyMAry_.at(row).value(FamilyRoles::kFamilyId));
    if (AppLinks::table().openFamilyHome) AppLinks::table().openFamilyHome(this, familyId);
  }
}
