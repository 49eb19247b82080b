#include "hall/KAVSearchAnchorViewController.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "core/api/Acid.h"
#include "core/api/AppNetwork.h"
#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "hall/HallCells.h"
#include "hall/HallTabs.h"
#include "room/RoomEntry.h"
#include "platform/DeviceProfile.h"
#include "platform/ImageView.h"
#include "platform/NavigationController.h"
#include "platform/Value.h"

KAVSearchAnchorViewController::KAVSearchAnchorViewController(QWidget* parent)
    : KAVMainListViewController(parent) {
  setObjectName("KAVSearchAnchorViewController");
  setTitle(QString::fromUtf8("搜索"));
}

KAVSearchAnchorViewController::~KAVSearchAnchorViewController() = default;

void KAVSearchAnchorViewController::viewDidLoad() {
  KAVMainListViewController::viewDidLoad();
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(240, 240, 240));
  setPalette(pal);

  searchBar_ = new QWidget(this);
  searchBar_->setObjectName("searchBar");
  searchBar_->setAttribute(Qt::WA_StyledBackground);
  searchBar_->setStyleSheet(
      "#searchBar { background: white; border: 1px solid #dddddd; border-radius: 17px; }");
  searchImg_ = new platform::ImageView(searchBar_);
  searchImg_->setContentMode(platform::ImageView::ContentMode::AspectFit);
  searchImg_->setImage(platform::imageNamed("kav_search_icon"));
  searchText_ = new QLineEdit(searchBar_);
  searchText_->setProperty("tag", 101);
  searchText_->setPlaceholderText(QString::fromUtf8("输入主播昵称或房间号"));
  searchText_->setFrame(false);
  searchText_->setStyleSheet(
      "QLineEdit { background: transparent; font-size: 15px; color: #333; }");
  searchText_->installEventFilter(this);
  clearBtn_ = new QPushButton(searchBar_);
  clearBtn_->setObjectName("clearBtn");
  clearBtn_->setFlat(true);
  clearBtn_->setCursor(Qt::PointingHandCursor);
  clearBtn_->setStyleSheet("QPushButton { border: none; background: transparent; }");
  clearBtn_->setIconSize(QSize(18, 18));
  clearBtn_->setIcon(QIcon(QPixmap::fromImage(platform::imageNamed("kav_search_normal"))));
  connect(clearBtn_, &QPushButton::clicked, this, [this] { clearBtnClick(); });
  connect(searchText_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!text.isEmpty()) clearBtn_->show();
  });
  connect(searchText_, &QLineEdit::returnPressed, this, [this] { textFieldShouldReturn(); });

  grid_ = new HallCollectionView(this);
  grid_->setObjectName("searchCollectionView");
  grid_->setDataSource(this);
  registerHallCells(grid_);

  clearBtn_->hide();
  auto* title = new QLabel(QString::fromUtf8("搜索"));
  title->setAlignment(Qt::AlignCenter);
  title->setFixedSize(120, 20);
  title->setStyleSheet("QLabel { color: white; font-size: 20px; background: transparent; }");
  navigationItem()->setTitleView(title);
  auto* back = new QPushButton();
  back->setObjectName("kav_main_back");
  back->setFixedSize(30, 30);
  back->setFlat(true);
  back->setCursor(Qt::PointingHandCursor);
  back->setStyleSheet("QPushButton { border: none; background: transparent; }");
  back->setIcon(QIcon(QPixmap::fromImage(platform::imageNamed("kav_main_back"))));
  back->setIconSize(QSize(30, 30));
  connect(back, &QPushButton::clicked, this, [this] { searchBack(); });
  navigationItem()->setLeftItem(back);
  currentPage_ = 1;
  layoutViews();
}

void KAVSearchAnchorViewController::viewWillAppear(bool animated) {
  KAVMainListViewController::viewWillAppear(animated);
  if (platform::NavigationController* nav = navigationController()) {
    nav->navigationBar()->setBackgroundColor(hexStringToColor("#d31f1e"));
    nav->setNavigationBarHidden(false, false);
  }
}

void KAVSearchAnchorViewController::viewDidAppear(bool animated) {
  KAVMainListViewController::viewDidAppear(animated);
  // The keyboard is up when the screen opens.
  searchText_->setFocus(Qt::OtherFocusReason);
}

void KAVSearchAnchorViewController::resizeEvent(QResizeEvent* event) {
  KAVMainListViewController::resizeEvent(event);
  layoutViews();
}

void KAVSearchAnchorViewController::layoutViews() {
  if (!grid_) return;
  searchBar_->setGeometry(10, 10, width() - 20, 34);
  searchImg_->setGeometry(12, 8, 18, 18);
  searchText_->setGeometry(38, 2, searchBar_->width() - 38 - 34, 30);
  clearBtn_->setGeometry(searchBar_->width() - 32, 4, 26, 26);
  grid_->setGeometry(0, 54, width(), qMax(0, height() - 54));
}

bool KAVSearchAnchorViewController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == searchText_) {
    if (event->type() == QEvent::FocusIn) {
      if (!searchText_->text().isEmpty()) clearBtn_->show();
      clearBtn_->setIcon(QIcon(QPixmap::fromImage(platform::imageNamed("kav_search_normal"))));
    } else if (event->type() == QEvent::FocusOut) {
      clearBtn_->hide();
    }
  }
  return KAVMainListViewController::eventFilter(watched, event);
}

void KAVSearchAnchorViewController::searchBack() {
  if (platform::NavigationController* nav = navigationController()) nav->popViewController(true);
}

void KAVSearchAnchorViewController::clearBtnClick() {
  clearBtn_->setIcon(QIcon(QPixmap::fromImage(platform::imageNamed("kav_search_quxiao"))));
  searchText_->clear();
}

bool KAVSearchAnchorViewController::textFieldShouldReturn() {
  searchText_->clearFocus();
  if (!searchText_->text().isEmpty()) loadDataWithCurrentpage(1);
  return true;
}

void KAVSearchAnchorViewController::loadDataWithCurrentpage(qint64) {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(Acid::kSearch);
  const QVariant uid = GlobalData::sharedInstance()->getUserInfo().value("uid");
  const QString uidText = uid.isValid() ? Value::describe(uid) : QStringLiteral("-1");
  const QByteArray body =
      HixProtocolHelper::JSONForSearchWithUidKeyword(uidText, searchText_->text());
  POSTDataWithHUD(url.value_or(QString()), body, true);
  if (!AppNetwork::hasNetwork()) endRefreshControlLoading();
}

void KAVSearchAnchorViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  KAVMainListViewController::didFinishLoadingData(data);
  if (!data) return;
  const QVariantMap reply = Value::fromJson(*data).toMap();
  if (HallValues::integer(reply.value("code")) != 200) return;
  if (currentPage_ == 1) cards_.clear();
  for (const QVariant& entry : reply.value("data").toMap().value("searchedList").toList())
    if (Value::isDictionary(entry)) cards_.append(AnchorInfo::initWithDictionary(entry.toMap()));
  endRefreshControlLoading();
}

void KAVSearchAnchorViewController::reloadDataScrollView() {
  KAVMainListViewController::reloadDataScrollView();
  if (grid_) {
    grid_->reloadData();
    grid_->verticalScrollBar()->setValue(0);
  }
}

int KAVSearchAnchorViewController::numberOfItems(HallCollectionView*) {
  return qMin<int>(cards_.size(), kMaxShown);
}

QSizeF KAVSearchAnchorViewController::sizeForItem(HallCollectionView*) {
  const double w = platform::DeviceProfile::current().screenSize.width();
  if (hallUsesThreeColumns()) {
    const double item = (w - 60) / 3;
    return {item + 6, item * 200 / 304 + 40};
  }
  const double item = (w - 30) / 2;
  return {item, item * 200 / 304 + 40};
}

HallInsets KAVSearchAnchorViewController::insetForSection(HallCollectionView*) {
  return {10, 10, 10, 10};
}

QWidget* KAVSearchAnchorViewController::cellForItem(HallCollectionView* view, int index) {
  if (index >= numberOfItems(view)) return nullptr;
  auto* cell =
      qobject_cast<CollectionCell*>(view->dequeueReusableCell(hallCellIdentifier(), index));
  fillHostCell(cell, cards_[index]);
  return cell;
}

void KAVSearchAnchorViewController::didSelectItem(HallCollectionView* view, int index) {
  if (index < 0 || index >= numberOfItems(view)) return;
  HallCollectionView::flashSelection(view->cellForItemAtIndex(index));
  AnchorInfo& card = cards_[index];
  card.isEmcee = RoomEntry::viewerHostFlag();
  RoomEntry::Target target;
  target.roomId = card.roomId;
  target.knowsHost = true;
  target.hostId = card.anchorUid;
  target.level = card.level;
  target.nickName = card.anchorNickName;
  RoomEntry::fillRoomState(target);
  if (RoomEntry::isHostFlag(card.isEmcee)) {
    RoomEntry::showRefusal(QString::fromUtf8(HallValues::kSearchRefusal));
    return;
  }
  RoomEntry::pushRoomScreen(this);
}
