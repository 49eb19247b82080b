#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <functional>
#include <optional>

#include "core/screens/KAVHttpViewController.h"
#include "core/widgets/DialogView.h"
#include "family/FamilyLists.h"
#include "family/FamilyModels.h"
#include "family/FamilyViews.h"
#include "platform/ImageView.h"

// A row of badge members: each slot a picture and a name.
class KAVFamilyMemberBadgeCell : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 100;
  KAVFamilyMemberBadgeCell(int width, int perRow, bool plus, QWidget* parent = nullptr);
  QList<platform::ImageView*> images;
  QList<QLabel*> names;
  int row = 0;
};

// The details of one family (2145): header with picture, level, progress and notice; the owner
// and deputies; the badge members. A member who is not the owner can leave (2146) through the
// exit bar and its confirmation; the delegate hears of the leave before the screen pops.
class KAVFamilyDetailsViewController : public KAVHttpViewController {
  Q_OBJECT
 public:
  static constexpr int kAcidDetails = 2145;
  static constexpr int kAcidExit = 2146;

  explicit KAVFamilyDetailsViewController(QWidget* parent = nullptr);
  ~KAVFamilyDetailsViewController() override;

  // `exitFamilyId:` of the delegate.
  void setDelegate(std::function<void(const QVariant&)> exitFamilyId) {
    delegate_ = std::move(exitFamilyId);
  }
  void setFamilyId(const QVariant& id) { familyId_ = id; }
  void setFamilyMemberStatus(int status) { familyMemberStatus_ = status; }
  int familyMemberStatus() const { return familyMemberStatus_; }

  void loadFamilyDetails();
  void exitCurrentFamilyRequest();
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  // The members and deputies are read a row at a time from the reply's bytes.
  bool parsesLongRepliesItself() const override { return true; }
  void hideOrRightNavButton();
  void exitButtonClicked();
  void showExitFamilyView();
  void hideExitFamilyView();
  void popExitFamilyAlertView();
  void requestExitFamilyAndClosePopView();
  void closePopView();
  void openProfile(const QVariant& userId);

  const KAVFamilyDetailInfo& familyDetailInfo() const { return detail_; }
  const KAVFamilyDetailLeaderInfo& familyLeaderInfo() const { return leader_; }
  const KAVFamilyPeopleList& deputyContentArr() const { return deputies_; }
  const KAVFamilyPeopleList& memberListArr() const { return members_; }
  int numberOfBadgeRows() const;
  int membersPerRow() const;
  QPushButton* exitNavButton() const { return exitNavButton_; }
  KAVExitFamilyView* exitFamView() const { return exitFamView_; }
  DialogView* customAlertView() const { return customAlertView_; }
  FamilyRowTable* familyDetailTableView() const { return table_; }
  // Drawn parts, for checks.
  QLabel* familyNameLab() const { return nameLab_; }
  QWidget* familyLevelBarImg() const { return levelBar_; }
  QLabel* badgeHeaderLabel() const { return badgeHeader_; }
  QWidget* deputyScrollerContent() const { return deputyContent_; }
  // The deputies' strip; its content holds pictures only for the deputies in view.
  QScrollArea* deputyScroller() const { return deputyScroller_; }
  // Per badge row, the pictures of its cell when the row is in view (empty otherwise).
  QList<QList<platform::ImageView*>> memberSlots() const;
  platform::ImageView* familyOwnerImg() const { return ownerImg_; }

 protected:
  void viewDidLoad() override;

 private:
  void reloadData();
  QWidget* fillMemberRow(int row);
  // Gives the deputies in the strip's view their pictures and names, reusing those of the
  // deputies that left it.
  void placeDeputies();
  void post(int acid, const QByteArray& body);

  std::function<void(const QVariant&)> delegate_;
  QVariant familyId_;
  int familyMemberStatus_ = 0;
  int pendingAcid_ = 0;
  KAVFamilyDetailInfo detail_;
  KAVFamilyDetailLeaderInfo leader_;
  KAVFamilyPeopleList deputies_;
  KAVFamilyPeopleList members_;
  bool loaded_ = false;
  QPointer<KAVExitFamilyView> exitFamView_;
  QPointer<DialogView> customAlertView_;
  QPointer<QPushButton> exitNavButton_;
  FamilyRowTable* table_ = nullptr;
  QLabel* nameLab_ = nullptr;
  QWidget* levelBar_ = nullptr;
  QLabel* badgeHeader_ = nullptr;
  QWidget* deputyContent_ = nullptr;
  QScrollArea* deputyScroller_ = nullptr;
  int deputyViewWidth_ = 0;
  struct DeputySlot {
    platform::ImageView* image = nullptr;
    QLabel* name = nullptr;
    int index = -1;  // the deputy shown; -1: free
  };
  QList<DeputySlot> deputySlots_;
  platform::ImageView* ownerImg_ = nullptr;
};
