#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <optional>

#include "core/screens/KAVMainListViewController.h"
#include "core/widgets/SearchBarField.h"
#include "family/FamilyLists.h"
#include "family/FamilyModels.h"
#include "platform/ImageView.h"

// One found family: picture, name and level.
class KAVSearchFamilyTableViewCell : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 133;
  explicit KAVSearchFamilyTableViewCell(QWidget* parent = nullptr);
  platform::ImageView* familyImg;
  QLabel* familyNameLab;
  platform::ImageView* familyLevelImg;
};

// Family search: Return on a keyword that is not blank sends one search (2152) whose families
// replace the rows; a tap on a row opens that family's home. Opened from the family boards.
class KAVSearchFamilyViewController : public KAVMainListViewController {
  Q_OBJECT
 public:
  explicit KAVSearchFamilyViewController(QWidget* parent = nullptr);
  // The line of a search that found no family.
  static QString emptyText() { return QString::fromUtf8("没有找到相关家族，换个名称试试"); }

  QLineEdit* searchFamilyText() const { return searchBar_ ? searchBar_->field() : nullptr; }
  QPushButton* clearBtn() const { return searchBar_ ? searchBar_->clearButton() : nullptr; }
  FamilyRowTable* searchFamilyTableView() const { return table_; }
  const QList<KAVFamilyDetailInfo>& results() const { return results_; }
  QString clearBtnImage() const { return searchBar_ ? searchBar_->clearImage() : QString(); }

  void clearBtnClick();
  bool textFieldShouldReturn();
  void searchFamilyName(const QString& keyword);
  void didSelectRow(int row);
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void resizeEvent(QResizeEvent* event) override;
  void leftButtonItemClicked() override;

 private:
  void layoutViews();
  void reloadRows();
  QWidget* fillCell(int row);

  SearchBarField* searchBar_ = nullptr;
  FamilyRowTable* table_ = nullptr;
  QList<KAVFamilyDetailInfo> results_;
};
