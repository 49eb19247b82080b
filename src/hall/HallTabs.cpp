#include "hall/HallTabs.h"

#include <QDebug>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <memory>
#include <utility>
#include <vector>

#include "core/api/Acid.h"
#include "core/api/AppNetwork.h"
#include "core/api/HixProtocolHelper.h"
#include "core/api/JsonClient.h"
#include "core/model/GlobalData.h"
#include "core/widgets/UserMessages.h"
#include "hall/HallCells.h"
#include "hall/HallUi.h"
#include "hall/KAVWebViewController.h"
#include "hall/Notifications.h"
#include "room/RoomEntry.h"
#include "platform/DeviceProfile.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenFactory.h"
#include "platform/Value.h"
#include "platform/ValueText.h"

namespace {

platform::NotificationCenter& center() { return platform::NotificationCenter::defaultCenter(); }

QVariantMap record() { return GlobalData::sharedInstance()->getUserInfo(); }

double screenWidth() { return platform::DeviceProfile::current().screenSize.width(); }

// The application frame's height: the screen without the status bar.
double applicationHeight() { return platform::DeviceProfile::current().screenSize.height() - 20; }

// A page of the hall as the main thread takes it: the list kept as the reply's rows, with what
// listing each host once needs (each card's host uid) read where the reply was parsed (off the
// main thread for a long page), a row's "uid" entry alone. Cards are made when they show.
struct PreparedPage {
  QVariant code;
  QVariant message;
  QVariantMap index;           // the page's index without the list itself
  AnchorCards cards;           // the page's cards, a host repeated within the page left out
  std::vector<qint64> uids;    // each of those cards' host uid
  std::vector<char> knowsUid;  // whether the card has a uid at all
  QSet<qint64> pageUids;       // every uid the page lists (0 for a card without one)
  bool listEmpty = true;       // the list had no entries at all
};

// Rows of long lists start here: a page of this many hosts is read a row at a time.
constexpr qsizetype kRowsFrom = 200;

QVariant preparePage(const QVariant& parsed, const QString& listKey) {
  auto page = std::make_shared<PreparedPage>();
  const QVariantMap reply = parsed.toMap();
  page->code = reply.value("code");
  page->message = reply.value("message");
  if (HallValues::integer(page->code) == 200) {
    page->index = reply.value("data").toMap().value("index").toMap();
    const QVariant list = page->index.take(listKey);
    page->listEmpty = Value::Rows::of(list).isEmpty();
    page->cards = AnchorCards::fromList(list);
    // A host the page lists twice is listed once, at the first place.
    std::vector<qint32> kept;
    kept.reserve(size_t(page->cards.size()));
    page->uids.reserve(size_t(page->cards.size()));
    page->knowsUid.reserve(size_t(page->cards.size()));
    page->pageUids.reserve(page->cards.size());
    for (qsizetype i = 0; i < page->cards.size(); ++i) {
      const QVariant uidEntry = page->cards.uidAt(i);
      const qint64 uid = HallValues::integer(uidEntry);
      if (uidEntry.isValid() && page->pageUids.contains(uid)) continue;
      page->pageUids.insert(uid);
      kept.push_back(qint32(i));
      page->uids.push_back(uid);
      page->knowsUid.push_back(uidEntry.isValid() ? 1 : 0);
    }
    if (qsizetype(kept.size()) != page->cards.size()) page->cards.keepOnly(kept);
  }
  return QVariant::fromValue(std::shared_ptr<PreparedPage>(std::move(page)));
}

// Takes a newer first page into a list the viewer has scrolled down: every card stays where it
// is, a host the page lists showing the page's record; the page's hosts not listed yet go on
// top, in the page's order. A card of the page without a uid cannot be matched and is left out
// (it would come back on top at every refresh). Returns how many cards went on top.
qsizetype takeInFirstPage(AnchorCards& cards, QSet<qint64>& listed, const PreparedPage& page) {
  QHash<qint64, qint32> cardOfHost;
  cardOfHost.reserve(cards.size());
  for (qsizetype i = 0; i < cards.size(); ++i) {
    const QVariant uid = cards.uidAt(i);
    if (uid.isValid()) cardOfHost.insert(HallValues::integer(uid), qint32(i));
  }
  const qint32 listedCount = qint32(cards.size());
  std::vector<qint32> fromPage(size_t(cards.size()), -1);
  std::vector<qint32> picks;
  for (size_t j = 0; j < page.uids.size(); ++j) {
    if (!page.knowsUid[j]) continue;
    const auto it = cardOfHost.constFind(page.uids[j]);
    if (it != cardOfHost.cend()) {
      fromPage[size_t(*it)] = qint32(j);
    } else {
      picks.push_back(listedCount + qint32(j));
      listed.insert(page.uids[j]);
    }
  }
  const qsizetype onTop = qsizetype(picks.size());
  picks.reserve(picks.size() + fromPage.size());
  for (qint32 i = 0; i < listedCount; ++i)
    picks.push_back(fromPage[size_t(i)] >= 0 ? listedCount + fromPage[size_t(i)] : i);
  cards = AnchorCards::picked(cards, page.cards, picks);
  return onTop;
}

}  // namespace

bool hallUsesThreeColumns() {
  const platform::DeviceProfile& device = platform::DeviceProfile::current();
  return device.isPhone() && device.longerSide() == 736;
}

QString hallCellIdentifier() {
  return hallUsesThreeColumns() ? QStringLiteral("OtherCollectionCell")
                                : QStringLiteral("CollectionCell");
}

void registerHallCells(HallCollectionView* grid) {
  grid->registerCellClass("CollectionCell", [] { return new CollectionCell(); });
  grid->registerCellClass("OtherCollectionCell", [] { return new OtherCollectionCell(); });
}

// ---- HallListViewController ---------------------------------------------------------------------

HallListViewController::HallListViewController(const QString& className, const QString& tabId,
                                               const QString& listKey, QWidget* parent)
    : KAVMainListViewController(parent), tabId_(tabId), listKey_(listKey) {
  setObjectName(className);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(240, 240, 240));
  setPalette(p);
}

HallListViewController::~HallListViewController() { center().removeObserver(this); }

double HallListViewController::sideInset() {
  const double version = platform::DeviceProfile::current().systemVersionNumber();
  return version >= 7 && version < 8 ? 18 : 10;
}

void HallListViewController::viewDidLoad() {
  KAVMainListViewController::viewDidLoad();
  grid_ = new HallCollectionView(this);
  grid_->setObjectName("CollectionView");
  grid_->setDataSource(this);
  registerHallCells(grid_);
  auto* footer = new QWidget();
  footer->setObjectName(objectName() == "AllViewController"
                            ? QStringLiteral("BannerFooter")
                            : objectName().replace("ViewController", "FooterView"));
  grid_->setFooterView(footer);
  addRefreshHeaderAndFooterView(grid_);
  layoutPage();
  center().addObserver(this, HallNotifications::kAutomaticLoginRefresh,
                       [this](const platform::Notification&) { automaticLoginSucceeded(); });
  loadFirstPage();
}

void HallListViewController::automaticLoginSucceeded() {
  ++automaticLogins_;
  if (const std::optional<Ask> ask = std::exchange(signedOutAsk_, std::nullopt))
    loadPage(ask->page, ask->silent, ask->keepPlace);
}

void HallListViewController::automaticLoginStarted() { automaticLoginOut_ = true; }

void HallListViewController::automaticLoginEnded() {
  automaticLoginOut_ = false;
  // Not answered by a login: the refusal stands and the viewer is told of it now.
  if (!heldRefusal_.isEmpty()) showToast(std::exchange(heldRefusal_, QString()));
}

void HallListViewController::layoutPage() {
  if (grid_) grid_->setGeometry(rect());
}

void HallListViewController::resizeEvent(QResizeEvent* event) {
  KAVMainListViewController::resizeEvent(event);
  layoutPage();
}

void HallListViewController::observeRefreshClock() {
  center().removeObserver(this, HallNotifications::kRefreshAnchorRanking);
  center().addObserver(this, HallNotifications::kRefreshAnchorRanking,
                       [this](const platform::Notification&) { loadFirstPageKeepingPlace(); });
}

void HallListViewController::viewWillAppear(bool animated) {
  KAVMainListViewController::viewWillAppear(animated);
  if (followsRefreshClock()) observeRefreshClock();
  if (bNeedRefresh()) {
    loadFirstPage();
    setBNeedRefresh(false);
  }
}

void HallListViewController::viewWillDisappear(bool animated) {
  KAVMainListViewController::viewWillDisappear(animated);
  center().removeObserver(this, HallNotifications::kRefreshAnchorRanking);
}

void HallListViewController::loadFirstPage() {
  currentPage_ = 1;
  loadDataWithCurrentpage(1);
}

void HallListViewController::loadFirstPageKeepingPlace() {
  // The page counter stays: a list kept as it is goes on from the page it had reached.
  loadPage(1, false, true);
}

void HallListViewController::loadDataWithCurrentpage(qint64 page) { loadPage(page, false); }

void HallListViewController::loadPage(qint64 page, bool silent, bool keepPlace) {
  if (page != 1) {
    // A later page waits for the running request (a first page replaces it); past the end of
    // the list nothing is asked until page 1 has been answered again.
    if (running_ || atEnd_) return;
  }
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(Acid::kHallPage);
  if (!url) {
    qWarning().noquote() << "==> ACID 2075: no server for this zone; nothing sent";
    return;
  }
  const QVariant uid = record().value("uid");
  const QString uidText = uid.isValid() ? Value::describe(uid) : QStringLiteral("-1");
  const QVariantMap envelope =
      HixProtocolHelper::JSONForLiveHallWithUidTabIdPageNum(uidText, tabId_, QString::number(page));
  running_ = true;
  signedOutAsk_.reset();
  heldRefusal_.clear();  // this ask tells of its own refusal
  const quint64 generation = ++generation_;
  const bool network = AppNetwork::hasNetwork();
  const bool overlay = network && !silent && showsOverlay();
  QPointer<HallListViewController> self(this);
  getAfManager()->POST(
      *url, envelope,
      [self, generation, ask = Ask{page, silent, keepPlace}, logins = automaticLogins_,
       overlay](const QVariant& reply) {
        if (overlay) UserMessages::current().hideLoading(nullptr);
        if (self) self->handleReply(generation, ask, logins, reply);
      },
      [self, generation, overlay](const QString& error) {
        qWarning().noquote() << "==> hall page request failed:" << error;
        if (overlay) UserMessages::current().hideLoading(nullptr);
        if (self) self->handleFailure(generation);
      },
      [listKey = listKey_](const QVariant& parsed) { return preparePage(parsed, listKey); },
      kRowsFrom);
  if (overlay)
    UserMessages::current().showLoading(nullptr);
  else if (!network)
    endRefreshControlLoading();
}

void HallListViewController::handleReply(quint64 generation, const Ask& ask, quint64 loginsAtAsk,
                                         const QVariant& reply) {
  if (generation != generation_) return;  // a newer first page superseded this request
  running_ = false;
  const qint64 page = ask.page;
  const bool keepPlace = ask.keepPlace;
  // The page is this handler's alone (it is called once), so its cards are moved, not copied.
  const auto prepared = reply.value<std::shared_ptr<PreparedPage>>();
  PreparedPage empty;
  PreparedPage& read = prepared ? *prepared : empty;
  const qint64 code = HallValues::integer(read.code);
  // A refusal as signed out is asked again once the automatic login has succeeded: while that
  // may still happen it says nothing.
  const bool signedOut = HallUi::refusedAsSignedOut(code);
  const bool loggedInSinceAsk = loginsAtAsk != automaticLogins_;
  const auto tell = [&](const QString& text) {
    if (signedOut && loggedInSinceAsk) return;  // asked again below, with the new session
    if (signedOut && automaticLoginOut_)
      heldRefusal_ = text;
    else
      showToast(text);
  };
  if (code == 501) {
    showToast(QString::fromUtf8("系统无响应"));
  } else if (code == 401) {
    tell(QString::fromUtf8("session超时"));
  } else if (code == 701) {
    showToast(QString::fromUtf8("请求参数错误"));
  } else if (code == 200) {
    const bool first = page == 1;
    atEnd_ = read.listEmpty;
    // The viewer who scrolled down keeps the cards and the place (the refresh clock's page).
    const bool inPlace =
        first && keepPlace && !cards_.isEmpty() && grid_ && grid_->verticalScrollBar()->value() > 0;
    if (inPlace) {
      platform::ListPlace place = grid_->topPlace();
      place.path.row += int(takeInFirstPage(cards_, listedUids_, read));
      keptPlace_ = place;
      readFirstPage(read.index);
      qDebug().noquote() << "==> hall page 1 of tab" << tabId_
                         << "taken in place - host cards:" << cards_.size();
      endRefreshControlLoading();
      return;
    }
    if (first) {
      clearCards();
      answered_ = true;
      readFirstPage(read.index);
    }
    // An empty later page leaves the counter on itself: after a refresh in place it is the page
    // to try again.
    if (first || !read.listEmpty) currentPage_ = page + 1;
    if (cards_.isEmpty()) {
      // Nothing listed before: the page is taken as it was read.
      cards_ = std::move(read.cards);
      listedUids_ = std::move(read.pageUids);
    } else {
      // A host who moved up a page between two requests is listed once.
      std::vector<qint32> kept;
      kept.reserve(read.uids.size());
      for (size_t i = 0; i < read.uids.size(); ++i)
        if (!(read.knowsUid[i] && listedUids_.contains(read.uids[i]))) kept.push_back(qint32(i));
      if (qsizetype(kept.size()) != read.cards.size()) read.cards.keepOnly(kept);
      listedUids_.unite(read.pageUids);
      cards_.append(read.cards);
    }
    qDebug().noquote() << "==> hall page" << page << "of tab" << tabId_
                       << "- host cards:" << cards_.size();
    // The end of the list: an empty later page changes nothing, so a grid showing its last card
    // does not ask again at once.
    if (read.listEmpty && !first) return;
  } else {
    tell(Value::text(read.message));
  }
  endRefreshControlLoading();
  if (signedOut) {
    // Sent with the session the automatic login has since replaced: ask again with the new one.
    if (loggedInSinceAsk)
      loadPage(ask.page, ask.silent, ask.keepPlace);
    else
      signedOutAsk_ = ask;
  }
}

void HallListViewController::clearCards() {
  cards_.clear();
  listedUids_.clear();
}

void HallListViewController::handleFailure(quint64 generation) {
  if (generation != generation_) return;
  running_ = false;
  // The pull-to-refresh controls stop rather than spin on without a reply.
  if (refreshHeader()) refreshHeader()->endRefreshing();
  if (refreshFooter()) refreshFooter()->endRefreshing();
}

void HallListViewController::reloadDataScrollView() {
  KAVMainListViewController::reloadDataScrollView();
  if (grid_) grid_->reloadDataKeepingPlace(std::exchange(keptPlace_, {}));
  updateEmptyLabel();
}

void HallListViewController::updateEmptyLabel() {
  const QString text = emptyText();
  const bool show = grid_ && answered_ && cards_.isEmpty() && !text.isEmpty();
  if (!show) {
    if (emptyLabel_) emptyLabel_->hide();
    return;
  }
  if (!emptyLabel_) {
    emptyLabel_ = new platform::Label(text, grid_);
    emptyLabel_->setAlignment(Qt::AlignCenter);
    emptyLabel_->setStyleSheet(
        "QLabel { color: #888888; font-size: 14px; background: transparent; }");
    emptyLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);  // pulls still reach the grid
  }
  emptyLabel_->setGeometry(0, 40, grid_->width(), 40);
  emptyLabel_->show();
  emptyLabel_->raise();
}

int HallListViewController::numberOfItems(HallCollectionView*) { return cards_.size(); }

QSizeF HallListViewController::sizeForItem(HallCollectionView*) {
  const double w = screenWidth();
  if (hallUsesThreeColumns()) {
    const double item = (w - 48) / 3;
    return {item, item * 200 / 304 + 38};
  }
  const double item = (w - 30) / 2;
  return {item, item * 200 / 304 + 25};
}

HallInsets HallListViewController::insetForSection(HallCollectionView*) {
  return {10, sideInset(), 10, sideInset()};
}

QWidget* HallListViewController::cellForItem(HallCollectionView* view, int index) {
  // The last card asks for the next page, silently.
  if (index == cards_.size() - 1) loadPage(currentPage_, true);
  if (index >= cards_.size()) return nullptr;
  auto* cell =
      qobject_cast<CollectionCell*>(view->dequeueReusableCell(hallCellIdentifier(), index));
  fillHostCell(cell, cards_[index]);
  return cell;
}

void HallListViewController::didSelectItem(HallCollectionView* view, int index) {
  lastSelected_ = index;
  if (index < 0 || index >= cards_.size()) return;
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
    RoomEntry::showRefusal(QString::fromUtf8(HallValues::kHallRefusal));
    return;
  }
  RoomEntry::pushRoomScreen(this);
}

// ---- AllViewController --------------------------------------------------------------------------

AllViewController::AllViewController(QWidget* parent)
    : HallListViewController("AllViewController", "1", "fullList", parent) {}

void AllViewController::viewDidLoad() {
  header_ = new KAVBannerCollectionReusableView();
  header_->setCoveredBottom(kFirstRowIntoBanner);
  HallListViewController::viewDidLoad();
  grid_->setHeaderView(header_);
}

void AllViewController::viewWillAppear(bool animated) {
  HallListViewController::viewWillAppear(animated);
  if (!observesZone_) {
    observesZone_ = true;
    center().addObserver(this, HallNotifications::kHixZoneChanged,
                         [this](const platform::Notification&) { RandomAllRefresh(); });
  }
}

void AllViewController::readFirstPage(const QVariantMap& index) {
  bannerDic_ = index.value("banner").toMap();
  if (HallValues::integer(bannerDic_.value("isOpen")) == 0) return;
  contentDic_ = bannerDic_.value("content").toMap();
  const qint64 type = HallValues::integer(contentDic_.value("type"));
  if (type == 1) {
    bannerWebInfo_ =
        BannerWebListInfo::initWithDictionary(contentDic_.value("advertisement").toMap());
    showBanner();
  } else if (type == 2) {
    bannerInfo_ = BannerListInfo::initWithDictionary(contentDic_.value("emcee").toMap());
  }
}

void AllViewController::showBanner() {
  if (!header_) return;
  header_->nameLab()->hide();
  header_->roomPeopleLab()->hide();
  header_->peopleNumImg()->hide();
  header_->bannerHeaderImg()->setImageWithURL(QUrl(HallValues::text(bannerWebInfo_.imgUrl)),
                                              platform::imageNamed("kav_main_bannerBg_lumora"));
}

bool AllViewController::showsBannerHeader() const {
  return HallValues::integer(bannerDic_.value("isOpen")) != 0 &&
         HallValues::integer(contentDic_.value("type")) == 1;
}

QSizeF AllViewController::referenceSizeForHeader(HallCollectionView* grid) {
  if (!showsBannerHeader()) return {0, 0};
  const double w = screenWidth();
  const QSizeF phone = hallUsesThreeColumns() ? QSizeF(w - 30, 182) : QSizeF(w - 20, 162);
  // A wider hall shows the banner larger, in its proportions.
  const double scale = KAVBannerCollectionReusableView::scaleForWidth(grid ? grid->width() : 0);
  return {phone.width() * scale, phone.height() * scale};
}

HallInsets AllViewController::insetForSection(HallCollectionView*) {
  if (HallValues::integer(bannerDic_.value("isOpen")) == 0)
    return {10, sideInset(), 10, sideInset()};
  if (HallValues::integer(contentDic_.value("type")) == 1)
    return {-kFirstRowIntoBanner, sideInset(), 10, sideInset()};
  return {10, 10, 10, 10};
}

void AllViewController::bannerBtnClick() {
  bannerTapClickedWithType(HallValues::integer(contentDic_.value("type")));
}

void AllViewController::bannerTapClickedWithType(qint64 type) {
  const QVariant flag = RoomEntry::viewerHostFlag();
  if (type == 1) {
    auto* web = new KAVWebViewController();
    web->setWebTitle(HallValues::text(bannerWebInfo_.tips));
    web->setWebUrl(HallValues::text(bannerWebInfo_.url));
    web->setIsEmcee(flag);
    if (platform::NavigationController* nav = navigationController())
      nav->pushViewController(web, true);
    else
      delete web;
  } else if (type == 2) {
    if (RoomEntry::isHostFlag(flag)) {
      RoomEntry::showRefusal(QString::fromUtf8(HallValues::kHallRefusal));
      return;
    }
    RoomEntry::Target target;
    target.roomId = bannerInfo_.roomId;
    target.knowsHost = true;
    target.hostId = bannerInfo_.uid;
    target.level = bannerInfo_.level;
    target.nickName = bannerInfo_.nickName;
    RoomEntry::fillRoomState(target);
    RoomEntry::pushRoomScreen(this);
  }
}

void AllViewController::receivedRomoteNotification(const QVariantMap& payload) {
  const QVariant flag = RoomEntry::viewerHostFlag();
  const QString type = HallValues::text(payload.value("type"));
  if (type == "host") {
    if (RoomEntry::isHostFlag(flag)) {
      RoomEntry::showRefusal(QString::fromUtf8(HallValues::kHallRefusal));
      return;
    }
    RoomEntry::Target target;
    target.roomId = payload.value("roomid");
    RoomEntry::fillRoomState(target);
    RoomEntry::pushRoomScreen(this);
  } else if (type == "activity") {
    auto* web = new KAVWebViewController();
    web->setWebUrl(HallValues::text(payload.value("url")));
    web->setIsEmcee(flag);
    web->setWebTitle(HallValues::text(payload.value("title")));
    if (platform::NavigationController* nav = navigationController())
      nav->pushViewController(web, true);
    else
      delete web;
  }
}

// ---- PopularityViewController, NewStarViewController --------------------------------------------

PopularityViewController::PopularityViewController(QWidget* parent)
    : HallListViewController("PopularityViewController", "2", "hotList", parent) {}

NewStarViewController::NewStarViewController(QWidget* parent)
    : HallListViewController("NewStarViewController", "3", "newerList", parent) {}

// ---- AttentionViewController --------------------------------------------------------------------

AttentionViewController::AttentionViewController(QWidget* parent)
    : HallListViewController("AttentionViewController", "4", "followedList", parent) {}

void AttentionViewController::viewDidLoad() {
  noLoginKuImageView_ = new platform::ImageView(this);
  noLoginKuImageView_->setContentMode(platform::ImageView::ContentMode::AspectFit);
  noLoginKuImageView_->setImage(platform::imageNamed("kav_main_nologin"));
  noLoginLabel_ = new platform::Label(QString::fromUtf8("登录后查看您关注的主播"), this);
  noLoginLabel_->setStyleSheet("QLabel { color: #888888; font-size: 14px; }");
  noLoginLabel_->setIndent(12);  // the label's frame starts under the button's right edge
  noLoginLoginButton_ = new QPushButton(QString::fromUtf8("登录"), this);
  noLoginLoginButton_->setCursor(Qt::PointingHandCursor);
  noLoginLoginButton_->setStyleSheet(
      "QPushButton { color: white; background: #ff5955; border: none; border-radius: 6px;"
      " font-size: 14px; } QPushButton:pressed { background: #d94a46; }");
  connect(noLoginLoginButton_, &QPushButton::clicked, this, [this] { noLogin_loginBtnClicked(); });
  showGrid(true);
  HallListViewController::viewDidLoad();
  center().addObserver(this, HallNotifications::kChangeAttention,
                       [this](const platform::Notification&) { refreshAttention(); });
}

void AttentionViewController::layoutPage() {
  HallListViewController::layoutPage();
  if (!noLoginKuImageView_) return;
  const double w = screenWidth();
  const double h = applicationHeight();
  noLoginKuImageView_->setGeometry(int(w / 2 - 35), int(h + 20 - 167), 70, 55);
  noLoginLoginButton_->setGeometry(int(w / 2 - 35 - 83), int(h + 20 - 238), 46, 40);
  noLoginLabel_->setGeometry(int(w / 2 - 35 - 42), int(h + 20 - 238), 192, 40);
}

void AttentionViewController::showGrid(bool grid) {
  if (grid_) grid_->setVisible(grid);
  noLoginKuImageView_->setVisible(!grid);
  noLoginLabel_->setVisible(!grid);
  noLoginLoginButton_->setVisible(!grid);
}

bool AttentionViewController::showsPlaceholder() const {
  return noLoginLabel_ && !noLoginLabel_->isHidden();
}

bool AttentionViewController::followsRefreshClock() const {
  return HallValues::integer(record().value("uid")) >= 1;
}

void AttentionViewController::viewWillAppear(bool animated) {
  KAVMainListViewController::viewWillAppear(animated);
  if (HallValues::integer(record().value("uid")) < 1) {
    showGrid(false);
    return;
  }
  showGrid(true);
  observeRefreshClock();
}

void AttentionViewController::viewDidAppear(bool animated) {
  KAVMainListViewController::viewDidAppear(animated);
  if (bNeedRefresh()) {
    loadDataAttentionPage();
    setBNeedRefresh(false);
  } else {
    endRefreshControlLoading();
  }
}

void AttentionViewController::noLogin_loginBtnClicked() {
  platform::ViewController* screen = platform::ScreenFactory::screenFromNib("LoginViewController");
  if (!screen) return;
  if (auto* login = dynamic_cast<LoginViewController*>(screen)) {
    login->setDelegate(this);
    login->setPresentViewController("AttentionViewController");
  }
  presentViewController(new platform::NavigationController(screen), true);
}

void AttentionViewController::returnViewController() {
  showGrid(true);
  center().post(HallNotifications::kRefreshServer);
}

void AttentionViewController::refreshAttention() {
  showGrid(true);
  clearCards();
  if (grid_) grid_->reloadData();
  loadFirstPage();
}
