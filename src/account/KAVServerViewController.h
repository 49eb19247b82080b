#pragma once

#include <QPointer>

#include "platform/ViewController.h"

class QLabel;
class QPushButton;
class KAVServerViewController;

// Told which zone the user picked; both optional (the default does nothing).
class KAVServerDelegate {
 public:
  virtual ~KAVServerDelegate() = default;
  virtual void moodButtonClick(KAVServerViewController* chooser) { Q_UNUSED(chooser); }
  virtual void selelctButtonClicked(KAVServerViewController* chooser) { Q_UNUSED(chooser); }
};

// The server zone chooser: two entries, zone 1 "花样年华" and zone 2 "青葱岁月", each with a
// marker. A tap marks its entry and tells the delegate; the chooser never closes itself, its
// opener does.
class KAVServerViewController : public platform::ViewController {
  Q_OBJECT
 public:
  static constexpr int kWidth = 260;
  static constexpr int kHeight = 150;

  explicit KAVServerViewController(QWidget* parent = nullptr);

  void setDelegate(KAVServerDelegate* delegate) { delegate_ = delegate; }
  KAVServerDelegate* delegate() const { return delegate_; }
  void setServerNum(int zone) { serverNum_ = zone; }
  int serverNum() const { return serverNum_; }

  void selectMoodServer();
  void selectServer();

  QLabel* moodYear() const { return moodYear_; }
  QLabel* greenImg() const { return greenImg_; }
  // Which image each marker shows now.
  QString moodYearImage() const { return moodYearImage_; }
  QString greenImgImage() const { return greenImgImage_; }
  QPushButton* moodButton() const { return moodButton_; }
  QPushButton* greenButton() const { return greenButton_; }

 protected:
  void viewDidLoad() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void mark(bool zoneOne);
  void setMarker(QLabel* marker, QString& shown, const QString& image);

  KAVServerDelegate* delegate_ = nullptr;
  int serverNum_ = 0;
  QLabel* moodYear_ = nullptr;
  QLabel* greenImg_ = nullptr;
  QString moodYearImage_ = "kav_login_normal";
  QString greenImgImage_ = "kav_login_normal";
  QPushButton* moodButton_ = nullptr;
  QPushButton* greenButton_ = nullptr;
};
