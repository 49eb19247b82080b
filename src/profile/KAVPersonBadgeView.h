#pragma once

#include <QPointer>
#include <functional>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QPushButton;
namespace platform {
class ImageView;
}

// Told when the badge pop-up is to close; the pop-up never removes itself.
class KAVPersonBadgeViewDelegate {
 public:
  virtual ~KAVPersonBadgeViewDelegate() = default;
  virtual void closeKAVPersonBadgeView() = 0;
};

// The badge pop-up (313 by 336): one badge's large round picture, its name, description and
// how to get it, an acknowledge button and a close button. The live room and the fruit room
// show it in their modal dialog when a badge is tapped.
class KAVPersonBadgeView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 313;
  static constexpr int kHeight = 336;

  explicit KAVPersonBadgeView(QWidget* parent = nullptr);

  // Fills the pop-up for badgeId from the badge catalogue the store keeps (the dictionary
  // argument is not read: callers pass the catalogue they have). An id not in the catalogue
  // shows empty texts and still loads the picture by id.
  void initBadgeDataWithBadgeId(const QVariantMap& unused, int badgeId);

  // A delegate that is a QObject reads as none once it is gone.
  void setDelegate(KAVPersonBadgeViewDelegate* delegate);
  KAVPersonBadgeViewDelegate* delegate() const;
  // Or a plain function in place of a delegate (the table of links hands one over).
  void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }

  void IKnoewButton();
  void closePersonBadgeView();

  platform::ImageView* touXiangimageView() const { return touXiangimageView_; }
  QLabel* nameLabel() const { return nameLabel_; }
  QLabel* descLabel() const { return descLabel_; }
  QLabel* getMethodLabel() const { return getMethodLabel_; }
  QPushButton* knowButton() const { return knowButton_; }
  QPushButton* closeButton() const { return closeButton_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void tellClose();

  platform::ImageView* touXiangimageView_;
  QLabel* nameLabel_;
  QLabel* descLabel_;
  QLabel* getMethodLabel_;
  QPushButton* knowButton_;
  QPushButton* closeButton_;
  KAVPersonBadgeViewDelegate* delegate_ = nullptr;
  QPointer<QObject> delegateObject_;
  bool delegateIsObject_ = false;
  std::function<void()> onClose_;
};
