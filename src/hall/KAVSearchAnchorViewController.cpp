#include "hall/KAVSearchAnchorViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <memory>

#include "core/api/Acid.h"
#include "core/api/AppNetwork.h"
#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "hall/HallCells.h"
#include "hall/HallTabs.h"
#include "hall/HallUi.h"
#include "room/RoomEntry.h"
#include "platform/Background.h"
#include "platform/DeviceProfile.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"
#include "platform/Value.h"
#include "platform/ValueRows.h"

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

  searchBar_ = new SearchBarField(QString::fromUtf8("输入主播昵称或房间号"), this);
  searchBar_->field()->setProperty("tag", 101);
  connect(searchBar_, &SearchBarField::returnPressed, this, [this] { textFieldShouldReturn(); });

  grid_ = new HallCollectionView(this);
  grid_->setObjectName("searchCollectionView");
  grid_->setDataSource(this);
  registerHallCells(grid_);
  // A search without hits says so, instead of leaving a blank page.
  noResultLabel_ = new platform::Label(QString::fromUtf8("没有找到相关主播，换个昵称或房间号试试"), this);
  noResultLabel_->setObjectName("noResultLabel");
  noResultLabel_->setAlignment(Qt::AlignCenter);
  noResultLabel_->setWordWrap(true);
  noResultLabel_->setStyleSheet(
      "QLabel { color: #999999; font-size: 14px; background: transparent; }");
  noResultLabel_->hide();

  auto* title = new platform::Label(QString::fromUtf8("搜索"));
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
  HallUi::tintBar(this);
}

void KAVSearchAnchorViewController::viewDidAppear(bool animated) {
  KAVMainListViewController::viewDidAppear(animated);
  // The keyboard is up when the screen opens.
  searchBar_->field()->setFocus(Qt::OtherFocusReason);
}

void KAVSearchAnchorViewController::resizeEvent(QResizeEvent* event) {
  KAVMainListViewController::resizeEvent(event);
  layoutViews();
}

void KAVSearchAnchorViewController::layoutViews() {
  if (!grid_) return;
  searchBar_->setGeometry(10, 10, width() - 20, SearchBarField::kHeight);
  grid_->setGeometry(0, 54, width(), qMax(0, height() - 54));
  noResultLabel_->setGeometry(20, 94, qMax(0, width() - 40), 40);
}

void KAVSearchAnchorViewController::searchBack() {
  if (platform::NavigationController* nav = navigationController()) nav->popViewController(true);
}

void KAVSearchAnchorViewController::clearBtnClick() { searchBar_->clearText(); }

bool KAVSearchAnchorViewController::textFieldShouldReturn() {
  searchBar_->field()->clearFocus();
  if (!searchBar_->field()->text().isEmpty()) loadDataWithCurrentpage(1);
  return true;
}

void KAVSearchAnchorViewController::loadDataWithCurrentpage(qint64) {
  ++generation_;
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(Acid::kSearch);
  const QVariant uid = GlobalData::sharedInstance()->getUserInfo().value("uid");
  const QString uidText = uid.isValid() ? Value::describe(uid) : QStringLiteral("-1");
  const QByteArray body =
      HixProtocolHelper::JSONForSearchWithUidKeyword(uidText, searchBar_->field()->text());
  POSTDataWithHUD(url.value_or(QString()), body, true);
  if (!AppNetwork::hasNetwork()) endRefreshControlLoading();
}

namespace {

// Rows of long lists start here: a long result is read a card at a time, when it shows.
constexpr qsizetype kRowsFrom = 200;

// A search reply as it was read (off the main thread for a long one): the parsed reply, whose
// long list stays the reply's rows, and the found hosts' cards.
struct SearchReply {
  QVariant parsed;
  bool found = false;  // code 200
  AnchorCards cards;
};

QVariant readReply(const QVariant& parsed) {
  auto read = std::make_shared<SearchReply>();
  read->parsed = parsed;
  const QVariantMap reply = parsed.toMap();
  read->found = HallValues::integer(reply.value("code")) == 200;
  if (read->found)
    read->cards = AnchorCards::fromList(reply.value("data").toMap().value("searchedList"));
  return QVariant::fromValue(std::shared_ptr<SearchReply>(std::move(read)));
}

}  // namespace

void KAVSearchAnchorViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  if (!data || data->isEmpty()) {
    KAVMainListViewController::didFinishLoadingData(data);
    return;
  }
  // Read once, off the main thread for a long reply; the base's own reading of the code is
  // handed the same parse.
  const QByteArray bytes = *data;
  const quint64 generation = generation_;
  platform::parseJsonReply(
      this, bytes,
      [this, bytes, generation](const QVariant& value, bool ok) {
        if (generation != generation_) return;  // a newer search was sent meanwhile
        const auto read = value.value<std::shared_ptr<SearchReply>>();
        {
          const Value::ParsedAhead ahead(bytes, read ? read->parsed : QVariant(), ok && read);
          KAVMainListViewController::didFinishLoadingData(bytes);
        }
        if (read && read->found) showCards(std::move(read->cards));
      },
      readReply, kRowsFrom);
}

void KAVSearchAnchorViewController::showCards(AnchorCards cards) {
  if (currentPage_ == 1) cards_.clear();
  cards_.append(cards);
  endRefreshControlLoading();
  noResultLabel_->setVisible(cards_.isEmpty());
  noResultLabel_->raise();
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
  cards_.setIsEmcee(index, RoomEntry::viewerHostFlag());
  const AnchorInfo card = cards_[index];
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
