#include "ranking/RankingListViewController.h"

#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "core/api/AppNetwork.h"
#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/widgets/UserMessages.h"
#include "platform/DrawerController.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/Value.h"
#include "platform/ValueText.h"
#include "ranking/ComplexViewController.h"
#include "ranking/KAVGiftStarViewController.h"
#include "ranking/RankingWidgets.h"

namespace {

// The tiles' grid: two columns of pictures 152 by 127 in proportion, 10 apart, inside insets of
// 8 and 10. In a window wider than the phone the tiles grow with it up to twice the phone's
// tiles; beyond that the two columns keep that size, centred.
class TileGrid : public platform::ListView {
 public:
  using platform::ListView::ListView;

 protected:
  void prepareLayout() override {
    constexpr double kMaxScale = 2.0;
    const int W = viewport()->width() > 0 ? viewport()->width() : RankingUi::appFrameWidth();
    const double phoneTile = (RankingUi::appFrameWidth() - 30) / 2.0;
    const double w = qMin((W - 30) / 2.0, phoneTile * kMaxScale);
    const double side = qMax(10.0, std::floor((W - 10 - 2 * w) / 2));
    platform::GridLayout grid;
    grid.itemSize = QSizeF(w, w * 127 / 152);
    grid.lineSpacing = 10;
    grid.minimumInteritemSpacing = 10;
    grid.insets = {8, side, 8, side};
    setGrid(grid);
  }
};

platform::DrawerController* drawerOf(platform::ViewController* screen) {
  for (platform::ViewController* vc = screen; vc; vc = vc->parentViewController())
    if (auto* drawer = qobject_cast<platform::DrawerController*>(vc)) return drawer;
  return nullptr;
}
}  // namespace

RankingListViewController::RankingListViewController(QWidget* parent)
    : KAVHttpViewController(parent) {
  setObjectName("RankingListViewController");
  setTitle(QString::fromUtf8("排行榜"));
}

RankingListViewController::~RankingListViewController() {
  if (collectionViewList_) collectionViewList_->setDataSource(nullptr);
}

void RankingListViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  auto* title = new platform::Label(QString::fromUtf8("排行榜"));
  title->setAlignment(Qt::AlignCenter);
  title->setFixedSize(120, 20);
  title->setStyleSheet("QLabel { color: white; font-size: 20px; background: transparent; }");
  navigationItem()->setTitleView(title);
  QPushButton* left = RankingUi::barButton("kav_main_drawer", "leftButton");
  connect(left, &QPushButton::clicked, this, [this] {
    if (platform::DrawerController* drawer = drawerOf(this))
      drawer->toggleDrawerSide(platform::DrawerController::Side::Left, true);
  });
  navigationItem()->setLeftItem(left);

  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  // A view loaded again (after a memory warning) makes its grid afresh.
  delete collectionViewList_;
  collectionViewList_ = new TileGrid(this);
  collectionViewList_->setObjectName("collectionViewList");
  collectionViewList_->setFocusPolicy(Qt::NoFocus);
  collectionViewList_->setAttribute(Qt::WA_StyledBackground, true);
  collectionViewList_->setStyleSheet("#collectionViewList { background: white; border: none; }");
  collectionViewList_->registerCellFactory("rankListCollectionViewCell", [] {
    auto* tile = new TapImageView();
    tile->setObjectName("rankListCollectionViewCell");
    tile->setContentMode(platform::ImageView::ContentMode::ScaleToFill);
    tile->setCursor(Qt::PointingHandCursor);
    return tile;
  });
  collectionViewList_->setDataSource(this);
  collectionViewList_->setGeometry(rect());
  cellsAry_.clear();
  cellsAry_.reserve(10);
  requestList();
}

void RankingListViewController::requestList() {
  const auto url = HixProtocolHelper::urlWithACID(2047);
  if (!url) return;
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  POSTDataWithHUD(*url,
                  HixProtocolHelper::JSONFORRankList(record.contains("uid") ? record.value("uid")
                                                                            : QVariant(-1)),
                  false);
  // Without network nothing was sent and no reply will come: no overlay to wait on.
  if (AppNetwork::hasNetwork()) UserMessages::current().showLoading(this);
}

void RankingListViewController::viewWillAppear(bool animated) {
  KAVHttpViewController::viewWillAppear(animated);
  if (platform::NavigationController* nav = navigationController()) {
    nav->setNavigationBarHidden(false, false);
    nav->navigationBar()->setBackgroundColor(QColor("#d31f1e"));
  }
}

void RankingListViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  UserMessages::current().hideLoading(this);
  KAVHttpViewController::didFinishLoadingData(data);
  const QVariantMap reply = data ? Value::fromJson(*data).toMap() : QVariantMap();
  if (HixHelper::intForKey(reply, "code") != 200) return;
  const QVariant normal = reply.value("data").toMap().value("normal");
  for (const QVariant& entry : normal.toList())
    if (Value::isDictionary(entry)) cellsAry_.append(RanklistCellinfo::initWithDic(entry.toMap()));
  if (collectionViewList_) collectionViewList_->reloadData();
}

void RankingListViewController::didFailWithError(const QString& error) {
  qInfo().noquote() << "==> ranking list failed:" << error;
  UserMessages::current().hideLoading(this);
}

QList<TapImageView*> RankingListViewController::tiles() const {
  QList<TapImageView*> out;
  if (collectionViewList_)
    for (const platform::IndexPath& p : collectionViewList_->visibleRows())
      out.append(static_cast<TapImageView*>(collectionViewList_->cellForRow(p)));
  return out;
}

int RankingListViewController::numberOfRows(platform::ListView*, int) {
  return int(cellsAry_.size());
}

QWidget* RankingListViewController::cellForRow(platform::ListView* view,
                                               const platform::IndexPath& path) {
  auto* tile =
      static_cast<TapImageView*>(view->dequeueReusableCell("rankListCollectionViewCell", path));
  if (tile && path.row < cellsAry_.size())
    tile->setImageWithURL(QUrl(Value::text(cellsAry_[path.row].imageUrlString)),
                          platform::imageNamed("kav_main_bannerBg_lumora"));
  return tile;
}

void RankingListViewController::didSelectRow(platform::ListView* view,
                                             const platform::IndexPath& path) {
  view->deselectRow();
  didSelectItemAtIndex(path.row);
}

void RankingListViewController::resizeEvent(QResizeEvent* event) {
  KAVHttpViewController::resizeEvent(event);
  if (collectionViewList_) collectionViewList_->setGeometry(rect());
}

void RankingListViewController::didSelectItemAtIndex(int index) {
  platform::NavigationController* nav = navigationController();
  if (!nav || index < 0 || index >= cellsAry_.size()) return;
  if (index == 0) {
    nav->pushViewController(new KAVGiftStarViewController(), true);
  } else if (index == 1) {
    auto* complex = new ComplexViewController();
    complex->setCodeString(cellsAry_[1].rankCode);
    nav->pushViewController(complex, true);
  }
}
