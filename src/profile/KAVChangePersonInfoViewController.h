#pragma once

#include <QImage>
#include <QPointer>
#include <optional>

#include "core/screens/KAVHttpViewController.h"
#include "core/widgets/DialogView.h"
#include "platform/ImageCropView.h"
#include "platform/ImagePicker.h"
#include "profile/KAVNickNameChangeViewController.h"
#include "profile/ProfileEditViews.h"

class AvatarUploader;
class KAVUserProfileRelationTableViewCell;
class QPushButton;

// "修改资料": the signed-in user's avatar, nickname, sex and phone binding as four rows.
//  - avatar: a source chooser, the platform's picture picker, a square crop ("完成" ends it),
//    then a multipart upload; only success writes the picture where the login record points
//    and posts "刷新头像" (the crop waits in memory meanwhile). The upload runs behind the
//    loading overlay without blocking the main thread.
//  - nickname: the nickname screen, which hands the accepted nickname back.
//  - sex: a male-or-female chooser; a different choice sends action 1008 (type 2).
//  - phone: the phone binding screen while no number is bound; its success notification
//    ("NotificationHaveBindedPhoneNumber") shows the number masked.
class KAVChangePersonInfoViewController : public KAVHttpViewController,
                                          public KAVHeaderImageChangeViewDelegate,
                                          public KAVSexStyleChangeViewDelegate,
                                          public KAVNickNameChangeViewControllerDelegate {
  Q_OBJECT
 public:
  static constexpr int kAcidChangeInfo = 1008;
  static constexpr int kRowHeight = 60;
  static constexpr int kCropSide = 155;
  static constexpr char kPickedFile[] = "userAvatar.png";
  static constexpr char kCroppedFile[] = "quorvelaVATAR.png";

  explicit KAVChangePersonInfoViewController(QWidget* parent = nullptr);
  ~KAVChangePersonInfoViewController() override;

  void setKavHeadImageViewURLString(const QVariant& url) { kavHeadImageViewURLString_ = url; }
  void setKavNickNameString(const QVariant& nickName);
  // nil (not given) differs from the empty string (no number bound).
  void setMobileNoString(const std::optional<QString>& number) { mobileNoString_ = number; }
  void setKavSexStyleString(const std::optional<QString>& sex) { kavSexStyleString_ = sex; }

  // The bound number as the phone row shows it: characters four to seven become "*" (only
  // those that exist).
  static QString maskedNumber(const QString& number);

  // Row taps, as the table reports them.
  void didSelectRowAtIndexPath(int row);
  void refreshPhoneNum(const QVariant& number);
  void makeNewNickName(const QString& nickName) override;
  void closeCustomAlertView(int tag) override;
  void imagePickerAndCloseCustomAlertView(int tag) override;
  // The picker's answer: a picture, a null picture (unreadable) or nothing (cancelled).
  void imagePickerControllerDidFinishPickingMediaWithInfo(const std::optional<QImage>& picked);
  void ScissorsAvapic();
  void rightButtonitemClicked();  // "完成" while cropping
  void saveImage();
  void upLoadImage();
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;

  // State for tests and drawing.
  QWidget* mTableView() const { return mTableView_; }
  KAVChangeHeaderTableViewCell* headCell() const { return headCell_; }
  KAVUserProfileRelationTableViewCell* relationCell(int row) const;
  QWidget* cellAt(int row) const;
  DialogView* customAlertView() const { return customAlertView_; }
  platform::ImageCropView* cropView() const { return cropView_; }
  QPushButton* navRightBtn() const { return navRightBtn_; }
  std::optional<QString> sexString() const { return sexString_; }
  std::optional<QString> mobileNoString() const { return mobileNoString_; }
  QString kavNickNameString() const { return kavNickNameString_; }
  bool isPush() const { return isPush_; }
  bool isUploading() const;
  QString path() const { return path_; }
  QString filePath() const { return filePath_; }

 protected:
  void viewDidLoad() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void reloadRow(int row);
  void showDialog(QWidget* content);
  void closeDialog();
  void uploadFailed();
  void uploadFinished(const std::optional<QByteArray>& reply);

  QVariant kavHeadImageViewURLString_;
  QString kavNickNameString_;
  std::optional<QString> kavSexStyleString_;
  std::optional<QString> mobileNoString_;
  std::optional<QString> sexString_;
  int indexPath_ = -1;
  bool isPush_ = false;
  int connectIndex_ = 0;
  QString path_;
  QString filePath_;       // the kept avatar, once an upload has been accepted
  QByteArray pendingPng_;  // the crop on its way to the service
  QPushButton* navRightBtn_ = nullptr;
  KAVChangeHeaderTableViewCell* headCell_ = nullptr;
  QList<QWidget*> cells_;
  QPointer<DialogView> customAlertView_;
  QPointer<platform::ImageCropView> cropView_;
  QWidget* mTableView_ = nullptr;
  AvatarUploader* uploader_ = nullptr;
};
