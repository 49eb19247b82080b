#pragma once

#include "core/screens/KAVHttpViewController.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Changes the password of a logged-in user who knows the current one (action 1063). A changed
// password is also written to the login record, so that the next automatic login uses it.
class KAVChangePassWordViewController : public KAVHttpViewController {
  Q_OBJECT
 public:
  explicit KAVChangePassWordViewController(QWidget* parent = nullptr);

  void rightButtonItemClicked() { request(); }
  void request();
  void controllerPopView();
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  void didFailWithError(const QString& error) override;

  QLineEdit* oldPasswordTextField() const { return oldPasswordTextField_; }
  QLineEdit* iNewPassWordTextField() const { return iNewPassWordTextField_; }
  QPushButton* doneButton() const { return doneButton_; }

 protected:
  void viewDidLoad() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* oldPwLabel_ = nullptr;
  QLabel* iNewPwLabel_ = nullptr;
  QLineEdit* oldPasswordTextField_ = nullptr;
  QLineEdit* iNewPassWordTextField_ = nullptr;
  QLabel* oldLineImageView_ = nullptr;
  QLabel* iNewImageView_ = nullptr;
  QPushButton* oldPwCancelButton_ = nullptr;
  QPushButton* iNewPwCancelButton_ = nullptr;
  QPushButton* doneButton_ = nullptr;
  QString sentPassword_;
};
