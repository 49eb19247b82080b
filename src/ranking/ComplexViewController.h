#pragma once

#include <QList>
#include <QPointer>
#include <QVariant>

#include "core/screens/KAVHttpViewController.h"
#include "core/screens/KAVListViewController.h"
#include "core/widgets/ZvFixTabedSlideView.h"
#include "ranking/RankingModels.h"

#include "core/widgets/XQCustomActionSheet.h"

class RankRowCell;
class RankTable;

// A board's content as the combined ranking hands it to its list: the current rows (read from
// the reply when shown) and the board's "isEmcee".
using ComplexRowList = Value::RowList<complexInfo>;
struct ComplexBoard {
  ComplexRowList rows;
  int isEmcee = 0;
  bool loaded = false;  // a reply has filled it (no rows then is an empty ranking)
};

// One board of the combined ranking: a list of 60-high rows, made for the rows in view only; a
// tap opens the person's profile.
class KAVComplexContentViewController : public KAVListViewController {
  Q_OBJECT
 public:
  explicit KAVComplexContentViewController(QWidget* parent = nullptr);
  // The board holder is the combined ranking's; reloadData shows what it holds now.
  void setContentAry(const ComplexBoard* board) { board_ = board; }
  void reloadData();
  RankTable* mTableView() const { return table_; }
  void didSelectRow(int row);

 protected:
  void viewDidLoad() override;
  void loadDataWithCurrentpage(qint64) override {}

 private:
  void fillRow(RankRowCell* cell, int row) const;

  const ComplexBoard* board_ = nullptr;
  RankTable* table_ = nullptr;
};

// 综合实力榜: four boards (明星, 新秀, 富豪, 新丁) of one period (日榜, 周榜, 月榜) from one
// request (2049) for a ranking code.
class ComplexViewController : public KAVHttpViewController, public ZvFixTabedSlideViewDelegate {
  Q_OBJECT
 public:
  explicit ComplexViewController(QWidget* parent = nullptr);
  ~ComplexViewController() override;

  void setCodeString(const QVariant& code) { codeString_ = code; }
  QVariant codeString() const { return codeString_; }
  int index() const { return index_; }
  ZvFixTabedSlideView* tabSlideView() const { return tabSlideView_; }
  KAVComplexContentViewController* listController(int board) const;
  const ComplexBoard& board(int i) const { return boards_[i]; }
  XQCustomActionSheet* sheet() const { return sheet_; }

  void rightButtonItemClicked();
  void choosePeriod(int period);

  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  void didFailWithError(const QString& error) override;
  bool parsesLongRepliesItself() const override { return true; }

  qint64 numberOfTabsInZvTabedSlideView(ZvFixTabedSlideView*) override { return 4; }
  platform::ViewController* zvFixTabedSlideViewControllerAt(ZvFixTabedSlideView*,
                                                            qint64 index) override;

 protected:
  void viewDidLoad() override;
  void resizeEvent(QResizeEvent* event) override;
  QList<platform::ViewController*> appearanceChildren() const override;

 private:
  void reloadTableViews();
  void replyRead(const QVariantMap& reply, const QVariant& rows);

  QVariant codeString_;
  QVariantList isEmceeAry_;
  QList<ComplexRowList> dayArray_, weekArray_, monthArray_, mutableAry_;
  ComplexBoard boards_[4];
  QPointer<KAVComplexContentViewController> lists_[4];
  ZvFixTabedSlideView* tabSlideView_ = nullptr;
  int index_ = 0;
  bool loaded_ = false;
  QPointer<XQCustomActionSheet> sheet_;
};
