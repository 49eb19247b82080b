#include "profile/KAVChangePersonInfoViewController.h"

#include <QDebug>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <utility>

#include "account/BindPhoneNumberController.h"
#include "core/api/AppNetwork.h"
#include "core/api/HixProtocolHelper.h"
#include "core/api/ReplyCodes.h"
#include "core/model/GlobalData.h"
#include "core/model/LocalAvatarPath.h"
#include "core/widgets/DialogView.h"
#include "core/widgets/UserMessages.h"
#include "platform/AppPaths.h"
#include "platform/DeviceProfile.h"
#include "platform/ImageCropView.h"
#include "platform/ImageLoader.h"
#include "platform/ImageView.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenFactory.h"
#include "platform/Value.h"
#include "platform/ValueText.h"
#include "profile/AvatarUpload.h"
#include "profile/Notifications.h"
#include "platform/Label.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

const QString kMale = QString::fromUtf8("男");
const QString kFemale = QString::fromUtf8("女");

// Writes bytes to file in one step: the old file stays whole until the new one is complete.
bool writeAtomically(const QString& file, const QByteArray& bytes) {
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return false;
  if (out.write(bytes) != bytes.size()) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

QByteArray encodePicture(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (image.save(&buffer, "PNG")) return bytes;
  bytes.clear();
  buffer.seek(0);
  image.save(&buffer, "JPEG", 100);
  return bytes;
}

}  // namespace

KAVChangePersonInfoViewController::KAVChangePersonInfoViewController(QWidget* parent)
    : KAVHttpViewController(parent) {
  setObjectName("KAVChangePersonInfoViewController");
}

KAVChangePersonInfoViewController::~KAVChangePersonInfoViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (customAlertView_) delete customAlertView_.data();
}

void KAVChangePersonInfoViewController::setKavNickNameString(const QVariant& nickName) {
  kavNickNameString_ = nickName.isValid() && !Value::isNull(nickName) ? Value::text(nickName)
                                                                       : QString();
}

QString KAVChangePersonInfoViewController::maskedNumber(const QString& number) {
  QString out = number;
  for (int i = 3; i < 7 && i < out.size(); ++i) out[i] = QLatin1Char('*');
  return out;
}

void KAVChangePersonInfoViewController::resizeEvent(QResizeEvent* event) {
  KAVHttpViewController::resizeEvent(event);
  if (mTableView_) mTableView_->move(qMax(0, (width() - mTableView_->width()) / 2), 0);
}

void KAVChangePersonInfoViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(0xf0, 0xf0, 0xf2));
  setPalette(palette);
  customNavgationItemTitleWithFont(U("修改资料"), 22);
  customNavgationLeftItem();
  // The bar shows whatever item it holds: the button hides inside a holder of its own size.
  auto* holder = new QWidget();
  holder->setFixedSize(40, 30);
  navRightBtn_ = new QPushButton(U("完成"), holder);
  navRightBtn_->setObjectName("navRightBtn");
  navRightBtn_->setFixedSize(40, 30);
  navRightBtn_->setFlat(true);
  navRightBtn_->setStyleSheet("QPushButton { color: white; border: none; background: transparent; }");
  navRightBtn_->setVisible(false);
  connect(navRightBtn_, &QPushButton::clicked, this, [this] { rightButtonitemClicked(); });
  navigationItem()->setRightItem(holder);
  sexString_ = kavSexStyleString_;

  // The rows are laid out for the phone's width, whatever the window's width when they are made:
  // in a wider window they stand in a column of that width, centred (see resizeEvent).
  const int w = platform::DeviceProfile::current().screenSize.width();
  mTableView_ = new QWidget(this);
  mTableView_->setObjectName("mTableView");
  mTableView_->setGeometry(qMax(0, (width() - w) / 2), 0, w, 4 * kRowHeight);
  headCell_ = new KAVChangeHeaderTableViewCell(w, mTableView_);
  cells_ << headCell_;
  for (int row = 1; row < 4; ++row) cells_ << new KAVUserProfileRelationTableViewCell(w, mTableView_);
  for (int row = 0; row < 4; ++row) {
    auto* cell = static_cast<ProfileCells::Row*>(cells_[row]);
    cell->move(0, row * kRowHeight);
    cell->setDisclosure(true);
    connect(cell, &ProfileCells::Row::tapped, this, [this, row] { didSelectRowAtIndexPath(row); });
    reloadRow(row);
  }
  platform::NotificationCenter::defaultCenter().addObserver(
      this, ProfileNotifications::kHaveBindedPhoneNumber,
      [this](const platform::Notification& n) { refreshPhoneNum(n.object); });
}

QWidget* KAVChangePersonInfoViewController::cellAt(int row) const {
  return row >= 0 && row < cells_.size() ? cells_[row] : nullptr;
}

KAVUserProfileRelationTableViewCell* KAVChangePersonInfoViewController::relationCell(int row) const {
  return qobject_cast<KAVUserProfileRelationTableViewCell*>(cellAt(row));
}

void KAVChangePersonInfoViewController::reloadRow(int row) {
  const QColor text("#585858");
  const QString style = QStringLiteral("color: %1; font-size: 15px;").arg(text.name());
  if (row == 0) {
    headCell_->rightlabel->setStyleSheet(style);
    headCell_->headImageView->setImageWithURL(
        QUrl(kavHeadImageViewURLString_.typeId() == QMetaType::QString
                 ? kavHeadImageViewURLString_.toString()
                 : QString()),
        platform::imageNamed("kav_profile_listHead"));
    return;
  }
  KAVUserProfileRelationTableViewCell* cell = relationCell(row);
  if (!cell) return;
  cell->titleLabel->setStyleSheet(style);
  cell->rightLabel->setStyleSheet(style);
  switch (row) {
    case 1:
      cell->titleLabel->setText(U("昵称"));
      platform::setOneLineText(cell->rightLabel, kavNickNameString_);
      break;
    case 2:
      cell->titleLabel->setText(U("性别"));
      cell->rightLabel->setText(sexString_.value_or(QString()));
      break;
    case 3:
      cell->titleLabel->setText(U("手机号"));
      // The hint is longer than the relation row leaves it: it takes the room up to the value.
      cell->tiShiLabel->setGeometry(70, 19, qMax(0, cell->width() - 180), 22);
      if (!mobileNoString_) {
        // Not given at all: nothing to show, nothing to open.
        cell->tiShiLabel->clear();
        cell->rightLabel->clear();
        isPush_ = false;
      } else if (mobileNoString_->isEmpty()) {
        cell->tiShiLabel->setText(U("绑定手机号可领取金豆奖励"));
        cell->rightLabel->setText(U("未绑定"));
        isPush_ = true;
      } else {
        cell->tiShiLabel->clear();
        cell->rightLabel->setText(maskedNumber(*mobileNoString_));
        isPush_ = false;
      }
      break;
    default:
      break;
  }
}

void KAVChangePersonInfoViewController::showDialog(QWidget* content) {
  closeDialog();
  QWidget* over = navigationController() ? static_cast<QWidget*>(navigationController()) : this;
  auto* dialog = new DialogView(over);
  dialog->setContainerView(content);
  dialog->show();
  customAlertView_ = dialog;
}

void KAVChangePersonInfoViewController::closeDialog() {
  if (customAlertView_) customAlertView_->close();
  customAlertView_ = nullptr;
}

void KAVChangePersonInfoViewController::didSelectRowAtIndexPath(int row) {
  switch (row) {
    case 0: {
      if (isUploading() || cropView_) break;  // one picture at a time
      auto* chooser = new KAVHeaderImageChangeView(
          QRect(0, 0, 272, 120),
          platform::ImagePicker::current().isSourceTypeAvailable(
              platform::ImagePicker::Source::Camera));
      chooser->setDelegate(this);
      showDialog(chooser);
      break;
    }
    case 1: {
      auto* screen = qobject_cast<KAVNickNameChangeViewController*>(
          platform::ScreenFactory::screenFromNib("KAVNickNameChangeViewController"));
      if (!screen) screen = new KAVNickNameChangeViewController();
      screen->setDelegate(this);
      screen->setKavNickNameString(kavNickNameString_);
      if (navigationController())
        navigationController()->pushViewController(screen, true);
      else
        delete screen;
      break;
    }
    case 2: {
      auto* chooser = new KAVSexStyleChangeView(QRect(0, 0, 272, 120));
      chooser->markChosen(sexString_ == kMale ? KAVSexStyleChangeView::kMaleTag
                                              : KAVSexStyleChangeView::kFemaleTag);
      chooser->setDelegate(this);
      showDialog(chooser);
      break;
    }
    case 3:
      if (isPush_) {
        platform::ViewController* bind =
            platform::ScreenFactory::screenFromNib("BindPhoneNumberController");
        if (!bind) bind = new BindPhoneNumberController();
        presentViewController(new platform::NavigationController(bind), true);
      }
      break;
    default:
      return;
  }
  indexPath_ = row;
}

void KAVChangePersonInfoViewController::refreshPhoneNum(const QVariant& number) {
  if (!number.isValid() || Value::isNull(number)) return;
  mobileNoString_ = Value::text(number);
  reloadRow(3);
  isPush_ = false;
}

void KAVChangePersonInfoViewController::makeNewNickName(const QString& nickName) {
  if (indexPath_ != 1) return;
  kavNickNameString_ = nickName;
  reloadRow(1);
}

void KAVChangePersonInfoViewController::closeCustomAlertView(int tag) {
  const int current =
      sexString_ == kMale ? KAVSexStyleChangeView::kMaleTag : KAVSexStyleChangeView::kFemaleTag;
  if (tag != current) {
    if (const std::optional<QString> url = HixProtocolHelper::urlWithACID(kAcidChangeInfo)) {
      connectIndex_ = 2;
      POSTDataWithHUD(*url,
                      HixProtocolHelper::jsonforchangeNameWithtypeWithinfoWithid(
                          GlobalData::sharedInstance()->getUserInfo().value("uid"), 2, QVariant(),
                          sexString_ == kMale ? 2 : 1),
                      true);
    }
  }
  closeDialog();
}

void KAVChangePersonInfoViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  KAVHttpViewController::didFinishLoadingData(data);
  const bool pendingSex = connectIndex_ == 2;
  connectIndex_ = 0;
  if (!data || data->isEmpty()) return;  // the base has said so
  bool ok = false;
  const QVariant reply = Value::fromJson(*data, &ok);
  if (!ok || !Value::isDictionary(reply)) {
    qWarning().noquote() << "==> sex change: the reply is not a JSON object";
    showToast(U("数据请求失败"));
    return;
  }
  const int code = ReplyCodes::replyCode(reply);
  if (code == 200 && pendingSex && indexPath_ == 2) {
    sexString_ = sexString_ == kMale ? kFemale : kMale;
    reloadRow(2);
  } else if (code == 501 || code == 701) {
    showToast(U("服务器异常"));
  }
}

// ---- the avatar ----------------------------------------------------------------------------

void KAVChangePersonInfoViewController::imagePickerAndCloseCustomAlertView(int tag) {
  closeDialog();
  platform::ImagePicker& picker = platform::ImagePicker::current();
  const bool camera =
      tag == 0 && picker.isSourceTypeAvailable(platform::ImagePicker::Source::Camera);
  picker.pickImage(this,
                   camera ? platform::ImagePicker::Source::Camera
                          : platform::ImagePicker::Source::PhotoLibrary,
                   [this](std::optional<QImage> picked) {
                     imagePickerControllerDidFinishPickingMediaWithInfo(picked);
                   });
}

void KAVChangePersonInfoViewController::imagePickerControllerDidFinishPickingMediaWithInfo(
    const std::optional<QImage>& picked) {
  if (!picked) return;  // cancelled
  const QString documents = platform::documentsDir();
  QDir().mkpath(documents);
  const QString file = QDir(documents).filePath(kPickedFile);
  const QByteArray bytes = picked->isNull() ? QByteArray() : encodePicture(*picked);
  if (bytes.isEmpty() || !writeAtomically(file, bytes)) {
    qWarning().noquote() << "==> the picked picture could not be read or kept";
    uploadFailed();
    return;
  }
  path_ = file;
  ScissorsAvapic();
}

void KAVChangePersonInfoViewController::ScissorsAvapic() {
  const QImage picture = platform::imageWithContentsOfFile(path_);
  if (picture.isNull()) {
    uploadFailed();
    return;
  }
  if (cropView_) delete cropView_.data();
  navRightBtn_->setVisible(true);
  mTableView_->setVisible(false);
  // The screen's own area already starts below the navigation bar.
  cropView_ = new platform::ImageCropView(rect(), QSize(kCropSide, kCropSide), picture, this);
  cropView_->show();
}

void KAVChangePersonInfoViewController::rightButtonitemClicked() { saveImage(); }

void KAVChangePersonInfoViewController::saveImage() {
  if (!cropView_) return;
  const QImage cropped = cropView_->croppedImage();
  // The crop stays apart from the kept avatar until the service accepts it: a refused or lost
  // upload must leave the picture the record names as it was.
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (cropped.isNull() || !cropped.save(&buffer, "PNG")) png.clear();
  }
  navRightBtn_->setVisible(false);
  mTableView_->setVisible(true);
  cropView_->deleteLater();
  cropView_->hide();
  cropView_ = nullptr;
  if (png.isEmpty()) {
    uploadFailed();
    return;
  }
  pendingPng_ = png;
  upLoadImage();
}

bool KAVChangePersonInfoViewController::isUploading() const {
  return uploader_ && uploader_->isRunning();
}

void KAVChangePersonInfoViewController::upLoadImage() {
  if (isUploading()) return;
  // A picture that cannot be read back is never sent: the service would get a malformed body.
  const QByteArray png = pendingPng_;
  if (png.isEmpty() || QImage::fromData(png, "PNG").isNull()) {
    qWarning().noquote() << "==> the cropped picture could not be read back; nothing uploaded";
    pendingPng_.clear();
    uploadFailed();
    return;
  }
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  const QString sessionId = Value::describe(record.value("sessionId"));
  const std::optional<QUrl> url =
      AvatarUpload::address(record.value("uploadHeadImageUrl"), HixProtocolHelper::timeStamp(),
                            record.value("uid"), sessionId);
  if (!url || !AppNetwork::hasNetwork()) {
    qWarning().noquote() << "==> no usable upload address or no network; nothing uploaded";
    pendingPng_.clear();
    showToast(U("网络错误,上传失败"));
    return;
  }
  if (!uploader_) uploader_ = new AvatarUploader(this);
  showIndicator(true);
  uploader_->start(AvatarUpload::request(*url, sessionId), AvatarUpload::body(png),
                   [this](const std::optional<QByteArray>& reply) { uploadFinished(reply); });
}

void KAVChangePersonInfoViewController::uploadFinished(const std::optional<QByteArray>& reply) {
  hideIndicator(true);
  const QByteArray png = std::exchange(pendingPng_, QByteArray());
  if (!reply) {
    showToast(U("网络错误,上传失败"));
    return;
  }
  bool ok = false;
  const QVariant parsed = Value::fromJson(*reply, &ok);
  const int code = ok && Value::isDictionary(parsed) ? ReplyCodes::replyCode(parsed) : 0;
  if (code != 200) {
    qInfo().noquote() << "==> avatar upload refused, code" << code;
    uploadFailed();
    return;
  }
  showToast(U("头像上传成功"));
  headCell_->headImageView->setImage(QImage::fromData(png, "PNG"));
  // Only the accepted picture takes the kept file's place, in one step.
  const QString documents = platform::documentsDir();
  QDir().mkpath(documents);
  const QString file = QDir(documents).filePath(kCroppedFile);
  if (!writeAtomically(file, png)) {
    qWarning().noquote() << "==> the accepted avatar could not be kept in" << file;
    return;
  }
  filePath_ = file;
  GlobalData::sharedInstance()->setUserLocalAvatarUrl(LocalAvatarPath::toStored(filePath_));
  platform::NotificationCenter::defaultCenter().post(ProfileNotifications::kRefreshHeaderImage);
}

void KAVChangePersonInfoViewController::uploadFailed() {
  showToast(U("头像上传失败"));
  UserMessages::current().showAlert(U("提示"), U("头像上传失败！"), {U("确定")});
}
