#pragma once

#include "account/LoginDelegates.h"
#include "profile/KAVProfileTableViewController.h"

// The signed-in viewer's own profile as action 1020 replies in "data"; every field kept as
// received (a JSON null reads as absent).
struct UserProfileInfo {
  QVariant nickname;
  QVariant avatarUrlString;  // "avatarUrl"
  QVariant isAuthentication;
  QVariant gender;  // 1 male, 2 female
  QVariant vip;
  QVariant vipChargeAmt;
  QVariant nextVipChargeAmt;
  QVariant levelscore;
  QVariant nextlevelscore;
  QVariant levelamount;
  QVariant nextlevelamount;
  QVariant followedNum;
  QVariant followingNum;
  QVariant richLevel;
  QVariant level;
  QVariant goodnum;
  QVariant badgeIds;
  QVariant mobileNo;

  static UserProfileInfo initWithDictionary(const QVariantMap& dict);
  // The same profile in the form the profile table draws.
  HostProfileInfo view(const QVariant& uid) const;
  // The sex text profile editing starts with: "女" for 2, "男" for 1, none otherwise.
  std::optional<QString> sexText() const;
};

// "我的档案": the viewer's own profile, presented from the left menu. The header's edit entry
// opens profile editing, the relation rows the viewer's follow and fans lists, a car tap
// chooses the car in use. Loads 1020 each time it comes on screen; an expired or missing
// session hides the table and pushes the login screen half a second later.
class KAVUserProfileViewController : public KAVProfileTableViewController,
                                     public LoginViewControllerDelegate {
  Q_OBJECT
 public:
  static constexpr int kAcidMine = 1020;

  explicit KAVUserProfileViewController(QWidget* parent = nullptr);

  void isUserRequest();
  void leftButtonItemClicked() override;
  void changeUserInfoBtnClicked();
  void pushLoginViewController();
  void returnViewController() override;

  const UserProfileInfo& userProfileInfo() const { return userProfileInfo_; }
  bool isOwnProfile() const override { return true; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void requestProfile() override { isUserRequest(); }
  QList<ProfileRules::LevelRow> levelRows() const override;
  void decorateHeader(KAVUserProfileHeaderTableViewCell* cell) override;
  void openRelationList(int listType, const QVariant& total) override;
  QString plainId() const override;
  void replyRead(int acid, const QVariantMap& reply) override;

 private:
  UserProfileInfo userProfileInfo_;
};
