#pragma once

#include <QPointer>

#include "account/WeakDelegate.h"
#include "core/screens/KAVHttpViewController.h"

class QLabel;
class QLineEdit;
class QPushButton;

class KAVNickNameChangeViewControllerDelegate {
 public:
  virtual ~KAVNickNameChangeViewControllerDelegate() = default;
  virtual void makeNewNickName(const QString& nickName) = 0;
};

// "修改昵称": one field holding the nickname, checked here (not empty, at most 10 UTF-16 units,
// no "<>") before action 1008 sends it. An accepted nickname goes into the login record, is
// announced ("刷新昵称"), and a second later the screen pops and hands it to its delegate.
class KAVNickNameChangeViewController : public KAVHttpViewController {
  Q_OBJECT
 public:
  static constexpr int kAcidChangeInfo = 1008;
  static constexpr int kMaxUnits = 10;
  static constexpr int kPopDelayMs = 1000;

  explicit KAVNickNameChangeViewController(QWidget* parent = nullptr);

  void setKavNickNameString(const QString& nickName) { kavNickNameString_ = nickName; }
  QString kavNickNameString() const { return kavNickNameString_; }
  QString nickNameString() const { return nickNameString_; }
  void setDelegate(KAVNickNameChangeViewControllerDelegate* delegate) { delegate_.set(delegate); }

  // The local check's refusal for text, or nothing when it may be sent.
  static std::optional<QString> refusal(const QString& text);

  void rightButtonitemClicked();
  void overRequest();
  void cancelButtonClicked();
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;

  QLabel* titleLabel() const { return titleLabel_; }
  QLabel* lineImageView() const { return lineImageView_; }
  QLineEdit* nickNameTextField() const { return nickNameTextField_; }
  QPushButton* cancelButton() const { return cancelButton_; }
  QPushButton* doneButton() const { return doneButton_; }

 protected:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString kavNickNameString_;
  QString nickNameString_;
  QString sentNickName_;  // what the running request carries
  WeakDelegate<KAVNickNameChangeViewControllerDelegate> delegate_;
  QLabel* titleLabel_ = nullptr;
  QLabel* lineImageView_ = nullptr;
  QLineEdit* nickNameTextField_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QPushButton* doneButton_ = nullptr;
};
