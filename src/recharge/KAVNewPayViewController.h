#pragma once

#include <QDialog>
#include <QPointer>
#include <QVariantMap>

#include "core/screens/KAVHttpViewController.h"

#include "core/widgets/DialogView.h"
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class KAVNewPayPopSelectView;

// The VIP progress of the 2117 reply ("data"), values as they come.
struct KAVUpdateVipInfo {
  KAVUpdateVipInfo() = default;
  explicit KAVUpdateVipInfo(const QVariantMap& dic);
  QVariant tipsType, vipChargeAmt, currVipLevel, currVipChargeAmt, nextVipChargeAmt;
};

// What the pay-method pop-up tells its screen.
class KAVNewPayPopSelectViewDelegate {
 public:
  virtual ~KAVNewPayPopSelectViewDelegate() = default;
  virtual void closePopViewIcon(const QString& name, const QString& icon) = 0;
};

// The recharge screen: an amount (a tile or the custom field), a pay type, the VIP hint and the
// bonus line; "下一步" opens the chosen channel's page with the amount and the bonus values.
// Presented in its own navigation controller; a channel page that succeeds dismisses both.
class KAVNewPayViewController : public KAVHttpViewController,
                                public KAVNewPayPopSelectViewDelegate {
  Q_OBJECT
 public:
  // The pay types in the order of the pay-type sheet, and their icons.
  static const QStringList& payTypes();
  static QString iconForPayType(const QString& payType);

  explicit KAVNewPayViewController(QWidget* parent = nullptr);
  ~KAVNewPayViewController() override;

  void leftButtonItemClicked() override;
  // A tap on a tile (tags 6, 30, 128, 328) or the pay-type row (10000).
  void tapped(int tag);
  // The pay-type sheet's answer: 0..3 a type, anything else (cancel) nothing.
  void actionSheetClickedButtonAtIndex(int index);
  void closePopViewIcon(const QString& name, const QString& icon) override;
  void payButtonClicked();
  void requestVip();
  void requestJindou();

  QString moneyNum() const { return moneyNum_; }
  QString payType() const { return payType_; }
  QString amountAdditionalString() const { return amountAdditionalString_; }
  QString amountAdditionalLimitString() const { return amountAdditionalLimitString_; }
  const KAVUpdateVipInfo& updateVipInfo() const { return updateVipInfo_; }

  QLineEdit* uTextField() const { return uTextField_; }
  QLabel* payTypeLabel() const { return payTypeLabel_; }
  QLabel* vipLabel() const { return vipLabel_; }
  QLabel* vipImageView() const { return vipImageView_; }
  QLabel* youhuiOneLabel() const { return youhuiOneLabel_; }
  QLabel* youhuiTwoLabel() const { return youhuiTwoLabel_; }
  QWidget* tile(int tag) const;
  QLabel* checkMark(int tag) const;
  QWidget* payStyleView() const { return payStyleView_; }
  QPushButton* nextButton() const { return payButton_; }
  // The pay-type sheet while it is up.
  QWidget* actionSheet() const { return sheet_; }
  DialogView* payMethodDialog() const { return payMethodDialog_; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildNib();
  void showActionSheet();
  void textFieldDidBeginEditing();
  void setPayType(const QString& name, const QString& icon);

  QString moneyNum_;
  QString payType_;
  QString amountAdditionalString_ = "10";
  QString amountAdditionalLimitString_ = "50000";
  KAVUpdateVipInfo updateVipInfo_;

  QScrollArea* scrollView_ = nullptr;
  QLineEdit* uTextField_ = nullptr;
  QLabel* payTypeLabel_ = nullptr;
  QLabel* payIconImageView_ = nullptr;
  QList<QWidget*> tiles_;
  QList<QLabel*> checks_;
  QWidget* someView_ = nullptr;
  QWidget* payStyleView_ = nullptr;
  QLabel* vipImageView_ = nullptr;
  QLabel* vipLabel_ = nullptr;
  QLabel* youhuiOneLabel_ = nullptr;
  QLabel* youhuiTwoLabel_ = nullptr;
  QPushButton* nextbutton_ = nullptr;  // the nib's; the code uses its own button
  QPushButton* payButton_ = nullptr;
  int payButtonFromBottom_ = 100;  // the button's top, from the screen's bottom
  QPointer<DialogView> payMethodDialog_;
  QPointer<QWidget> sheet_;
};
