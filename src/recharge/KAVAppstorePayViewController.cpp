/*
 * The App Store recharge page. Each time it appears it registers as a transaction observer and
 * requests the balance (1033). A good balance reply fills the header, asks the store for the
 * products and starts verifying queued receipts. Products sorted by price fill the list, and the
 * row in countNum_ is bought through addPayment. Purchased transactions with a receipt are queued
 * in toVerify_ and sent one at a time as 1044; kavReqACID_ and verifying_ keep a single request in
 * flight. The observer is removed on disappearance and in the destructor.
 */
#include "recharge/KAVAppstorePayViewController.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "core/api/HixProtocolHelper.h"
#include "core/api/ReplyCodes.h"
#include "core/model/StringCommon.h"
#include "core/widgets/LoadingHud.h"
#include "core/widgets/UserMessages.h"
#include "platform/DeviceProfile.h"
#include "platform/Label.h"
#include "platform/Scheduler.h"
#include "platform/Value.h"
#include "recharge/KAVNewPayPopSelectView.h"
#include "recharge/RechargeUi.h"

using RechargeUi::U;

const QStringList& KAVAppstorePayViewController::productIdentifiers() {
  // Eight identifiers are asked for. Their order here does not matter, because the response is
  // sorted by price.
  static const QStringList ids{"kavuno.purchases.6",   "kavuno.purchases.12",
                               "kavuno.purchases.30",  "kavuno.purchases.68",
                               "kavuno.purchases.98",  "kavuno.purchases.198",
                               "kavuno.purchases.298", "kavuno.purchases.488"};
  return ids;
}

KAVAppstorePayViewController::KAVAppstorePayViewController(QWidget* parent)
    : KAVHttpViewController(parent) {
  setObjectName("KAVAppstorePayViewController");
}

KAVAppstorePayViewController::~KAVAppstorePayViewController() {
  // Detaching the data source stops the list from calling back into a page that is being
  // destroyed.
  if (table_) table_->setDataSource(nullptr);
  if (observing_) OutsideServices::store().removeTransactionObserver(this);
}

void KAVAppstorePayViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  RechargeUi::setTitle(this, U("充值"));
  // Row 0 is selected on each load, so once products arrive the cheapest pack is the default
  // purchase.
  countNum_ = 0;
  auto* back = RechargeUi::imageButton(nullptr, "kav_main_back", QRect(0, 0, 30, 30));
  back->setObjectName("kav_main_back");
  back->setFixedSize(30, 30);
  connect(back, &QPushButton::clicked, this, [this] { leftButtonItemClicked(); });
  navigationItem()->setLeftItem(back);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor("#ededf3"));
  setPalette(pal);

  // The layout follows the device screen size rather than the widget size.
  const QSize screen = platform::DeviceProfile::current().screenSize;
  const int W = screen.width();
  // Head area (under the bar here, so at the top of the page's view).
  auto* head = new QWidget(this);
  head->setGeometry(0, 0, W, 116);
  RechargeUi::label(head, U("当前余额:"), QRect(14, 26, 100, 28), 20, QColor("#585858"));
  headMoneyLabel_ =
      RechargeUi::label(head, QString(), QRect(104, 26, 240, 28), 20, QColor("#585858"));
  RechargeUi::label(head, U("请选择充值金额"), QRect(14, 86, W, 22), 14, QColor("#585858"));

  // 44 is taken off for the bar. The list runs from 116 down to 160 above the bottom: on a
  // 667-high screen contentH is 623, the list is 347 high and the bottom panel starts at 463.
  const int contentH = screen.height() - 44;
  table_ = new platform::ListView(this);
  table_->setObjectName("mTableView");
  table_->setGeometry(0, 116, W, contentH - 116 - 160);
  table_->setRowHeight(44);
  table_->registerCellFactory("cellID", [W] {
    auto* cell = new KAVPayTableViewCell();
    // The list takes the taps, so that a drag over the rows scrolls them.
    cell->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The price label ends 50 px from the right edge and the check image sits 40 px from it.
    cell->payCountLabel->setGeometry(W - 200, 0, 150, 44);
    cell->beOrNotSelectImageView->move(W - 40, 12);
    auto* separator = new QWidget(cell);
    separator->setGeometry(0, 43, W, 1);
    separator->setAutoFillBackground(true);
    QPalette line = separator->palette();
    line.setColor(QPalette::Window, QColor("#ededf3"));
    separator->setPalette(line);
    return cell;
  });
  table_->setDataSource(this);

  auto* bottom = new QWidget(this);
  bottom->setGeometry(0, contentH - 160, W, 160);
  payButton_ = RechargeUi::redButton(bottom, U("立即充值"), QRect(10, 70, W - 20, 44));
  payButton_->setObjectName("payButton");
  connect(payButton_, &QPushButton::clicked, this, [this] { payButtonClicked(); });
}

void KAVAppstorePayViewController::viewDidAppear(bool animated) {
  KAVHttpViewController::viewDidAppear(animated);
  const std::optional<QVariantMap> envelope = HixProtocolHelper::JSONForUserRemainGold();
  // observing_ makes sure repeated appearances add the observer once; viewDidDisappear and the
  // destructor undo it.
  if (!observing_) {
    observing_ = true;
    OutsideServices::store().addTransactionObserver(this);
  }
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(1033);
  // Either missing piece shows a toast and dismisses the page 2 s later.
  if (!envelope || !url) {
    popWithMessage(U("参数错误, 请重试!"));
    return;
  }
  // Setting the action before posting routes the reply to the 1033 branch and makes verifyNext
  // hold receipts back until it arrives.
  kavReqACID_ = 1033;
  POSTDataWithHUD(*url, HixProtocolHelper::prettyJson(*envelope), false);
}

void KAVAppstorePayViewController::viewDidDisappear(bool animated) {
  KAVHttpViewController::viewDidDisappear(animated);
  if (observing_) {
    observing_ = false;
    OutsideServices::store().removeTransactionObserver(this);
  }
}

void KAVAppstorePayViewController::leftButtonItemClicked() { popSelf(); }

void KAVAppstorePayViewController::popSelf() { dismissViewController(true); }

void KAVAppstorePayViewController::popWithMessage(const QString& message) {
  showToast(message);
  // The toast is left visible for 2 seconds before the page is dismissed.
  platform::Scheduler::current().after(this, 2000, [this] { popSelf(); });
}

void KAVAppstorePayViewController::showOverlay(const QString& text) {
  // One HUD is reused and later calls only change its text. Because it is held in a QPointer, a
  // HUD that has deleted itself is created anew.
  if (!buyInfoView_) buyInfoView_ = LoadingHud::showMessagToView(text, this);
  buyInfoView_->setLabelText(text);
}

void KAVAppstorePayViewController::dismissBuyInfoMBView() {
  if (buyInfoView_) buyInfoView_->hideAnimated(true);
  // Cleared at once even though the hide animates, so the next showOverlay builds a fresh HUD.
  buyInfoView_ = nullptr;
}

void KAVAppstorePayViewController::hideOverlayAfter(int ms) {
  platform::Scheduler::current().after(this, ms, [this] { dismissBuyInfoMBView(); });
}

void KAVAppstorePayViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  KAVHttpViewController::didFinishLoadingData(data);
  // The action is read and cleared first, so verifyNext further down sees no request in flight.
  const int acid = kavReqACID_;
  kavReqACID_ = 0;
  // Missing data gives an invalid reply whose code is not 200.
  const QVariant reply = data ? Value::fromJson(*data) : QVariant();
  const QVariantMap map = reply.toMap();
  const bool ok = ReplyCodes::replyCode(reply) == 200;
  if (acid == 1033) {
    // After a failed balance reply no products are requested and the list stays empty.
    if (!ok) return;
    beanNum_ = map.value("jdnumber");
    amountRatio_ = map.value("amountRatio");
    amountAdditional_ = map.value("amountAdditional");
    // A negative amountRatio is treated like a parameter error, and the page leaves.
    if (Value::intValue(amountRatio_) < 0) {
      popWithMessage(U("参数错误, 请重试!"));
      return;
    }
    const QString text = U("%1 金豆").arg(StringCommon::makeJiDou(Value::longLongValue(beanNum_)));
    // The red span covers the first size − 3 characters, which is everything before " 金豆".
    platform::setRichText(headMoneyLabel_, RechargeUi::redSpan(text, 0, int(text.size()) - 3));
    startRequestApple();
    verifyNext();  // receipts that waited for the page
  } else if (acid == 1044) {
    const QString id = verifying_;
    verifying_.clear();
    if (!data) {
      // With no data the transaction stays unfinished and only the overlay is hidden, after 1 s.
      hideOverlayAfter(1000);
    } else if (ok) {
      // Accepted for good: only now may the queue forget the purchase.
      OutsideServices::store().finishTransaction(id);
      showOverlay(U("购买成功"));
      hideOverlayAfter(1000);
      // The return skips verifyNext, so receipts still queued wait for the page to open again.
      popSelf();
      return;
    } else {
      showOverlay(U("购买失败"));
      hideOverlayAfter(1000);
    }
    // Not accepted: the transaction stays unfinished and is verified again next time.
    toVerify_.erase(
        std::remove_if(toVerify_.begin(), toVerify_.end(),
                       [&](const StoreTransaction& t) { return t.transactionIdentifier == id; }),
        toVerify_.end());
    verifyNext();
  } else if (data) {
    qWarning().noquote() << "==> App Store page: a reply to no request of its own; ignored";
  }
}

void KAVAppstorePayViewController::didFailWithError(const QString& error) {
  KAVHttpViewController::didFailWithError(error);
  // A failed 1044 drops its id without requeueing it. The transaction stays unfinished in the
  // store.
  if (kavReqACID_ == 1044) {
    verifying_.clear();
    dismissBuyInfoMBView();
  }
  kavReqACID_ = 0;
  showToast(U("服务器正忙，请稍候再试!"));
}

void KAVAppstorePayViewController::startRequestApple() {
  // When payments are not allowed the user sees only an alert, and no product request is made.
  if (OutsideServices::store().canMakePayments()) {
    getProductInfo();
  } else {
    UserMessages::current().showAlert(U("提示"), U("您不允许应用的付费行为，若想使用，请先打开"),
                                      {U("确定")});
  }
}

void KAVAppstorePayViewController::getProductInfo() {
  productsRequested_ = true;
  // The QPointer makes a response that arrives after the page is destroyed do nothing.
  QPointer<KAVAppstorePayViewController> self(this);
  OutsideServices::store().requestProducts(productIdentifiers(), this,
                                           [self](const QList<StoreProduct>& products) {
                                             if (self)
                                               self->productsRequestDidReceiveResponse(products);
                                           });
  productsOverlay_ = LoadingHud::showMessagToView(U("请求商品信息中"), this);
}

void KAVAppstorePayViewController::productsRequestDidReceiveResponse(
    const QList<StoreProduct>& products) {
  // An empty response keeps any earlier list, so the alert below appears only if no products were
  // ever received.
  if (!products.isEmpty()) {
    products_ = products;
    // Ascending price; stable_sort keeps the store's order for equal prices.
    std::stable_sort(
        products_.begin(), products_.end(),
        [](const StoreProduct& a, const StoreProduct& b) { return a.price < b.price; });
  }
  if (productsOverlay_) productsOverlay_->hideAnimated(true);
  productsOverlay_ = nullptr;
  if (products_.isEmpty()) {
    UserMessages::current().showAlert(U("提示"), U("获取可购买产品信息失败"), {U("确定")});
    return;
  }
  for (const StoreProduct& p : products_)
    qInfo().noquote() << "product:" << p.localizedTitle << p.localizedDescription << p.price
                      << p.priceLocale << p.productIdentifier;
  reloadTable();
}

void KAVAppstorePayViewController::reloadTable() { table_->reloadData(); }

int KAVAppstorePayViewController::numberOfRows(platform::ListView*, int) {
  return int(products_.size());
}

QWidget* KAVAppstorePayViewController::cellForRow(platform::ListView* view,
                                                  const platform::IndexPath& path) {
  // The static_cast relies on the "cellID" factory producing a KAVPayTableViewCell.
  auto* cell = static_cast<KAVPayTableViewCell*>(view->dequeueReusableCell("cellID", path));
  const StoreProduct& product = products_[path.row];
  cell->nameLabel->setText(product.localizedTitle);
  // Two decimals plus 元, all red except the final 元: a price of 6 shows as "6.00元".
  const QString price = QString::number(product.price, 'f', 2) + U("元");
  platform::setRichText(cell->payCountLabel, RechargeUi::redSpan(price, 0, int(price.size()) - 1));
  cell->payCountChangeSelectCellRowWithCount(path.row, countNum_);
  cell->payCountLabel->show();  // the price of every pack is listed
  return cell;
}

void KAVAppstorePayViewController::didSelectRow(platform::ListView* view,
                                                const platform::IndexPath& path) {
  // selectRow reloads the whole list, so every row redraws against the new countNum_.
  view->deselectRow();
  selectRow(path.row);
}

KAVPayTableViewCell* KAVAppstorePayViewController::cell(int row) {
  // Bounds are checked against the list's own row count. Scrolling first makes the row's cell
  // exist before it is fetched.
  if (!table_ || row < 0 || row >= table_->numberOfRows(0)) return nullptr;
  const platform::IndexPath path{0, row};
  table_->scrollToRow(path);
  return qobject_cast<KAVPayTableViewCell*>(table_->cellForRow(path));
}

void KAVAppstorePayViewController::selectRow(int row) {
  countNum_ = row;
  reloadTable();
}

void KAVAppstorePayViewController::payButtonClicked() {
  // With no products, or countNum_ out of range, the tap does nothing.
  if (countNum_ < 0 || countNum_ >= products_.size()) return;
  OutsideServices::store().addPayment(products_[countNum_].productIdentifier);
  showOverlay(U("正在购买您所需商品"));
}

void KAVAppstorePayViewController::paymentQueueUpdatedTransactions(
    const QList<StoreTransaction>& transactions) {
  for (const StoreTransaction& t : transactions) {
    // States without a case here are ignored.
    switch (t.transactionState) {
      case StoreTransaction::Purchasing:
        showOverlay(U("已经加入购买列表"));
        break;
      case StoreTransaction::Purchased:
        purchaseCompleted(t);
        break;
      case StoreTransaction::Failed:
        purchaseFailed(t);
        break;
      case StoreTransaction::Restored:
        showOverlay(U("您已经购买过该商品"));
        // Restored transactions are finished at once, without any server verification.
        OutsideServices::store().finishTransaction(t.transactionIdentifier);
        hideOverlayAfter(1000);
        break;
      default:
        break;
    }
  }
}

void KAVAppstorePayViewController::purchaseCompleted(const StoreTransaction& transaction) {
  // A purchase without a receipt is not finished, so the store reports it again later.
  if (transaction.transactionReceipt.isEmpty()) {
    qInfo().noquote() << "==> a purchase without a receipt; it stays in the queue";
    return;
  }
  // An id already waiting in toVerify_ is not added twice.
  for (const StoreTransaction& t : toVerify_)
    if (t.transactionIdentifier == transaction.transactionIdentifier) return;
  toVerify_.append(transaction);
  verifyNext();
}

void KAVAppstorePayViewController::verifyNext() {
  // One request at a time on this path; the balance request goes first.
  if (!verifying_.isEmpty() || kavReqACID_ != 0 || toVerify_.isEmpty()) return;
  // The transaction leaves the queue before the URL check. If there is no URL it is dropped here
  // but stays unfinished in the store.
  const StoreTransaction t = toVerify_.takeFirst();
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(1044);
  if (!url) return;
  verifying_ = t.transactionIdentifier;
  kavReqACID_ = 1044;
  POSTDataWithHUD(
      *url,
      HixProtocolHelper::JSONForInAppPurcheaseWithReceipt(QString::fromUtf8(t.transactionReceipt)),
      false);
  // If the post did not start, the state is rolled back. The taken transaction is not requeued;
  // the store will report it again.
  if (NetRequestState() != kRequestRunning) {
    verifying_.clear();
    kavReqACID_ = 0;
    return;
  }
  showOverlay(U("正在请求服务器验证"));
}

void KAVAppstorePayViewController::purchaseFailed(const StoreTransaction& transaction) {
  // Error code 2 shows the cancel message for 500 ms; any other error shows the store's
  // description for 1 s. Failed transactions are finished either way, so they do not come back.
  if (transaction.errorCode == 2) {
    showOverlay(U("您已经取消购买"));
    hideOverlayAfter(500);
  } else {
    showOverlay(transaction.errorDescription);
    hideOverlayAfter(1000);
  }
  OutsideServices::store().finishTransaction(transaction.transactionIdentifier);
}
