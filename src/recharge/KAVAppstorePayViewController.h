#pragma once

#include <QPointer>

#include "core/screens/KAVHttpViewController.h"
#include "core/services/OutsideServices.h"

#include "core/widgets/LoadingHud.h"
#include "platform/ListView.h"
class QLabel;
class QPushButton;
class KAVPayTableViewCell;

// The App Store page: the balance, the gold-bean packs of the store, a purchase through the
// payment queue and the receipt handed to the service (1044). A purchased transaction is
// finished only once the service has accepted its receipt; until then the queue keeps it (also
// across a restart) and tells it again when the page next opens.
class KAVAppstorePayViewController : public KAVHttpViewController,
                                     public StoreTransactionObserver,
                                     private platform::ListViewDataSource {
  Q_OBJECT
 public:
  static const QStringList& productIdentifiers();

  explicit KAVAppstorePayViewController(QWidget* parent = nullptr);
  ~KAVAppstorePayViewController() override;

  void payButtonClicked();
  void selectRow(int row);
  void startRequestApple();
  void getProductInfo();
  void productsRequestDidReceiveResponse(const QList<StoreProduct>& products);
  void paymentQueueUpdatedTransactions(const QList<StoreTransaction>& transactions) override;
  void purchaseCompleted(const StoreTransaction& transaction);
  void purchaseFailed(const StoreTransaction& transaction);
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  void didFailWithError(const QString& error) override;
  void leftButtonItemClicked() override;
  void popSelf();
  void popWithMessage(const QString& message);
  void dismissBuyInfoMBView();

  QList<StoreProduct> products() const { return products_; }
  int countNum() const { return countNum_; }
  QLabel* headMoneyLabel() const { return headMoneyLabel_; }
  QPushButton* payButton() const { return payButton_; }
  LoadingHud* buyInfoView() const { return buyInfoView_; }
  // The row of a pack, scrolled into view first; nullptr for a row that does not exist.
  KAVPayTableViewCell* cell(int row);
  platform::ListView* mTableView() const { return table_; }

 protected:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  int numberOfRows(platform::ListView* view, int section) override;
  QWidget* cellForRow(platform::ListView* view, const platform::IndexPath& path) override;
  void didSelectRow(platform::ListView* view, const platform::IndexPath& path) override;
  void reloadTable();
  void showOverlay(const QString& text);
  void hideOverlayAfter(int ms);
  void verifyNext();

  QVariant beanNum_, amountRatio_, amountAdditional_;
  QList<StoreProduct> products_;
  int countNum_ = 0;
  bool productsRequested_ = false;
  int kavReqACID_ = 0;  // the action of the request in flight (one at a time on this path)
  QString verifying_;   // the transaction whose receipt is with the service
  QList<StoreTransaction> toVerify_;
  QLabel* headMoneyLabel_ = nullptr;
  QPushButton* payButton_ = nullptr;
  platform::ListView* table_ = nullptr;
  QPointer<LoadingHud> buyInfoView_;
  QPointer<LoadingHud> productsOverlay_;
  bool observing_ = false;
};
