#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QVariantMap>

#include "account/LoginDelegates.h"
#include "core/screens/KAVHttpViewController.h"
#include "core/widgets/CustomAlertView.h"
#include "platform/ImageView.h"
#include "profile/HostProfileInfo.h"
#include "profile/KAVFamilyIsJoinInfo.h"

class QScrollArea;
class QVBoxLayout;
class KAVUserProfileHeaderTableViewCell;

// The profile of one user or host: header (avatar, name, VIP, id or pretty number, badges,
// follow), level rows, follows and fans, families and garage. Loads the profile (action 1005)
// each time it comes on screen; follows (1025, logging in first when needed); on the viewer's
// own profile a car tap chooses the car in use (1097). Opened by every screen that shows a
// person, with the user id and the title ("个人档案" or "主播档案") set before the push.
class KAVHostProfileViewController : public KAVHttpViewController,
                                     public CustomAlertViewDelegate,
                                     public LoginSuccessDelegate {
  Q_OBJECT
 public:
  enum Section { kHeader = 0, kLevels = 1, kRelations = 2, kFamilies = 3, kGarage = 4 };
  static constexpr int kSectionCount = 5;
  static constexpr int kSectionHeaderHeight = 42;

  explicit KAVHostProfileViewController(QWidget* parent = nullptr);

  void setKav_uid(qint64 uid) { kav_uid_ = uid; }
  qint64 kav_uid() const { return kav_uid_; }
  void set_titleNameString(const QString& title) { titleNameString_ = title; }
  QString titleNameString() const { return titleNameString_; }

  // ---- actions ----
  void isHostOrOthersRequest();
  void careRequest();
  void isCareBtnClicked();
  void cellviewTaped(platform::ImageView* image);
  void toLogin();
  void onLoginSuccessWithUidWithAmount(const QVariant& uid, const QVariant& amount) override;
  void alertViewClickedButtonAtIndex(int tag, int buttonIndex) override;
  using KAVHttpViewController::alertViewClickedButtonAtIndex;
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;

  // ---- the table ----
  int numberOfRowsInSection(int section) const;
  QString titleForHeaderInSection(int section) const;
  void didSelectRowAtIndexPath(int section, int row);
  // The drawn row (nullptr when there is none).
  QWidget* cellAt(int section, int row) const;
  QScrollArea* mTableView() const { return mTableView_; }

  // ---- state ----
  const HostProfileInfo& hostProfileInfo() const { return hostProfileInfo_; }
  QStringList badgeIdmAry() const { return badgeIdmAry_; }
  int badgeIdMostCount() const { return badgeIdMostCount_; }
  QString huiZhangUrlString() const { return huiZhangUrlString_; }
  const QList<UserProfileCarList>& carListArr() const { return carListArr_; }
  const QList<QVariantMap>& familyMAry() const { return familyMAry_; }
  const KAVFamilyIsJoinInfo& familyIsJoinInfo() const { return familyIsJoinInfo_; }
  QPushButton* careButton() const { return careButton_; }
  int pendingAction() const { return pendingAction_; }
  bool isOwnProfile() const;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void reloadData();
  QWidget* sectionHeader(int section);
  QWidget* makeCell(int section, int row);
  void fillHeader(KAVUserProfileHeaderTableViewCell* cell);
  void applyProfileReply(const QVariantMap& data);
  void openList(int listType, const QVariant& total);

  qint64 kav_uid_ = 0;
  QString titleNameString_;
  HostProfileInfo hostProfileInfo_;
  bool hasProfile_ = false;
  QStringList badgeIdmAry_;
  int badgeIdMostCount_ = 0;
  QString huiZhangUrlString_;
  QVariant carArr_;
  QList<UserProfileCarList> carListArr_;
  KAVFamilyIsJoinInfo familyIsJoinInfo_;
  QList<QVariantMap> familyMAry_;
  CustomAlertView customAlertView_;
  int pendingAction_ = 0;
  QPointer<QPushButton> careButton_;
  QPointer<platform::ImageView> lastImageView_;
  QScrollArea* mTableView_ = nullptr;
  QPointer<QWidget> content_;
  QHash<QPair<int, int>, QWidget*> cells_;
};
