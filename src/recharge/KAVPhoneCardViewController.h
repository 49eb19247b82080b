#pragma once

#include <QPointer>
#include <QWidget>

#include "recharge/KAVOrderSummaryViewController.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Told which card type the sheet's user chose (0, 1, 2).
class DownSheetViewDelegate {
 public:
  virtual ~DownSheetViewDelegate() = default;
  virtual void selectCard(int code) = 0;
};

// The bottom sheet of the three card types. It closes only through one of its buttons.
class DownSheetView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPanelHeight = 182;
  DownSheetView();
  void setDelegate(DownSheetViewDelegate* delegate) { delegate_ = delegate; }
  void selectedTextGetColor(int code);
  // Adds the sheet over the key window (nullptr) or a view and slides the panel up.
  void showInView(QWidget* view);
  void tappedCancel();
  QPushButton* button(int code) const { return buttons_.value(code); }
  QWidget* panel() const { return view_; }

 private:
  void choose(int code);
  QWidget* view_ = nullptr;
  QList<QPushButton*> buttons_;
  DownSheetViewDelegate* delegate_ = nullptr;  // not owned; the page outlives the sheet's turn
  QPointer<QObject> delegateGuard_;
  bool closing_ = false;
};

// The card form: the type row, the card number and the password.
class KAVPhonePayTableViewCell : public QWidget {
  Q_OBJECT
 public:
  explicit KAVPhonePayTableViewCell(QWidget* parent = nullptr);
  QPushButton* cardTypeButton = nullptr;
  QLabel* cardNameLabel = nullptr;
  QLabel* arrowImageView = nullptr;
  QLineEdit* cardNumTextField = nullptr;
  QLineEdit* cardPWTextField = nullptr;
};

// The phone-card channel: the order summary, a card type from the sheet, the card's number and
// password, sent as action 1029. A reply with code 200 ends the recharge.
class KAVPhoneCardViewController : public KAVRechargeChannelPage, public DownSheetViewDelegate {
  Q_OBJECT
 public:
  static QString cardName(int code);

  explicit KAVPhoneCardViewController(QWidget* parent = nullptr);
  void cardTypeButtonClicked();
  void selectCard(int code) override;
  void payButtonClicked();
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  void didFailWithError(const QString& error) override;

  int cardType() const { return card_type_; }
  KAVPhonePayTableViewCell* phonePayCell() const { return phonePayCell_; }
  KAVAlipayTableViewCell* row(int i) const { return rows_.value(i); }
  QLabel* bonusLabel() const { return bonusLabel_; }
  QPushButton* payButton() const { return payButton_; }
  DownSheetView* sheet() const { return sheet_; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void finishAction();

  int card_type_ = 0;
  bool appearOrNotBool_ = false;
  QString cardNumString_, cardPswString_;
  QWidget* table_ = nullptr;
  class QScrollArea* scroll_ = nullptr;
  QList<KAVAlipayTableViewCell*> rows_;
  KAVPhonePayTableViewCell* phonePayCell_ = nullptr;
  QLabel* bonusLabel_ = nullptr;
  QPushButton* payButton_ = nullptr;
  QPointer<DownSheetView> sheet_;
};
