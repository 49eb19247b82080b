#pragma once

#include <QPointer>
#include <QPushButton>

#include "account/LoginDelegates.h"
#include "core/widgets/CustomAlertView.h"
#include "profile/KAVProfileTableViewController.h"

// The profile of one user or host: header (avatar, name, VIP, id or pretty number, badges,
// follow), level rows, follows and fans, families and garage. Loads the profile (action 1005)
// each time it comes on screen; follows (1025, logging in first when needed); on the viewer's
// own profile a car tap chooses the car in use (1097). Opened by every screen that shows a
// person, with the user id and the title ("个人档案" or "主播档案") set before the push.
class KAVHostProfileViewController : public KAVProfileTableViewController,
                                     public CustomAlertViewDelegate,
                                     public LoginSuccessDelegate {
  Q_OBJECT
  // The two settings of the opener, for openers that make the screen by its nib name.
  Q_PROPERTY(qint64 kav_uid READ kav_uid WRITE setKav_uid)
  Q_PROPERTY(QString _titleNameString READ titleNameString WRITE set_titleNameString)
 public:
  static constexpr int kAcidProfile = 1005;
  static constexpr int kAcidFollow = 1025;

  explicit KAVHostProfileViewController(QWidget* parent = nullptr);

  void setKav_uid(qint64 uid) { kav_uid_ = uid; }
  qint64 kav_uid() const { return kav_uid_; }
  void set_titleNameString(const QString& title) { titleNameString_ = title; }
  QString titleNameString() const { return titleNameString_; }

  void isHostOrOthersRequest();
  void careRequest();
  void isCareBtnClicked();
  void toLogin();
  void onLoginSuccessWithUidWithAmount(const QVariant& uid, const QVariant& amount) override;
  void alertViewClickedButtonAtIndex(int tag, int buttonIndex) override;
  using KAVHttpViewController::alertViewClickedButtonAtIndex;

  QPushButton* careButton() const { return careButton_; }
  bool isOwnProfile() const override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void requestProfile() override { isHostOrOthersRequest(); }
  QList<ProfileRules::LevelRow> levelRows() const override;
  void decorateHeader(KAVUserProfileHeaderTableViewCell* cell) override;
  void openRelationList(int listType, const QVariant& total) override;
  void replyRead(int acid, const QVariantMap& reply) override;

 private:
  qint64 kav_uid_ = 0;
  QString titleNameString_;
  CustomAlertView customAlertView_;
  QPointer<QPushButton> careButton_;
};
