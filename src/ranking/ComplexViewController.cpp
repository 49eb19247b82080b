/*
 * Shows four ranking boards, one per tab, for a day, week or month period chosen from a sheet, all
 * filled from one request. The reply is parsed off the main thread into a day, a week and a month
 * row list per board. The screen keeps those lists, and each board's list page reads a
 * ComplexBoard held in the screen's boards_ array. reloadTableViews copies the chosen period's
 * lists into those boards and asks each page to reload. Choosing a period only swaps the lists; it
 * sends no new request.
 */
#include "ranking/ComplexViewController.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "core/api/AppNetwork.h"
#include "core/api/HixProtocolHelper.h"
#include "core/model/HixHelper.h"
#include "core/widgets/ImageLevelUtil.h"
#include "core/widgets/UserMessages.h"
#include "core/widgets/XQCustomActionSheet.h"
#include "platform/Value.h"
#include "platform/ValueText.h"
#include "ranking/RankingLayout.h"
#include "ranking/RankingWidgets.h"
#include "platform/Label.h"

namespace {
// Tab titles in board order: index i is boards_[i], lists_[i] and the i-th entry of the reply's
// "combinedRanks".
const char* const kBoardTitles[] = {"明星", "新秀", "富豪", "新丁"};

ComplexRowList rowsOf(const QVariant& list) {
  return RankingRows::records(list, &complexInfo::initWithDic);
}

// The boards' rows of a reply, kept where it was parsed as the reply's rows.
struct ComplexRows {
  QVariantList desc;
  QList<ComplexRowList> day, week, month;
};

// Each "combinedRanks" entry appends one list to each of day, week and month, so board i sits at
// index i in all three. A reply with three boards gives lists of three, and board 3 is then left
// empty later. "combinedRanksDesc" is kept raw and read only for "isEmcee".
ComplexRows complexRows(const QVariantMap& reply) {
  ComplexRows out;
  const QVariantMap body = reply.value("data").toMap();
  out.desc = body.value("combinedRanksDesc").toList();
  for (const QVariant& board : body.value("combinedRanks").toList()) {
    const QVariantMap b = board.toMap();
    out.day.append(rowsOf(b.value("rankDayList")));
    out.week.append(rowsOf(b.value("rankWeekList")));
    out.month.append(rowsOf(b.value("rankMonthList")));
  }
  return out;
}
}  // namespace

// ---- one board ----------------------------------------------------------------------------------

KAVComplexContentViewController::KAVComplexContentViewController(QWidget* parent)
    : KAVListViewController(parent) {
  setObjectName("KAVComplexContentViewController");
}

// The table is built and wired before reloadData, so a board filled before this page was first
// shown appears at once.
void KAVComplexContentViewController::viewDidLoad() {
  KAVListViewController::viewDidLoad();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  table_ = new RankTable("ComplexTableViewCell", 60, this);
  table_->setObjectName("mTableView");
  table_->fillRow = [this](RankRowCell* cell, int row) { fillRow(cell, row); };
  table_->onRowTapped = [this](int row) { didSelectRow(row); };
  layout->addWidget(table_);
  reloadData();
}

void KAVComplexContentViewController::reloadData() {
  if (!table_) return;  // read when the list is first shown
  // The second argument tells a board with no rows yet (false) apart from a loaded but empty
  // ranking (true).
  table_->setRowCount(board_ ? int(board_->rows.size()) : 0, board_ && board_->loaded);
}

void KAVComplexContentViewController::fillRow(RankRowCell* cell, int row) const {
  // The table may ask for a row after the board's rows were swapped for a shorter period;
  // out-of-range rows are left untouched.
  if (!board_ || row < 0 || row >= board_->rows.size()) return;
  const complexInfo info = board_->rows[row];
  platform::setOneLineText(cell->nameLabel, Value::text(info.nickname));
  cell->setAvatar(Value::text(info.imgUrl));
  const int level = Value::intValue(info.level);
  // A reused row may have shown the other kind of board: both pictures are set each time.
  const bool rich = board_->isEmcee == 0, host = board_->isEmcee == 1;
  cell->levelImage->setVisible(rich);
  cell->levelImage->imageName = rich ? ImageLevelUtil::richLevelImageName(level) : QString();
  cell->levelImage->setImage(rich ? ImageLevelUtil::getRichLevelImage(level) : QImage());
  cell->hostLevelImage->setVisible(host);
  cell->hostLevelImage->imageName = host ? ImageLevelUtil::hostLevelImageName(level) : QString();
  cell->hostLevelImage->setImage(host ? ImageLevelUtil::getHostLevelImage(level) : QImage());
  cell->setRank(row);
}

// The same bounds check as fillRow; the profile's title depends on whether the board is of hosts.
void KAVComplexContentViewController::didSelectRow(int row) {
  if (!board_ || row < 0 || row >= board_->rows.size()) return;
  RankingUi::openProfile(this, Value::longLongValue(board_->rows[row].userId),
                         RankingLayout::complexProfileTitle(board_->isEmcee));
}

// ---- the screen ---------------------------------------------------------------------------------

ComplexViewController::ComplexViewController(QWidget* parent) : KAVHttpViewController(parent) {
  setObjectName("ComplexViewController");
}

// lists_ holds QPointers, so a page already deleted with its parent reads as null here.
ComplexViewController::~ComplexViewController() { RankingUi::deleteUnshownPages(lists_); }

// Order matters: the pages exist and point at boards_ before the tab view asks for them, and the
// request goes out last.
void ComplexViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  // Cleared because replyRead appends the reply's descriptions to it.
  isEmceeAry_.clear();
  customNavgationLeftItem();
  index_ = 0;
  QPushButton* right = RankingUi::barButton("kav_rank_nav_shaixuan", "rightButton");
  connect(right, &QPushButton::clicked, this, [this] { rightButtonItemClicked(); });
  navigationItem()->setRightItem(right);
  customNavgationItemTitleWithFont(QString::fromUtf8("综合实力榜"), 22);
  RankingUi::fitTitle(this);

  for (int i = 0; i < 4; ++i) {
    lists_[i] = new KAVComplexContentViewController();
    // boards_ is a fixed member array, so this pointer stays valid as long as the screen does.
    lists_[i]->setContentAry(&boards_[i]);
  }
  tabSlideView_ = new ZvFixTabedSlideView(this);
  tabSlideView_->setObjectName("tabSlideView");
  tabSlideView_->setBaseViewController(this);
  tabSlideView_->setDelegate(this);
  tabSlideView_->setTabItemNormalColor(QColor(88, 88, 88));
  tabSlideView_->setTabItemSelectedColor(QColor(255, 89, 85));
  QList<ZvFixTabedbarItem> items;
  for (const char* title : kBoardTitles)
    items.append(ZvFixTabedbarItem::itemWithTitleImageSelectedImage(QString::fromUtf8(title), {}, {}));
  tabSlideView_->setTabbarItems(items);
  tabSlideView_->setTabbarHeight(34);
  tabSlideView_->buildTabbar();
  tabSlideView_->setSelectedIndex(0);
  tabSlideView_->setGeometry(rect());

  // Without a URL no request is sent and no loading is shown; the boards stay unloaded.
  const auto url = HixProtocolHelper::urlWithACID(2049);
  if (!url) return;
  // The code set by setCodeString before this point is the one sent.
  POSTDataWithHUD(*url, HixProtocolHelper::JSONForComplexRank(codeString_), false);
  // Loading is shown only with a network; didFinishLoadingData and didFailWithError both hide it.
  if (AppNetwork::hasNetwork()) UserMessages::current().showLoading(this);
}

void ComplexViewController::resizeEvent(QResizeEvent* event) {
  KAVHttpViewController::resizeEvent(event);
  if (tabSlideView_) tabSlideView_->setGeometry(rect());
}

QList<platform::ViewController*> ComplexViewController::appearanceChildren() const {
  const QList<platform::ViewController*> list = KAVHttpViewController::appearanceChildren();
  return tabSlideView_ ? tabSlideView_->slideView()->withShownPage(list) : list;
}

KAVComplexContentViewController* ComplexViewController::listController(int board) const {
  return board >= 0 && board < 4 ? lists_[board].data() : nullptr;
}

platform::ViewController* ComplexViewController::zvFixTabedSlideViewControllerAt(
    ZvFixTabedSlideView*, qint64 index) {
  // Index 0 to 3 maps to the page of the same board; anything else gives no page.
  return index >= 0 && index < 4 ? lists_[index].data() : nullptr;
}

void ComplexViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  // Hidden first, whatever the reply holds.
  UserMessages::current().hideLoading(this);
  // A long ranking is checked off the main thread and its twelve lists kept as the reply's
  // rows: a row is read when it is shown.
  readReplyInBackground(
      data, "combined ranking",
      [](const QVariantMap& reply) { return QVariant::fromValue(complexRows(reply)); },
      [this](const std::optional<QVariantMap>& reply, const QVariant& rows) {
        // An unreadable reply changes nothing, so the boards keep their unloaded state.
        if (reply) replyRead(*reply, rows);
      },
      RankingRows::kRowsFrom);
}

void ComplexViewController::replyRead(const QVariantMap& reply, const QVariant& prepared) {
  // A code other than 200 leaves every board as it was.
  if (HixHelper::intForKey(reply, "code") != 200) return;
  const ComplexRows rows = prepared.value<ComplexRows>();
  isEmceeAry_.append(rows.desc);
  dayArray_.append(rows.day);
  weekArray_.append(rows.week);
  monthArray_.append(rows.month);
  // The day lists are shown first after a reply.
  mutableAry_ = dayArray_;
  loaded_ = true;
  reloadTableViews();
}

void ComplexViewController::didFailWithError(const QString& error) {
  qInfo().noquote() << "==> combined ranking failed:" << error;
  UserMessages::current().hideLoading(this);
}

// Example: with three board lists, board 3 gets value(3), an empty list, yet loaded true, so it
// shows as an empty ranking.
void ComplexViewController::reloadTableViews() {
  for (int i = 0; i < 4; ++i) {
    // Boards the reply did not give stay empty; a description without "isEmcee" counts as 0.
    boards_[i].rows = mutableAry_.value(i);
    boards_[i].isEmcee = Value::intValue(isEmceeAry_.value(i).toMap().value("isEmcee"));
    boards_[i].loaded = loaded_;
    if (lists_[i]) lists_[i]->reloadData();
  }
}

void ComplexViewController::rightButtonItemClicked() {
  // The sheet's callback may run after the screen is gone; the QPointer then reads null and the
  // choice is dropped.
  QPointer<ComplexViewController> self(this);
  sheet_ = RankingUi::showPeriodSheet(
      {QString::fromUtf8("日榜"), QString::fromUtf8("周榜"), QString::fromUtf8("月榜")}, index_,
      180, [self](int period) {
        if (self) self->choosePeriod(period);
      });
}

void ComplexViewController::choosePeriod(int period) {
  // 0 is day, 1 week, 2 month; other values are ignored and the sheet stays open.
  if (period < 0 || period > 2) return;
  index_ = period;
  if (sheet_) sheet_->done();
  // Copies the chosen period's per-board lists; reloadTableViews then hands them to the four
  // boards.
  mutableAry_ = period == 0 ? dayArray_ : period == 1 ? weekArray_ : monthArray_;
  reloadTableViews();
}
