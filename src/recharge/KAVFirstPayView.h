#pragma once

#include <QStringList>
#include <QWidget>

class KAVFirstPayViewDelegate;
class KAVFirstPayOrNot;
class QPushButton;

// The first-recharge offer: three reward tiers by the size of the first recharge, a close
// button and "立刻充值". It owns its delegate (the check) until one of the buttons is tapped.
class KAVFirstPayView : public QWidget {
  Q_OBJECT
 public:
  explicit KAVFirstPayView(const QRect& frame, QWidget* parent = nullptr);
  ~KAVFirstPayView() override;

  void setDelegate(KAVFirstPayOrNot* delegate);
  KAVFirstPayOrNot* delegate() const { return delegate_; }

  void closeView();
  void PayButtonClicked();

  QPushButton* closeButton() const { return closeButton_; }
  QPushButton* payButton() const { return payButton_; }

  QStringList leftTitleArray, rightTitleArray;
  QList<QStringList> iconsNameArrays, iconsTitleArrays;  // per tier

 private:
  void initView();
  void addView(QWidget* background);
  void releaseDelegate();

  KAVFirstPayOrNot* delegate_ = nullptr;  // owned while set
  QPushButton* closeButton_ = nullptr;
  QPushButton* payButton_ = nullptr;
};
