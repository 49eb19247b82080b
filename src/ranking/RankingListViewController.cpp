#include "ranking/RankingListViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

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
#include "ranking/ComplexViewController.h"
#include "ranking/KAVGiftStarViewController.h"
#include "ranking/RankingWidgets.h"

namespace {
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
  collectionViewList_ = new QScrollArea(this);
  collectionViewList_->setObjectName("collectionViewList");
  collectionViewList_->setFrameShape(QFrame::NoFrame);
  collectionViewList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  collectionViewList_->setStyleSheet("QScrollArea { background: white; }");
  grid_ = new QWidget();
  grid_->setObjectName("rankListGrid");
  grid_->setStyleSheet("QWidget#rankListGrid { background: white; }");
  collectionViewList_->setWidget(grid_);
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
  reloadGrid();
}

void RankingListViewController::didFailWithError(const QString& error) {
  qInfo().noquote() << "==> ranking list failed:" << error;
  UserMessages::current().hideLoading(this);
}

QList<TapImageView*> RankingListViewController::tiles() const {
  QList<TapImageView*> out;
  for (const auto& t : tiles_)
    if (t) out.append(t);
  return out;
}

void RankingListViewController::reloadGrid() {
  for (const auto& t : tiles_) delete t.data();
  tiles_.clear();
  for (int i = 0; i < cellsAry_.size(); ++i) {
    auto* tile = new TapImageView(grid_);
    tile->setObjectName("rankListCollectionViewCell");
    tile->setContentMode(platform::ImageView::ContentMode::ScaleToFill);
    tile->setCursor(Qt::PointingHandCursor);
    tile->setImageWithURL(QUrl(Value::describe(cellsAry_[i].imageUrlString)),
                          platform::imageNamed("kav_main_bannerBg_lumora"));
    tile->onTap = [this, i] { didSelectItemAtIndex(i); };
    tile->show();
    tiles_.append(tile);
  }
  layoutGrid();
}

void RankingListViewController::resizeEvent(QResizeEvent* event) {
  KAVHttpViewController::resizeEvent(event);
  layoutGrid();
}

void RankingListViewController::layoutGrid() {
  if (!collectionViewList_) return;
  collectionViewList_->setGeometry(rect());
  const int W = RankingUi::appFrameWidth();
  const double w = (W - 30) / 2.0, h = w * 127 / 152;
  for (int i = 0; i < tiles_.size(); ++i) {
    if (!tiles_[i]) continue;
    const int column = i % 2, line = i / 2;
    tiles_[i]->setGeometry(int(10 + column * (w + 10)), int(8 + line * (h + 10)), int(w), int(h));
  }
  const int lines = int((tiles_.size() + 1) / 2);
  grid_->resize(qMax(1, width()), int(16 + lines * h + qMax(0, lines - 1) * 10));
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
