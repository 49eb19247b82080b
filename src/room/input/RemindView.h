#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Receives the reminder's answer: 0 cancelled, 1 fly screen confirmed, 2 horn confirmed.
class RemindViewDelegate {
 public:
  virtual ~RemindViewDelegate() = default;
  virtual void remindViewButtonsClicked(int type) = 0;
};

// RemindView: the cost reminder shown before beans are spent on a fly screen ("飞屏") or a
// site-wide horn ("全站喇叭"), with a do-not-remind-again switch stored in the login record as
// soon as it is tapped.
class RemindView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 272;
  static constexpr int kHeight = 140;

  explicit RemindView(QWidget* parent = nullptr);

  void initInstance(const QString& type, int isShow);
  void setDelegate(RemindViewDelegate* delegate) { delegate_ = delegate; }

  void cancelBtn();
  void sureBtn();
  void selectOrNotBtn();

  QString typeStr() const { return typeStr_; }
  int typeSelect() const { return typeSelect_; }
  QString title() const;
  // The switch's picture name now.
  QString switchImage() const { return switchImage_; }
  QPushButton* switchButton() const { return selectOrNotBtn_; }
  QPushButton* cancelButton() const { return cancelBtn_; }
  QPushButton* sureButton() const { return sureBtn_; }

 private:
  void showSwitch(int value);

  QLabel* titleLabel_ = nullptr;
  QPushButton* selectOrNotBtn_ = nullptr;
  QPushButton* cancelBtn_ = nullptr;
  QPushButton* sureBtn_ = nullptr;
  QString typeStr_;
  int typeSelect_ = 0;
  QString switchImage_;
  RemindViewDelegate* delegate_ = nullptr;
};
