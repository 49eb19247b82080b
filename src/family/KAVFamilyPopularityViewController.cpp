#include "family/KAVFamilyPopularityViewController.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QUrl>

#include "core/api/HixProtocolHelper.h"
#include "core/api/ReplyCodes.h"
#include "core/model/GlobalData.h"
#include "family/FamilyLinks.h"
#include "family/FamilyModels.h"
#include "platform/DeviceProfile.h"
#include "platform/DrawerController.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/Value.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

const char* kBoardTitles[] = {"家族消费榜", "家族战力榜", "家族人气榜"};

int frameWidth() { return platform::DeviceProfile::current().screenSize.width(); }

QLabel* label(QWidget* parent, const QString& style) {
  auto* l = new platform::Label(parent);
  l->setStyleSheet("QLabel { background: transparent; " + style + " }");
  return l;
}

}  // namespace

// ---- row ---------------------------------------------------------------------------------------

FamilyRankTableViewCell::FamilyRankTableViewCell(QWidget* parent) : QWidget(parent) {
  setObjectName("familyRankCell");
  setFixedHeight(kHeight);
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet("#familyRankCell { background: white; border-bottom: 1px solid #e5e5e5; }");
  familyLeftIconImg = new platform::ImageView(this);
  familyLeftIconImg->setContentMode(platform::ImageView::ContentMode::AspectFit);
  familyImg = new platform::ImageView(this);
  familyImg->setCornerRadius(36);
  familyNameLab = label(this, "color: #333333; font-size: 16px;");
  familyLevelImg = new platform::ImageView(this);
  familyLevelImg->setContentMode(platform::ImageView::ContentMode::AspectFit);
  scoreLab = label(this, "color: #ff5955; font-size: 14px;");
  scoreLab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void FamilyRankTableViewCell::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int x = FamilyRankRules::rowBadgeX();
  familyLeftIconImg->setGeometry(x, 38, 48, 48);
  familyImg->setGeometry(x + 60, 30, 72, 72);
  familyNameLab->setGeometry(x + 144, 36, width() - x - 150, 24);
  familyLevelImg->setGeometry(x + 144, 70, 60, 20);
  scoreLab->setGeometry(width() - 130, 70, 118, 20);
}

// ---- period page -------------------------------------------------------------------------------

KAVFamilyRankContentViewController::KAVFamilyRankContentViewController(QWidget* parent)
    : KAVMainListViewController(parent) {
  setObjectName("KAVFamilyRankContentViewController");
}

void KAVFamilyRankContentViewController::viewDidLoad() {
  KAVMainListViewController::viewDidLoad();
  table_ = new FamilyRowTable(this);
  table_->setObjectName("mTableView");
  table_->setGeometry(rect());
  table_->setRowHeight(FamilyRankTableViewCell::kHeight);
  table_->registerCellFactory("FamilyRankTableViewCell", [] { return new FamilyRankTableViewCell(); });
  table_->cellForRowAt = [this](int row) { return fillCell(row); };
  table_->onRowTapped = [this](int row) { didSelectRow(row); };
  table_->setRowCount(int(families_.size()));
}

void KAVFamilyRankContentViewController::resizeEvent(QResizeEvent* event) {
  KAVMainListViewController::resizeEvent(event);
  if (table_) table_->setGeometry(rect());
}

void KAVFamilyRankContentViewController::setFamilyRankArr(const FamilyRankList& families,
                                                          bool answered) {
  families_ = families;
  if (!table_) return;
  table_->setEmptyText(answered ? emptyText() : QString());
  table_->setRowCount(int(families_.size()));
}

FamilyRankTableViewCell* KAVFamilyRankContentViewController::cellAt(int row) const {
  return table_ ? qobject_cast<FamilyRankTableViewCell*>(table_->rowWidget(row)) : nullptr;
}

QWidget* KAVFamilyRankContentViewController::fillCell(int row) {
  auto* cell = static_cast<FamilyRankTableViewCell*>(table_->dequeue("FamilyRankTableViewCell", row));
  const KAVFamilyRankListContent f = families_[row];
  const QString url = FamilyRules::text(f.familyImgUrl);
  const QImage placeholder = platform::imageNamed("kav_familyRank_head.png");
  if (url.isEmpty())
    cell->familyImg->setImage(placeholder);
  else
    cell->familyImg->setImageWithURL(QUrl(url), placeholder);
  platform::setOneLineText(cell->familyNameLab, FamilyRules::text(f.familyName));
  cell->familyLevelImg->setImage(
      platform::imageNamedIfPresent(FamilyRules::levelImageName(f.familyLevel)));
  platform::setOneLineText(cell->scoreLab, FamilyRules::text(f.score));
  cell->badgeName = FamilyRankRules::rowBadgeName(row);
  cell->familyLeftIconImg->setImage(platform::imageNamedIfPresent(cell->badgeName));
  return cell;
}

void KAVFamilyRankContentViewController::didSelectRow(int row) {
  if (row < 0 || row >= families_.size()) return;
  FamilyLinks::openFamilyHome(this, FamilyRules::integer(families_.at(row).familyId));
}

// ---- the screen --------------------------------------------------------------------------------

KAVFamilyPopularityViewController::KAVFamilyPopularityViewController(QWidget* parent)
    : KAVMainListViewController(parent) {
  setObjectName("KAVFamilyPopularityViewController");
}

KAVFamilyPopularityViewController::~KAVFamilyPopularityViewController() {
  if (sheet_) sheet_->deleteLater();
  // Pages the tab view never showed are not its children.
  for (auto& page : pages_)
    if (page && !page->parent()) delete page.data();
}

void KAVFamilyPopularityViewController::viewDidLoad() {
  KAVMainListViewController::viewDidLoad();
  FamilyUi::greyPage(this);
  titleName_ = U(kBoardTitles[index_]);
  setTitle(titleName_);
  initWithTitle();

  auto* right = new QWidget();
  right->setFixedSize(68, 30);
  right->setStyleSheet("background: transparent;");
  auto* row = new QHBoxLayout(right);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  searchButton_ = FamilyUi::barButton("kav_main_search");
  menuButton_ = FamilyUi::barButton("kav_rank_nav_shaixuan");
  row->addWidget(searchButton_);
  row->addWidget(menuButton_);  // outermost
  connect(searchButton_, &QPushButton::clicked, this, [this] { openSearch(); });
  connect(menuButton_, &QPushButton::clicked, this, [this] { screenBtnItemClicked(); });
  navigationItem()->setRightItem(right);

  boards_.clear();
  mutableAry_.clear();
  for (auto& page : pages_) {
    page = new KAVFamilyRankContentViewController();
    page->loadViewIfNeeded();
  }

  tabSlideView_ = new ZvFixTabedSlideView(this);
  tabSlideView_->setObjectName("tabSlideView");
  tabSlideView_->setDelegate(this);
  tabSlideView_->setBaseViewController(this);
  tabSlideView_->setTabbarHeight(50);
  tabSlideView_->setTabItemNormalColor(QColor(88, 88, 88));
  tabSlideView_->setTabItemSelectedColor(QColor(255, 89, 85));
  tabSlideView_->setTabbarTrackColor(QColor(255, 89, 85));
  QList<ZvFixTabedbarItem> items;
  for (const char* t : {"日榜", "周榜", "月榜"})
    items.append(ZvFixTabedbarItem::itemWithTitleImageSelectedImage(U(t), QImage(), QImage()));
  tabSlideView_->setTabbarItems(items);
  tabSlideView_->setGeometry(rect());
  tabSlideView_->buildTabbar();
  tabSlideView_->setSelectedIndex(0);
  tabSlideView_->show();

  loadFamilyRank();
}

void KAVFamilyPopularityViewController::initWithTitle() {
  navigationItem()->setTitleView(FamilyUi::titleLabel(U(kBoardTitles[index_])));
  const int tag = rankTag_.isValid() ? int(FamilyRules::integer(rankTag_)) : 0;
  const bool pushed = tag >= 1 && tag <= 3;
  auto* left = FamilyUi::barButton(pushed ? "kav_main_back" : "kav_main_drawer");
  connect(left, &QPushButton::clicked, this, [this] { leftButtonItemClicked(); });
  navigationItem()->setLeftItem(left);
  leftButton_ = left;
}

void KAVFamilyPopularityViewController::leftButtonItemClicked() {
  const qint64 tag = rankTag_.isValid() ? FamilyRules::integer(rankTag_) : 0;
  if (tag >= 1 && tag <= 3) {
    if (platform::NavigationController* nav = navigationController()) nav->popViewController(true);
    return;
  }
  for (platform::ViewController* vc = this; vc; vc = vc->parentViewController())
    if (auto* drawer = qobject_cast<platform::DrawerController*>(vc)) {
      drawer->toggleDrawerSide(platform::DrawerController::Side::Left, true);
      return;
    }
}

void KAVFamilyPopularityViewController::viewWillAppear(bool animated) {
  KAVMainListViewController::viewWillAppear(animated);
  // The base screen has tinted the bar red; show it again where the screen below hid it.
  if (platform::NavigationController* nav = navigationController())
    nav->setNavigationBarHidden(false, false);
}

void KAVFamilyPopularityViewController::resizeEvent(QResizeEvent* event) {
  KAVMainListViewController::resizeEvent(event);
  if (tabSlideView_) tabSlideView_->setGeometry(rect());
}

QList<platform::ViewController*> KAVFamilyPopularityViewController::appearanceChildren() const {
  const QList<platform::ViewController*> list = KAVMainListViewController::appearanceChildren();
  return tabSlideView_ ? tabSlideView_->slideView()->withShownPage(list) : list;
}

KAVFamilyRankContentViewController* KAVFamilyPopularityViewController::pageAt(int period) const {
  return period >= 0 && period < 3 ? pages_[period].data() : nullptr;
}

qint64 KAVFamilyPopularityViewController::numberOfTabsInZvTabedSlideView(ZvFixTabedSlideView*) {
  return 3;
}

platform::ViewController* KAVFamilyPopularityViewController::zvFixTabedSlideViewControllerAt(
    ZvFixTabedSlideView*, qint64 index) {
  return index >= 0 && index < 3 ? pages_[index].data() : nullptr;
}

void KAVFamilyPopularityViewController::loadFamilyRank() {
  currentPage_ = 1;
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(2140);
  if (!url) return;
  const QVariant uid = GlobalData::sharedInstance()->getUserInfo().value("uid");
  POSTDataWithHUD(*url, HixProtocolHelper::JSONForFamilyRank(uid.isValid() ? uid : QVariant(-1)),
                  true);
}

namespace {
// The three boards of a reply, read off the main thread for a long one.
struct BoardsBody {
  QList<FamilyRankBoard> boards;  // consume, fight, popular
};
}  // namespace

void KAVFamilyPopularityViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  if (!data || data->isEmpty()) {
    KAVMainListViewController::didFinishLoadingData(data);  // it says so
    return;
  }
  readReplyInBackground(
      *data, "family boards",
      [](const QVariantMap& reply) {
        BoardsBody out;
        if (ReplyCodes::replyCode(reply) != 200) return QVariant();
        if (!Value::isDictionary(reply.value("data")))
          qWarning().noquote() << "==> family boards reply without boards";
        const QVariantMap body = reply.value("data").toMap();
        for (const char* key : {"consume", "fight", "popular"}) {
          // An absent board has no lists: switching to it shows empty pages.
          out.boards.append(body.contains(key) ? FamilyRankRules::boardFrom(body.value(key))
                                               : FamilyRankBoard());
        }
        return QVariant::fromValue(out);
      },
      [this](const std::optional<QVariantMap>& reply, const QVariant& prepared) {
        if (!reply) {
          showToast(U("数据请求失败"));
          return;
        }
        const int code = ReplyCodes::replyCode(*reply);
        if (code == 401) showToast(U("session超时"));
        if (code == 501) showToast(U("系统无响应"));
        if (code == 701) showToast(U("请求参数错误"));
        if (code != 200) return;
        boards_ = prepared.value<BoardsBody>().boards;
        applyBoards();
      },
      FamilyUi::kRowsFrom);
}

void KAVFamilyPopularityViewController::applyBoards() {
  if (boardChosen_) {
    // The user picked a board before the reply came: it stays on screen.
    switchBoard(index_);
    return;
  }
  // The board the screen was opened with is filled once, not the consumption board first.
  const qint64 tag = rankTag_.isValid() ? FamilyRules::integer(rankTag_) : 0;
  if (tag == 3) {
    switchBoard(kFight);
  } else if (tag == 2) {
    switchBoard(kConsume);
  } else if (tag == 1) {
    switchBoard(kPopular);
  } else {
    index_ = 0;
    mutableAry_ = boards_[kConsume];
    reloadTableViews();
  }
}

void KAVFamilyPopularityViewController::switchBoard(int board) {
  if (board < 0 || board > 2) return;
  index_ = board;
  titleName_ = U(kBoardTitles[board]);
  setTitle(titleName_);
  initWithTitle();
  QPushButton* buttons[] = {consumeBtn_, fightBtn_, popularBtn_};
  for (int i = 0; i < 3; ++i)
    if (buttons[i])
      buttons[i]->setStyleSheet(QStringLiteral("QPushButton { border: none; background: white;"
                                               " font-size: 16px; color: %1; }")
                                    .arg(i == board ? "#ff5955" : "#585858"));
  if (sheet_) sheet_->done();
  mutableAry_ = board < boards_.size() ? boards_[board] : FamilyRankBoard();
  reloadTableViews();
}

void KAVFamilyPopularityViewController::reloadTableViews() {
  // Before the boards have come, an empty page is one still loading, not one without families.
  const bool answered = !boards_.isEmpty();
  for (int period = 0; period < 3; ++period)
    if (pages_[period])
      pages_[period]->setFamilyRankArr(
          period < mutableAry_.size() ? mutableAry_[period] : FamilyRankList(), answered);
}

void KAVFamilyPopularityViewController::screenBtnItemClicked() {
  if (sheet_) sheet_->deleteLater();
  const int w = frameWidth();
  auto* panel = new QWidget();
  panel->setObjectName("familyBoardMenu");
  panel->setAttribute(Qt::WA_StyledBackground, true);
  panel->setStyleSheet("#familyBoardMenu { background: white; }");
  panel->resize(w, 180);
  QPointer<QPushButton>* held[] = {&consumeBtn_, &fightBtn_, &popularBtn_};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(U(kBoardTitles[i]), panel);
    b->setObjectName(QStringLiteral("boardButton%1").arg(i));
    b->setProperty("tag", (i + 1) * 10);
    b->setGeometry(0, i * 61, w, 60);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: white;"
                                    " font-size: 16px; color: %1; }")
                         .arg(i == index_ ? "#ff5955" : "#585858"));
    connect(b, &QPushButton::clicked, this, [this, i] {
      boardChosen_ = true;
      switchBoard(i);
    });
    *held[i] = b;
  }
  for (int y : {60, 121}) {
    auto* line = new QWidget(panel);
    line->setGeometry(0, y, w, 1);
    line->setStyleSheet("background: #dddddd;");
  }
  sheet_ = new XQCustomActionSheet(panel, 180);
  sheet_->showInView(this);
}

void KAVFamilyPopularityViewController::openSearch() {
  platform::NavigationController* nav = navigationController();
  platform::ViewController* search =
      platform::ScreenFactory::screenFromNib("KAVSearchFamilyViewController");
  if (!nav || !search) return;
  nav->pushViewController(search, true);
}
