#pragma once

#include <QStringList>
#include <QWidget>

#include "platform/ListView.h"

class KAVNewPayPopSelectViewDelegate;

// A row of the pay-method pop-up: an icon and a name.
class KAVNewPayPopTableViewCell : public QWidget {
  Q_OBJECT
 public:
  explicit KAVNewPayPopTableViewCell(QWidget* parent = nullptr);
  class QLabel* iconImageview = nullptr;
  class QLabel* nameLabel = nullptr;
};

// The pay-method pop-up: the four pay types as rows; choosing one tells the delegate. The
// recharge screen builds it on each tap of its pay-type row but never shows it.
class KAVNewPayPopSelectView : public QWidget, private platform::ListViewDataSource {
  Q_OBJECT
 public:
  explicit KAVNewPayPopSelectView(const QRect& frame, QWidget* parent = nullptr);
  ~KAVNewPayPopSelectView() override;
  void initWithData();
  void setDelegate(KAVNewPayPopSelectViewDelegate* delegate) { delegate_ = delegate; }
  void selectRow(int row);

  QStringList dataAry, iconAry;
  platform::ListView* mTableView = nullptr;

 private:
  int numberOfRows(platform::ListView* view, int section) override;
  QWidget* cellForRow(platform::ListView* view, const platform::IndexPath& path) override;
  void didSelectRow(platform::ListView* view, const platform::IndexPath& path) override;

  KAVNewPayPopSelectViewDelegate* delegate_ = nullptr;  // not owned; the screen owns this view
};

// A selectable row of the App Store page and the method list: a name, a count and a mark.
class KAVPayTableViewCell : public QWidget {
  Q_OBJECT
 public:
  explicit KAVPayTableViewCell(QWidget* parent = nullptr);
  void changeSelectImageView(bool selected);
  void payCountChangeSelectCellRowWithCount(int row, int selectedRow);
  // The image the mark shows ("kav_pay_select" or "kav_pay_notSelect").
  QString markImage() const { return markImage_; }

  class QLabel* payCountLabel = nullptr;
  class QLabel* nameLabel = nullptr;
  class QLabel* beOrNotSelectImageView = nullptr;

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(class QMouseEvent* event) override;

 private:
  void setMark(const QString& image);
  QString markImage_;
};
