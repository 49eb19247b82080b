/*
 * Declares the older recharge method list page, which exposes its selected method code, its bonus
 * strings and its widgets through read-only accessors.
 */
#pragma once

#include "core/screens/KAVHttpViewController.h"

class QLabel;
class QPushButton;
class KAVPayTableViewCell;

// The older recharge method list: four methods to mark, the bonus rule (1033) and a "下一步"
// that leads nowhere. No screen opens it.
class KAVPayViewController : public KAVHttpViewController {
  Q_OBJECT
 public:
  explicit KAVPayViewController(QWidget* parent = nullptr);
  void request();
  void selectRow(int row);
  // Empty, so a click on the next button reaches this and does nothing.
  void payButtonClicked() {}
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  void didFailWithError(const QString& error) override;

  int selectTag() const { return selectTag_; }
  QString amountAdditionalString() const { return amountAdditionalString_; }
  QString amountAdditionalLimitString() const { return amountAdditionalLimitString_; }
  QLabel* promptLabel() const { return promptLabel_; }
  KAVPayTableViewCell* cell(int row) const { return cells_.value(row); }
  QPushButton* nextButton() const { return nextButton_; }

 protected:
  void viewDidLoad() override;

 private:
  void reloadData();
  // Holds a method code from kMethods, not a row index. It starts at 1, the first row's code.
  int selectTag_ = 1;
  int kavReqACID_ = 0;
  // Filled from the 1033 reply or set to the default pair; empty until then.
  QString amountAdditionalString_, amountAdditionalLimitString_;
  QList<KAVPayTableViewCell*> cells_;
  QLabel* promptLabel_ = nullptr;
  QPushButton* nextButton_ = nullptr;
};
