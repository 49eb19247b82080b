#include "gifts/GiftPanel.h"

#include <QGuiApplication>
#include <QDebug>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QScrollArea>
#include <QThread>

#include "core/api/HixProtocolHelper.h"
#include "core/api/JsonClient.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/model/MyTimerTool.h"
#include "gifts/GiftRoomState.h"
#include "gifts/Notifications.h"
#include "platform/DeviceProfile.h"
#include "platform/ImageLoader.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/MainWindow.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/ScrollIndicator.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"
#include "platform/ValueNumber.h"
#include "platform/ValueText.h"

namespace {

const QColor kGrey(88, 88, 88);
const QColor kRed(255, 89, 85);

void setTextColour(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::ButtonText, c);
  w->setPalette(p);
}

void setBackground(QWidget* w, const QColor& c) {
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  w->setPalette(p);
}

QPushButton* flatButton(QWidget* parent, const QString& title, const QColor& colour, int px = 13) {
  auto* b = new QPushButton(title, parent);
  b->setFlat(true);
  b->setFocusPolicy(Qt::NoFocus);
  QFont f = b->font();
  f.setPixelSize(px);
  b->setFont(f);
  b->setStyleSheet(QString("QPushButton{border:none;background:transparent;color:rgb(%1,%2,%3);}")
                       .arg(colour.red())
                       .arg(colour.green())
                       .arg(colour.blue()));
  return b;
}

QLabel* label(QWidget* parent, const QString& text, const QColor& colour, int px = 13) {
  auto* l = new platform::Label(text, parent);
  QFont f = l->font();
  f.setPixelSize(px);
  l->setFont(f);
  setTextColour(l, colour);
  return l;
}

QString imageStyle(const char* normal, const char* pressed) {
  const QString dir = platform::resourceDir() + "/";
  return QString(
             "QPushButton{border:none;border-image:url(%1%2.png);}"
             "QPushButton:pressed{border-image:url(%1%3.png);}")
      .arg(dir, normal, pressed);
}

}  // namespace

const QStringList& GiftPanel::countTexts() {
  static const QStringList counts{"1", "5", "10", "50", "99", "100", "520", "999", "1314", "3344"};
  return counts;
}

GiftPanel::GiftPanel(QWidget* parent) : KAVBaseView(parent) {
  qRegisterMetaType<GiftInfoPtr>();
  const QSize screen = platform::DeviceProfile::current().screenSize;
  giftViewHeightContrant = GiftPage(nullptr).height();
  int height = kTabHeight + giftViewHeightContrant + kMiddleBarHeight + kBottomBarHeight;
  if (GiftPage::isPlusPhone()) {
    // The page already holds the 30 points more of the larger phone.
    height += 0;
  }
  resize(screen.width(), height);
  buildView();
  requestFreeGiftAmount();

  auto& centre = platform::NotificationCenter::defaultCenter();
  centre.addObserver(this, GiftNotifications::kInventory,
                     [this](const platform::Notification&) { resetGiftStoreData(); });
  centre.addObserver(this, GiftNotifications::kFreeGiftChangeAmount,
                     [this](const platform::Notification&) { requestFreeGiftAmount(); });
  centre.addObserver(this, GiftNotifications::kUpdateFreeGift,
                     [this](const platform::Notification&) { updateFreeGiftAmount(); });
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
    if (s != Qt::ApplicationActive && giftLongPressBlock) giftLongPressBlock();
  });
}

GiftPanel::~GiftPanel() {
  // The countdown stops once more when it goes with the panel's children: its blocks lay out
  // a panel that is no longer whole by then.
  if (myTimerTool_) {
    myTimerTool_->setMyTimerBlock({});
    myTimerTool_->setMyTimerStopBlock({});
  }
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (dialogView_) dialogView_->deleteLater();
}

void GiftPanel::buildView() {
  giftBtnContainer = new QWidget(this);
  setBackground(giftBtnContainer, QColor(245, 245, 245));
  const QStringList titles{QString::fromUtf8("热门"), QString::fromUtf8("幸运"),
                           QString::fromUtf8("趣味"), QString::fromUtf8("爱情"),
                           QString::fromUtf8("豪华"), QString::fromUtf8("背包")};
  for (int i = 0; i < 6; ++i) {
    auto* b = new QPushButton(titles[i], this);
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    QFont f = b->font();
    f.setPixelSize(14);
    b->setFont(f);
    b->setStyleSheet(
        "QPushButton{border:none;background:transparent;color:rgb(88,88,88);}"
        "QPushButton:checked{color:rgb(255,89,85);border-bottom:2px solid rgb(255,89,85);}");
    connect(b, &QPushButton::clicked, this, [this, i] {
      arrayButtons_[i]->setChecked(i == currentIndex_);
      if (i != currentIndex_) setButtonSelectedAtIndex(i);
    });
    arrayButtons_.append(b);
  }
  btnHot = arrayButtons_[0];
  btnLucky = arrayButtons_[1];
  btnInterest = arrayButtons_[2];
  btnLove = arrayButtons_[3];
  btnLuxury = arrayButtons_[4];
  btnStore = arrayButtons_[5];

  giftPageContainer = new QWidget(this);
  setBackground(giftPageContainer, Qt::white);

  giftPanelMiddleBar = new QWidget(this);
  setBackground(giftPanelMiddleBar, QColor(226, 226, 226));
  lblMyGoldBeanTip = label(giftPanelMiddleBar, QString::fromUtf8("余额:"), kGrey);
  lblMyGoldBean = label(giftPanelMiddleBar, "0", kRed);
  btnCharge = flatButton(giftPanelMiddleBar, QString::fromUtf8("充值"), kRed);
  btnQuickModeBox = new QPushButton(giftPanelMiddleBar);
  btnQuickModeBox->setCheckable(true);
  btnQuickModeBox->setFocusPolicy(Qt::NoFocus);
  btnQuickModeBox->setStyleSheet(
      imageStyle("kav_checkbox_normal", "kav_checkbox_select") +
      QString("QPushButton:checked{border-image:url(%1kav_checkbox_select.png);}")
          .arg(platform::resourceDir() + "/"));
  btnQuickMode = flatButton(giftPanelMiddleBar, QString::fromUtf8("快捷模式"), kGrey);
  connect(btnQuickModeBox, &QPushButton::clicked, this, [this] { btnClick(1); });
  connect(btnQuickMode, &QPushButton::clicked, this, [this] { btnClick(2); });

  // The time prompt sits behind the bottom bar and slides up from it.
  timePromptView = new QWidget(this);
  setBackground(timePromptView, QColor(255, 240, 200));
  timeLabel = label(timePromptView, "10:00", kRed, 12);

  giftPanelBottomBar = new QWidget(this);
  setBackground(giftPanelBottomBar, QColor(182, 182, 182));
  btnGiftNum = new QPushButton("1", giftPanelBottomBar);
  btnGiftNum->setFocusPolicy(Qt::NoFocus);
  btnGiftNum->setStyleSheet(imageStyle("kav_gift_num_btn_normal", "kav_gift_num_btn_selected") +
                            "QPushButton{color:rgb(88,88,88);}");
  btnGiftReceiver = flatButton(giftPanelBottomBar, QString(), kGrey);
  btnGiftReceiver->setStyleSheet(btnGiftReceiver->styleSheet() +
                                 "QPushButton{background:white;border-radius:4px;}");
  btnSend = new QPushButton(QString::fromUtf8("赠送"), giftPanelBottomBar);
  btnSend->setFocusPolicy(Qt::NoFocus);
  btnSend->setStyleSheet(imageStyle("kav_gift_send_normal", "kav_gift_send_select") +
                         "QPushButton{color:rgb(88,88,88);}");
  connect(btnGiftNum, &QPushButton::clicked, this, [this] { btnClick(4); });
  connect(btnGiftReceiver, &QPushButton::clicked, this, [this] { btnClick(5); });
  connect(btnSend, &QPushButton::clicked, this, [this] { btnClick(6); });
  layoutView();
}

void GiftPanel::resizeEvent(QResizeEvent* event) {
  KAVBaseView::resizeEvent(event);
  layoutView();
}

void GiftPanel::layoutView() {
  const int w = width();
  giftBtnContainer->setGeometry(0, 0, w, kTabHeight);
  const int tabWidth = w / 6;
  for (int i = 0; i < arrayButtons_.size(); ++i)
    arrayButtons_[i]->setGeometry(i * tabWidth, 0, tabWidth, kTabHeight);
  giftPageContainer->setGeometry(0, kTabHeight, w, giftViewHeightContrant);
  for (GiftPage* p : pages_) p->setGeometry(0, 0, w, giftViewHeightContrant);
  const int middle = kTabHeight + giftViewHeightContrant;
  giftPanelMiddleBar->setGeometry(0, middle, w, kMiddleBarHeight);
  lblMyGoldBeanTip->setGeometry(12, 0, 40, kMiddleBarHeight);
  lblMyGoldBean->setGeometry(50, 0, 90, kMiddleBarHeight);
  btnCharge->setGeometry(140, 6, 50, kMiddleBarHeight - 12);
  btnQuickModeBox->setGeometry(w - 100, (kMiddleBarHeight - 16) / 2, 16, 16);
  btnQuickMode->setGeometry(w - 82, 0, 72, kMiddleBarHeight);
  const int bottom = middle + kMiddleBarHeight;
  giftPanelBottomBar->setGeometry(0, bottom, w, kBottomBarHeight);
  btnGiftNum->setGeometry(12, 7, 60, 30);
  btnGiftReceiver->setGeometry(84, 7, w - 84 - 94, 30);
  // The receiver's name is cut to the button's width as it is now.
  if (currentGiftUserInfo_)
    btnGiftReceiver->setText(platform::buttonText(platform::elidedLine(
        currentGiftUserInfo_->nickName, btnGiftReceiver->font(), btnGiftReceiver->width() - 8)));
  btnSend->setGeometry(w - 82, 7, 70, 30);
  timePromptView->setGeometry(0, bottom - kTimePromptHeight - bottomContraint_, 120,
                              kTimePromptHeight);
  timeLabel->setGeometry(10, 0, 110, kTimePromptHeight);
  giftPanelBottomBar->raise();
  if (popover_) popover_->raise();
}

// ---- building ------------------------------------------------------------------------------

void GiftPanel::initInstance() {
  selectGiftInfo_.reset();
  sendGiftNum_ = 0;
  isReqStore = true;
  customAlertView = CustomAlertView();

  arrayGiftNum_.clear();
  for (int i = 0; i < countTexts().size(); ++i) arrayGiftNum_.append({i, countTexts()[i]});
  currentGiftNumInfo_ = arrayGiftNum_.first();

  const GiftRoomInfo room = GiftRoomState::current();
  arrayGiftUser_ = {GiftUserInfo{room.hostId, room.zNickName}};
  currentGiftUserInfo_ = arrayGiftUser_.first();

  currentIndex_ = 0;
  qDeleteAll(pages_);
  pages_.clear();
  lists_.clear();
  for (int i = 0; i < 6; ++i) {
    auto list = std::make_shared<GiftList>();
    auto* page = new GiftPage(giftPageContainer);
    page->giftCelldelegate = this;
    page->arrayGift = list;
    page->giftType = i;
    pages_.append(page);
    lists_.append(list);
  }
  arrayGiftInPanel_.clear();
  arrayGiftOutPanel_.clear();

  const QSize screen = platform::DeviceProfile::current().screenSize;
  setGeometry(0, screen.height(), screen.width(), height());
  isShow = false;
  layoutView();
  setButtonSelectedAtIndex(0);

  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  if (!GlobalData::isSignedInUid(record.value("uid")))
    lblMyGoldBean->setText("0");
  else
    lblMyGoldBean->setText(Value::text(record.value("beanNum")));
  btnGiftNum->setText(platform::buttonText(currentGiftNumInfo_.nickName));
  btnGiftReceiver->setText(platform::buttonText(
      platform::elidedLine(room.zNickName, btnGiftReceiver->font(), btnGiftReceiver->width() - 8)));
  if (platform::UserDefaults::standard().stringForKey("quick") == "1") onClcikQuickMode();

  getGiftDataInBackground();
  getGiftStore();
}

void GiftPanel::getGiftData() {
  readGiftData();
  resetPage();
}

void GiftPanel::getGiftDataInBackground() {
  const int ticket = ++catalogueReads_;
  const QVariantList entries = platform::UserDefaults::standard().arrayForKey("clientGiftData");
  QPointer<GiftPanel> self(this);
  QThread* worker = QThread::create([entries, self, ticket] {
    auto gifts = std::make_shared<GiftList>(parseCatalogue(entries));
    platform::postToMain([self, ticket, gifts] {
      if (!self || ticket != self->catalogueReads_) return;
      self->applyGiftData(*gifts);
      self->resetPage();
    });
  });
  worker->setObjectName("giftCatalogue");
  QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  worker->start();
}

GiftList GiftPanel::parseCatalogue(const QVariantList& entries) {
  GiftList gifts;
  gifts.reserve(entries.size());
  for (const QVariant& entry : entries)
    gifts.append(std::make_shared<GiftInfo>(GiftInfo::initWithDic(entry.toMap())));
  return gifts;
}

void GiftPanel::readGiftData() {
  ++catalogueReads_;  // a read still on its way is older than this one
  applyGiftData(parseCatalogue(platform::UserDefaults::standard().arrayForKey("clientGiftData")));
}

void GiftPanel::applyGiftData(const GiftList& gifts) {
  for (int i = 0; i < 5 && i < lists_.size(); ++i) lists_[i]->clear();
  arrayGiftInPanel_.clear();
  arrayGiftOutPanel_.clear();
  for (const GiftInfoPtr& gift : gifts) {
    if (gift->displayType == 1) {
      arrayGiftInPanel_.append(gift);
      if (gift->categoryType >= 1 && gift->categoryType <= 5 && lists_.size() == 6)
        lists_[gift->categoryType - 1]->append(gift);
    } else {
      arrayGiftOutPanel_.append(gift);
    }
  }
}

void GiftPanel::resetPage() {
  for (int i = 0; i < 5 && i < pages_.size(); ++i) pages_[i]->resetWithData();
}

void GiftPanel::clear() {
  arrayGiftOutPanel_.clear();
  arrayGiftInPanel_.clear();
  for (const auto& list : lists_) list->clear();
  for (int i = 0; i < pages_.size(); ++i) {
    if (i < 5) pages_[i]->arrayGift.reset();
    pages_[i]->giftCelldelegate = nullptr;
  }
  lists_.clear();
}

// ---- tabs, choice, quick mode --------------------------------------------------------------

void GiftPanel::btnClick(int tag) {
  switch (tag) {
    case 1:
    case 2:
      onClcikQuickMode();
      break;
    case 4:
      onClickGiftNum();
      break;
    case 5:
      onClickGiftUser();
      break;
    case 6:
      sendGift();
      break;
    default:
      break;
  }
}

void GiftPanel::setButtonSelectedAtIndex(int index) {
  if (index < 0 || index >= 6) return;
  if (index == 5 && customAlertView.showLoginAlertViewWithTag(alertViewLoginTag)) return;
  for (int i = 0; i < arrayButtons_.size(); ++i) arrayButtons_[i]->setChecked(i == index);
  for (int i = 0; i < pages_.size(); ++i) pages_[i]->setVisible(i == index);
  currentIndex_ = index;
}

void GiftPanel::didGiftCellSelectWithGiftInfo(GiftCell* cell, const GiftInfoPtr& gift) {
  if (selectGiftInfo_) selectGiftInfo_->select = 0;
  selectGiftInfo_ = gift;
  if (quickMode_) {
    sendGift();
    return;
  }
  if (preGiftCell_) preGiftCell_->ivGIftSelect->hide();
  preGiftCell_ = cell;
  gift->select = 1;
  if (cell) cell->ivGIftSelect->show();
}

void GiftPanel::didGiftCellPreselectWithGiftInfo(GiftCell* cell, const GiftInfoPtr& gift) {
  // The preselected rose is only marked as chosen: sending stays the viewer's decision, also
  // in quick mode (where a send here would repeat on every reload of the page). It never takes
  // the place of a gift the viewer chose: the rose's page shows again as the viewer swipes back.
  if (selectGiftInfo_ && selectGiftInfo_ != gift) {
    if (cell) cell->ivGIftSelect->hide();
    return;
  }
  selectGiftInfo_ = gift;
  if (preGiftCell_ && preGiftCell_ != cell) preGiftCell_->ivGIftSelect->hide();
  preGiftCell_ = cell;
  gift->select = 1;
  if (cell) cell->ivGIftSelect->show();
}

void GiftPanel::onClcikQuickMode() {
  quickMode_ = !quickMode_;
  btnQuickModeBox->setChecked(quickMode_);
  btnSend->setVisible(!quickMode_);
  platform::UserDefaults::standard().setObject(QString(quickMode_ ? "1" : "0"), "quick");
  if (preGiftCell_) preGiftCell_->ivGIftSelect->hide();
  preGiftCell_ = nullptr;
  if (selectGiftInfo_) selectGiftInfo_->select = 0;
  selectGiftInfo_.reset();
}

// ---- count and receiver lists --------------------------------------------------------------

void GiftPanel::showPopover(KAVPopoverTableViewController* list, QPushButton* from, QSize size) {
  closePopover();
  popover_ = new QWidget(this);
  popover_->setObjectName("giftPopover");
  setBackground(popover_, Qt::white);
  // Rows past the popover's height scroll.
  auto* area = new QScrollArea(popover_);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setGeometry(0, 0, size.width(), size.height());
  platform::ScrollIndicator::attach(area);
  const int rows = static_cast<int>(list->arrayTitle().size());
  list->resize(size.width(), qMax(size.height(), rows * KAVPopoverTableViewController::kRowHeight));
  area->setWidget(list);
  const QPoint at = from->mapTo(this, QPoint(0, 0));
  // Above the button, kept inside the panel.
  const int x = qBound(0, at.x() + (from->width() - size.width()) / 2, width() - size.width());
  const int y = qMax(0, at.y() - size.height() - 4);
  popover_->setGeometry(x, y, size.width(), size.height());
  popover_->show();
  popover_->raise();
  // Esc closes the list before the panel under it.
  platform::MainWindow::setEscapeAction(popover_, [self = QPointer<GiftPanel>(this)] {
    if (self) self->closePopover();
  });
}

void GiftPanel::closePopover() {
  if (!popover_) return;
  popover_->hide();
  popover_->deleteLater();
  popover_ = nullptr;
}

void GiftPanel::onClickGiftNum() {
  auto* list = new KAVPopoverTableViewController();
  QStringList titles;
  for (const GiftUserInfo& row : arrayGiftNum_) titles.append(row.nickName);
  list->setArrayTitle(titles);
  list->selectRowAtIndex = [this](qint64 k) {
    if (k < 0 || k >= arrayGiftNum_.size()) return;
    currentGiftNumInfo_ = arrayGiftNum_[k];
    btnGiftNum->setText(platform::buttonText(currentGiftNumInfo_.nickName));
    closePopover();
  };
  countList_ = list;
  showPopover(list, btnGiftNum, QSize(90, 184));
}

void GiftPanel::onClickGiftUser() {
  auto* list = new KAVPopoverTableViewController();
  QStringList titles;
  for (const GiftUserInfo& row : arrayGiftUser_) titles.append(row.nickName);
  list->setArrayTitle(titles);
  list->selectRowAtIndex = [this](qint64 k) {
    if (k < 0 || k >= arrayGiftUser_.size()) return;
    currentGiftUserInfo_ = arrayGiftUser_[k];
    btnGiftReceiver->setText(platform::buttonText(platform::elidedLine(
        currentGiftUserInfo_->nickName, btnGiftReceiver->font(), btnGiftReceiver->width() - 8)));
    closePopover();
  };
  receiverList_ = list;
  const int h = 30 * static_cast<int>(arrayGiftUser_.size()) + 40;
  showPopover(list, btnGiftReceiver, QSize(btnGiftReceiver->width() + 14, h));
}

void GiftPanel::insertUser(const GiftUserInfo& user) {
  bool present = false;
  for (const GiftUserInfo& row : arrayGiftUser_)
    if (row.userId == user.userId) present = true;
  if (!present) {
    if (arrayGiftUser_.size() == 5) {
      arrayGiftUser_.removeAt(0);
      arrayGiftUser_.insert(3, user);
    } else {
      arrayGiftUser_.insert(qMax<qsizetype>(0, arrayGiftUser_.size() - 1), user);
    }
  }
  currentGiftUserInfo_ = user;
  btnGiftReceiver->setText(platform::buttonText(
      platform::elidedLine(user.nickName, btnGiftReceiver->font(), btnGiftReceiver->width() - 8)));
}

// ---- store and free gifts ------------------------------------------------------------------

void GiftPanel::getGiftStore() {
  const QVariant uid = GlobalData::sharedInstance()->getUserInfo().value("uid");
  if (!GlobalData::isSignedInUid(uid)) return;
  loadDataWithACIDAndParamsArrayKeysAndParamsArrayValuesAndTag(
      1101, {"userId"}, {QString::number(Value::longLongValue(uid))}, 1101);
}

void GiftPanel::rebuildStore(const QVariantMap& data, bool withTreasures) {
  if (lists_.size() != 6) return;
  GiftList& store = *lists_[5];
  store.clear();
  if (withTreasures)
    for (const QVariant& e : data.value("treasureList").toList())
      store.append(std::make_shared<GiftInfo>(GiftInfo::initTreasureListWithDic(e.toMap())));
  for (const QVariant& e : data.value("packageList").toList())
    store.append(std::make_shared<GiftInfo>(GiftInfo::initGiftPackageListWithDic(e.toMap())));
  for (const QVariant& e : data.value("stuffList").toList())
    store.append(std::make_shared<GiftInfo>(GiftInfo::initGiftSuffListWithDic(e.toMap())));
  pages_[5]->resetWithData();
  isReqStore = false;
}

void GiftPanel::requestFreeGiftAmount() {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(2179);
  if (!url) return;
  const QVariant uid = GlobalData::sharedInstance()->getUserInfo().value("uid");
  QPointer<GiftPanel> self(this);
  getAfManager()->POST(
      *url, HixProtocolHelper::JSONForGetFreeGiftAmountWithUserId(uid),
      [self](const QVariant& reply) {
        if (!self || HixHelper::intForKey(reply.toMap(), "code") != 200) return;
        const QVariantMap data = reply.toMap().value("data").toMap();
        self->freeGiftStock_ = data;
        emit self->freeGiftStockReplied(data);
        if (!self || self->pages_.isEmpty()) return;
        self->pages_[0]->freeGiftNumber = Value::integer(data.value("amount")).value_or(0);
        if (Value::integer(data.value("isLimited")) == 1)
          self->pages_[0]->isEndProductFreeGift = true;
        self->resetPage();
      },
      [](const QString& error) { qWarning().noquote() << "==> free gift count failed:" << error; });
}

void GiftPanel::updateFreeGiftAmount() {
  requestFreeGiftAmount();
  getGiftStore();
}
