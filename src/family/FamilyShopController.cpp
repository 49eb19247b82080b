#include "family/FamilyShopController.h"

#include <QDebug>
#include <QUrl>

#include "core/api/HixProtocolHelper.h"
#include "core/api/ReplyCodes.h"
#include "core/model/GlobalData.h"
#include "core/widgets/UserMessages.h"
#include "family/FamilyModels.h"
#include "family/Notifications.h"
#include "platform/DeviceProfile.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/Value.h"
#include "platform/ValueNumber.h"
#include "platform/ValueText.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

constexpr int kNextPanelHeight = 86;
constexpr int kWalletHeight = 36;

QLabel* label(QWidget* parent, const QString& style) {
  auto* l = new platform::Label(parent);
  l->setStyleSheet("QLabel { background: transparent; " + style + " }");
  return l;
}

// The picture of a badge kind (1..3) or of an address.
void showPicture(FamilyGoodPicture& p, int kind, const QVariant& word, const QVariant& url) {
  const QString badge = FamilyShopRules::badgeImageName(kind);
  if (!badge.isEmpty()) {
    p.shopBadgeImageView->show();
    p.shopBadgeLabel->show();
    p.shopBadgeLabel->setText(FamilyRules::text(word));
    p.shopBadgeImageView->setImage(platform::imageNamed(badge));
    p.shopImageView->setImage(platform::imageNamed("shopBadge_background.png"));
    return;
  }
  p.shopBadgeImageView->hide();
  p.shopBadgeLabel->hide();
  const QString address = FamilyRules::text(url);
  if (address.isEmpty())
    p.shopImageView->setImage(QImage());
  else
    p.shopImageView->setImageWithURL(QUrl(address));
}

}  // namespace

// ---- pictures, rows and the pop-up -------------------------------------------------------------

void FamilyGoodPicture::make(QWidget* parent, const QRect& frame) {
  shopImageView = new platform::ImageView(parent);
  shopImageView->setObjectName("shopImageView");
  shopImageView->setGeometry(frame);
  shopImageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
  shopBadgeImageView = new platform::ImageView(parent);
  shopBadgeImageView->setObjectName("shopBadgeImageView");
  const int w = frame.width() * 3 / 4;
  shopBadgeImageView->setGeometry(frame.x() + (frame.width() - w) / 2,
                                  frame.y() + (frame.height() - w / 2) / 2, w, w / 2);
  shopBadgeImageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
  shopBadgeLabel = new platform::Label(parent);
  shopBadgeLabel->setObjectName("shopBadgeLabel");
  shopBadgeLabel->setGeometry(shopBadgeImageView->geometry().adjusted(0, 2, 0, 2));
  shopBadgeLabel->setAlignment(Qt::AlignCenter);
  shopBadgeLabel->setStyleSheet(
      QStringLiteral("QLabel { color: white; font-weight: bold; font-size: %1px; background: transparent; }")
          .arg(qMax(10, w / 5)));
  shopBadgeImageView->hide();
  shopBadgeLabel->hide();
}

void FamilyGoodPicture::show(const FamilyShopGiftModel& good) {
  showPicture(*this, good.badgeKind().toInt(), good.familyBadgeWord, good.giftImageUrl);
}

FamilyShopCell::FamilyShopCell(QWidget* parent) : QWidget(parent) {
  setObjectName("familyShopCell");
  setFixedHeight(kHeight);
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet("#familyShopCell { background: white; border-bottom: 1px solid #e5e5e5; }");
  picture.make(this, QRect(12, 11, 64, 64));
  shopName = label(this, "color: #333333; font-size: 15px;");
  shopPrice = label(this, "color: #ff5955; font-size: 12px;");
  shopNumber = label(this, "color: #999999; font-size: 12px;");
  giftDescLabel = label(this, "color: #999999; font-size: 11px;");
  buyBtn = new QPushButton(U("购买"), this);
  buyBtn->setObjectName("buyBtn");
  buyBtn->setCursor(Qt::PointingHandCursor);
  buyBtn->setStyleSheet("QPushButton { color: white; background: #ff5955; border: none;"
                        " border-radius: 14px; font-size: 14px; }");
  connect(buyBtn, &QPushButton::clicked, this, [this] {
    if (buyShop) buyShop(good_);
  });
}

void FamilyShopCell::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int textW = width() - 88 - 84;
  shopName->setGeometry(88, 8, textW, 20);
  shopPrice->setGeometry(88, 30, textW, 16);
  giftDescLabel->setGeometry(88, 48, textW, 16);
  shopNumber->setGeometry(88, 64, textW, 16);
  buyBtn->setGeometry(width() - 76, 29, 64, 28);
}

void FamilyShopCell::setFamilyShopGiftModel(const FamilyShopGiftModel& good) {
  good_ = good;
  shopName->setText(FamilyRules::text(good.giftName));
  shopPrice->setText(U("单价:贡献%1,金豆%2")
                         .arg(FamilyRules::text(good.contributionPoint), FamilyRules::text(good.goldValue)));
  // A reused row must not keep the previous good's description.
  if (good.giftDesc.isValid())
    giftDescLabel->setText(FamilyRules::text(good.giftDesc));
  else
    giftDescLabel->clear();
  if (FamilyRules::integer(good.buyRestrict) == -1)
    shopNumber->clear();
  else
    shopNumber->setText(U("今日限购:%1/%2")
                            .arg(FamilyRules::text(good.hasByNum), FamilyRules::text(good.buyRestrict)));
  picture.show(good);
}

FamilyShopBuyAlertView::FamilyShopBuyAlertView(const FamilyShopGiftModel& good,
                                               std::function<void()> confirm,
                                               std::function<void()> cancel)
    : familyShopConfirmBlock(std::move(confirm)), familyShopCancelBlock(std::move(cancel)) {
  setObjectName("FamilyShopBuyAlertView");
  resize(270, 250);
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet("#FamilyShopBuyAlertView { background: white; border-radius: 8px; }");
  closeBtn = new QPushButton(QString::fromUtf8("×"), this);
  closeBtn->setObjectName("closeBtn");
  closeBtn->setGeometry(236, 6, 28, 28);
  closeBtn->setCursor(Qt::PointingHandCursor);
  closeBtn->setStyleSheet("QPushButton { color: #999999; background: transparent; border: none;"
                          " font-size: 22px; }");
  picture.make(this, QRect(95, 24, 80, 80));
  picture.show(good);
  shopNameLabel = label(this, "color: #333333; font-size: 16px;");
  shopNameLabel->setGeometry(10, 112, 250, 24);
  shopNameLabel->setAlignment(Qt::AlignCenter);
  shopNameLabel->setText(FamilyRules::text(good.giftName));
  alertLabel = label(this, "color: #333333; font-size: 15px;");
  alertLabel->setGeometry(10, 142, 250, 24);
  alertLabel->setAlignment(Qt::AlignCenter);
  platform::setRichText(alertLabel, platform::Html::build("是否<span style=\"color:#ff0000;\">确认</span>购买"));
  buyBtn = new QPushButton(U("购买"), this);
  buyBtn->setObjectName("buyBtn");
  buyBtn->setGeometry(60, 186, 150, 40);
  buyBtn->setCursor(Qt::PointingHandCursor);
  buyBtn->setStyleSheet("QPushButton { color: white; background: #ff5955; border: none;"
                        " border-radius: 20px; font-size: 16px; }");
  connect(buyBtn, &QPushButton::clicked, this, [this] {
    if (familyShopConfirmBlock) familyShopConfirmBlock();
  });
  connect(closeBtn, &QPushButton::clicked, this, [this] {
    if (familyShopCancelBlock) familyShopCancelBlock();
  });
}

// ---- the screen --------------------------------------------------------------------------------

FamilyShopController::FamilyShopController(QWidget* parent) : KAVMainListViewController(parent) {
  setObjectName("FamilyShopController");
}

void FamilyShopController::viewDidLoad() {
  KAVMainListViewController::viewDidLoad();
  const QVariant uid = GlobalData::sharedInstance()->getUserInfo().value("uid");
  uid_ = uid.isValid() && !uid.isNull() ? uid : QVariant(-1);
  setTitle(U("家族商店"));
  FamilyUi::greyPage(this);

  walletBar_ = new QWidget(this);
  walletBar_->setObjectName("walletBar");
  walletBar_->setAttribute(Qt::WA_StyledBackground, true);
  walletBar_->setStyleSheet("#walletBar { background: #fff4f0; }");
  myWalletLabel_ = label(walletBar_, "color: #d31f1e; font-size: 14px;");
  myWalletLabel_->setObjectName("myWalletLabel");

  table_ = new FamilyRowTable(this);
  table_->setObjectName("tableView");
  table_->setRowHeight(FamilyShopCell::kHeight);
  table_->registerCellFactory("FamilyShopCell", [this] {
    auto* cell = new FamilyShopCell();
    cell->buyShop = [this](const FamilyShopGiftModel& g) { buyShop(g); };
    return cell;
  });
  table_->cellForRowAt = [this](int row) {
    auto* cell = static_cast<FamilyShopCell*>(table_->dequeue("FamilyShopCell", row));
    cell->setFamilyShopGiftModel(shopsArray_[row]);
    return cell;
  };

  nextPanel_ = new QWidget(this);
  nextPanel_->setObjectName("nextLevelPanel");
  nextPanel_->setAttribute(Qt::WA_StyledBackground, true);
  nextPanel_->setStyleSheet("#nextLevelPanel { background: white; border-top: 1px solid #dddddd; }");
  nextPicture_.make(nextPanel_, QRect(12, 11, 64, 64));
  nextLevelGoodNameLabel_ = label(nextPanel_, "color: #333333; font-size: 15px;");
  familyLevelLabel_ = label(nextPanel_, "color: white; background: #ff9a3c; border-radius: 9px;"
                                        " font-size: 11px;");
  nextGiftDesLabel_ = label(nextPanel_, "color: #999999; font-size: 12px;");

  navigationItem()->setTitleView(FamilyUi::titleLabel(U("家族商店")));
  QPushButton* back = FamilyUi::barButton("kav_main_back");
  connect(back, &QPushButton::clicked, this, [this] { leftButtonItemClicked(); });
  navigationItem()->setLeftItem(back);
  addRefreshHeaderAndFooterView(table_);
  // At level 9 the next-level panel moves out below the list.
  if (Value::integer(familyLevel_) == 9)
    bottomContraint_ = -kNextPanelHeight;
  layoutViews();
  getShopgiftData();
}

void FamilyShopController::viewWillAppear(bool animated) {
  KAVMainListViewController::viewWillAppear(animated);
  if (platform::NavigationController* nav = navigationController())
    nav->setNavigationBarHidden(false, false);
}

void FamilyShopController::resizeEvent(QResizeEvent* event) {
  KAVMainListViewController::resizeEvent(event);
  layoutViews();
}

void FamilyShopController::layoutViews() {
  if (!table_) return;
  walletBar_->setGeometry(0, 0, width(), kWalletHeight);
  myWalletLabel_->setGeometry(15, 0, width() - 30, kWalletHeight);
  const int panelTop = height() - kNextPanelHeight - bottomContraint_;
  table_->setGeometry(0, kWalletHeight, width(), qMax(0, qMin(panelTop, height()) - kWalletHeight));
  nextPanel_->setGeometry(0, panelTop, width(), kNextPanelHeight);
  nextLevelGoodNameLabel_->setGeometry(88, 10, width() - 100, 20);
  familyLevelLabel_->setGeometry(88, 34, 150, 18);
  nextGiftDesLabel_->setGeometry(88, 56, width() - 100, 18);
}

void FamilyShopController::leftButtonItemClicked() {
  if (platform::NavigationController* nav = navigationController()) nav->popViewController(true);
}

FamilyShopCell* FamilyShopController::cellAt(int row) const {
  return table_ ? qobject_cast<FamilyShopCell*>(table_->rowWidget(row)) : nullptr;
}

bool FamilyShopController::purchasePending() const {
  return requestType_ == 2150 && NetRequestState() == kRequestRunning;
}

void FamilyShopController::getShopgiftData() {
  currentPage_ = 1;
  loadDataWithCurrentpage(1);
}

void FamilyShopController::loadDataWithCurrentpage(qint64) {
  // A pull must not cancel a purchase on its way: its outcome would never be shown.
  if (purchasePending()) {
    endRefreshControlLoading();
    return;
  }
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(2149);
  if (!url) return;
  requestType_ = 2149;
  POSTDataWithHUD(*url, HixProtocolHelper::JSONForFamilyShopWithUidFamilyId(uid_, familyId_), true);
}

void FamilyShopController::buyShop(const FamilyShopGiftModel& good) {
  if (purchasePending()) return;
  const QString refusal = FamilyShopRules::refusal(
      joinInfo_, FamilyRules::integer(familyId_), good, shop_.value_or(FamilyShop()));
  if (!refusal.isEmpty()) {
    showToast(refusal);
    return;
  }
  familyShopGiftModel_ = good;
  showFamilyShopBuyAlertViewWith(good);
}

void FamilyShopController::showFamilyShopBuyAlertViewWith(const FamilyShopGiftModel& good) {
  closeDialog();
  auto* view = new FamilyShopBuyAlertView(
      good,
      [this, good] {
        closeDialog();
        sendBuy(good);
      },
      [this] { closeDialog(); });
  alertView_ = view;
  auto* dialog = new DialogView(window());
  dialog->setContainerView(view);
  dialog->setDefaultButton(view->buyBtn);
  dialog->setCancelButton(view->closeBtn);
  dialog_ = dialog;
  dialog->familyShow();
}

void FamilyShopController::closeDialog() {
  if (dialog_) dialog_->close();
}

void FamilyShopController::sendBuy(const FamilyShopGiftModel& good) {
  // One purchase at a time: a second confirm while one is on its way would spend twice.
  if (purchasePending()) return;
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(2150);
  if (!url) return;
  familyShopGiftModel_ = good;
  requestType_ = 2150;
  POSTDataWithHUD(*url,
                  HixProtocolHelper::JSONForBuyFamilyShopWithUidFamilyIdGiftSnGiftNum(
                      uid_, familyId_, good.giftId, 1),
                  true);
}

void FamilyShopController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  if (!data || data->isEmpty()) {
    KAVMainListViewController::didFinishLoadingData(data);  // it says so
    endRefreshControlLoading();
    return;
  }
  // The reply answers the request made last before it came.
  const int acid = requestType_;
  readReplyInBackground(
      *data, "family shop",
      [acid](const QVariantMap& reply) {
        // The shop and its goods are made with the reply's parse (off the main thread for a long
        // one); a reply without a shop leaves nothing.
        if (acid != 2149 || ReplyCodes::replyCode(reply) != 200) return QVariant();
        const QVariant body = reply.value("data");
        if (!Value::isDictionary(body)) return QVariant();
        return QVariant::fromValue(FamilyShop::initWithDict(body));
      },
      [this, acid](const std::optional<QVariantMap>& reply, const QVariant& prepared) {
        applyReply(acid, reply, prepared);
      },
      FamilyUi::kRowsFrom);
}

void FamilyShopController::applyReply(int acid, const std::optional<QVariantMap>& reply,
                                      const QVariant& prepared) {
  if (!reply) {
    showToast(U("数据请求失败"));
    endRefreshControlLoading();
    return;
  }
  const int code = ReplyCodes::replyCode(*reply);
  if (code != 200) {
    UserMessages::current().showAlert(QString(), Value::text(reply->value("message")),
                                      {U("确定")});
    endRefreshControlLoading();
    return;
  }
  if (acid == 2149) {
    if (!prepared.canConvert<FamilyShop>()) {
      qWarning().noquote() << "==> family shop reply without a shop; the last one stays";
      showToast(U("数据请求失败"));
    } else {
      shop_ = prepared.value<FamilyShop>();
      const std::optional<qint64> beans = Value::integer(shop_->userRemainingGoldAmount);
      if (beans && FamilyRules::integer(uid_) > 0)
        GlobalData::sharedInstance()->setUserInfoBeanNum(*beans);
      updateUI();
    }
  } else if (acid == 2150) {
    showToast(U("购买成功"));
    const QString kind = familyShopGiftModel_ ? familyShopGiftModel_->badgeKind() : QString();
    getShopgiftData();
    if (!kind.isEmpty())
      platform::NotificationCenter::defaultCenter().post(FamilyNotifications::kNotificationBuyBadge,
                                                         kind);
    return;
  }
  endRefreshControlLoading();
}

void FamilyShopController::updateUI() {
  const FamilyShop& shop = *shop_;
  myWalletLabel_->setText(U("剩余：贡献%1，金豆%2")
                              .arg(FamilyRules::text(shop.userRemainingContributionPoint),
                                   FamilyRules::text(shop.userRemainingGoldAmount)));
  const FamilyShopGiftModel next = shop.familyShopNextLevelGiftModel.value_or(FamilyShopGiftModel());
  nextLevelGoodNameLabel_->setText(FamilyRules::text(next.giftName));
  familyLevelLabel_->setText(
      U("   家族升至%1级即可购买").arg(FamilyRules::integer(shop.familyLevel) + 1));
  nextGiftDesLabel_->setText(FamilyRules::text(next.giftDesc));
  const qint64 id = FamilyRules::integer(next.giftId);
  showPicture(nextPicture_, id >= 1 && id <= 3 ? int(id) : 0, shop.familyBadgeWord,
              next.giftImageUrl);
  // Page 1 shares the shop's goods: they are read from the reply's rows when shown.
  if (currentPage_ == 1)
    shopsArray_ = shop.familyGiftArray;
  else
    shopsArray_.append(shop.familyGiftArray);
}

void FamilyShopController::reloadDataScrollView() {
  KAVMainListViewController::reloadDataScrollView();
  if (table_) table_->setRowCount(int(shopsArray_.size()));
}

void FamilyShopController::pullDown() {
  // Pictures that failed before are asked again on a pull.
  platform::ImageLoader::shared().forgetFailures();
  KAVMainListViewController::pullDown();
}
