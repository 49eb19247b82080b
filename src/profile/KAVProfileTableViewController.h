#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include "core/screens/KAVHttpViewController.h"
#include "platform/ImageView.h"
#include "platform/ListView.h"
#include "profile/HostProfileInfo.h"
#include "profile/KAVFamilyIsJoinInfo.h"

class KAVUserProfileHeaderTableViewCell;
class KAVUserProfileAchieveTableViewCell;
class KAVUserProfileParkingLotTableViewCell;

// The table both profile screens draw: header, levels, follows and fans, families and garage,
// filled from a profile reply; a car tap on the viewer's own garage chooses the car in use
// (1097). What differs (the request, the level rows, the header's button, where the relation
// rows lead, the reply codes) is each screen's own.
//
// The table is a platform::ListView: rows are made only where they show and reused as they
// scroll, so a garage of thousands of cars costs a screenful of rows; car pictures are asked for
// as their row comes into view. A long reply is read on a worker with its long lists (cars,
// attached families) kept as rows of the reply: a car or family is read when its row is drawn.
class KAVProfileTableViewController : public KAVHttpViewController,
                                      private platform::ListViewDataSource {
  Q_OBJECT
 public:
  enum Section { kHeader = 0, kLevels = 1, kRelations = 2, kFamilies = 3, kGarage = 4 };
  static constexpr int kSectionCount = 5;
  static constexpr int kSectionHeaderHeight = 42;
  static constexpr int kAcidChangeCar = 1097;

  explicit KAVProfileTableViewController(QWidget* parent = nullptr);

  void cellviewTaped(platform::ImageView* image);

  int numberOfRowsInSection(int section) const;
  QString titleForHeaderInSection(int section) const;
  virtual void didSelectRowAtIndexPath(int section, int row);
  // The row's cell, scrolled into view first (nullptr when there is no such row or while the
  // table is hidden).
  QWidget* cellAt(int section, int row);
  platform::ListView* mTableView() const { return mTableView_; }

  // The profile shown, in the form of another user's profile.
  const HostProfileInfo& hostProfileInfo() const { return hostProfileInfo_; }
  QStringList badgeIdmAry() const { return badgeIdmAry_; }
  int badgeIdMostCount() const { return badgeIdMostCount_; }
  QString huiZhangUrlString() const { return huiZhangUrlString_; }
  const Value::RowList<UserProfileCarList>& carListArr() const { return carListArr_; }
  const FamilyRoleRowList& familyMAry() const { return familyMAry_; }
  int pendingAction() const { return pendingAction_; }
  virtual bool isOwnProfile() const = 0;

  // Reads the reply (a long one on a worker) and hands it to replyRead; one that is not a JSON
  // object is said so (logged, toast).
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  void connectionDidCancel() override;
  bool parsesLongRepliesItself() const override { return true; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The screen's profile request.
  virtual void requestProfile() = 0;
  virtual QList<ProfileRules::LevelRow> levelRows() const = 0;
  // The follow button or the edit entry.
  virtual void decorateHeader(KAVUserProfileHeaderTableViewCell* cell) = 0;
  // The follow list (1) or the fans list (0) of the profile's user.
  virtual void openRelationList(int listType, const QVariant& total) = 0;
  // The id the header shows when there is no pretty number.
  virtual QString plainId() const;

  // Sends a request of the screen through the older transport; a reply still being read for
  // an earlier request is dropped, as a cancelled one would be.
  void sendRequest(int acid, const QString& url, const QByteArray& body);
  // A reply that is a JSON object, to the action it answers (acid: what was pending when it
  // came). Its long lists are Value::Rows.
  virtual void replyRead(int acid, const QVariantMap& reply) = 0;
  // Takes a profile reply's "data": the view, the shown badges, the garage, the family rows.
  void applyProfile(const HostProfileInfo& view, const QVariantMap& data);
  void reloadData();

  int pendingAction_ = 0;
  bool hasProfile_ = false;
  QString navigationTitle_;

 private:
  QWidget* sectionHeader(int section);
  void registerCells();
  void fillHeader(KAVUserProfileHeaderTableViewCell* cell);
  void fillLevel(KAVUserProfileAchieveTableViewCell* cell, int row);
  void fillGarage(KAVUserProfileParkingLotTableViewCell* cell, int row);

  // The list's data source.
  int numberOfSections(platform::ListView* view) override;
  int numberOfRows(platform::ListView* view, int section) override;
  double heightForRow(platform::ListView* view, const platform::IndexPath& path) override;
  double heightForHeader(platform::ListView* view, int section) override;
  QWidget* viewForHeader(platform::ListView* view, int section) override;
  QWidget* cellForRow(platform::ListView* view, const platform::IndexPath& path) override;
  void didSelectRow(platform::ListView* view, const platform::IndexPath& path) override;

  HostProfileInfo hostProfileInfo_;
  QStringList badgeIdmAry_;
  int badgeIdMostCount_ = 0;
  QString huiZhangUrlString_;
  Value::RowList<UserProfileCarList> carListArr_;
  FamilyRoleRowList familyMAry_;
  quint64 replyGeneration_ = 0;  // requests sent and cancelled: a reply read late is dropped
  QPointer<platform::ImageView> lastImageView_;
  int chosenCar_ = -1;  // the car tapped on the own garage since the last reply
  platform::ListView* mTableView_ = nullptr;
};
