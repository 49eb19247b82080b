#pragma once

#include <QWidget>

#include "profile/ProfileCells.h"

class QLabel;
class QPushButton;
namespace platform {
class ImageView;
}

// The avatar row of profile editing: the title, the round avatar with a white border, and a
// label at the right.
class KAVChangeHeaderTableViewCell : public ProfileCells::Row {
  Q_OBJECT
 public:
  static constexpr int kHeight = 60;
  explicit KAVChangeHeaderTableViewCell(int width, QWidget* parent = nullptr);

  QLabel* titleLabel;
  platform::ImageView* headImageView;
  QLabel* rightlabel;
};

class KAVHeaderImageChangeViewDelegate {
 public:
  virtual ~KAVHeaderImageChangeViewDelegate() = default;
  virtual void imagePickerAndCloseCustomAlertView(int tag) = 0;
};

// The avatar source chooser: "拍照" (tag 0) over "从相册取" (tag 1). The camera entry is there
// only when the device has a camera; without it the view is the album entry alone.
class KAVHeaderImageChangeView : public QWidget {
  Q_OBJECT
 public:
  KAVHeaderImageChangeView(const QRect& frame, bool withCamera, QWidget* parent = nullptr);
  void setDelegate(KAVHeaderImageChangeViewDelegate* delegate) { delegate_ = delegate; }
  // The entry of tag, or nullptr when it is not offered.
  QPushButton* button(int tag) const;

 private:
  KAVHeaderImageChangeViewDelegate* delegate_ = nullptr;
};

class KAVSexStyleChangeViewDelegate {
 public:
  virtual ~KAVSexStyleChangeViewDelegate() = default;
  virtual void closeCustomAlertView(int tag) = 0;
};

// The sex chooser: "男" (tag 10001) over "女" (tag 10002), each with a check mark at the right.
// A tap marks the tapped entry, then tells the delegate.
class KAVSexStyleChangeView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaleTag = 10001;
  static constexpr int kFemaleTag = 10002;

  explicit KAVSexStyleChangeView(const QRect& frame, QWidget* parent = nullptr);
  void setDelegate(KAVSexStyleChangeViewDelegate* delegate) { delegate_ = delegate; }
  // Marks one entry as chosen and the other as not.
  void markChosen(int tag);
  // The tag whose check mark shows "chosen".
  int chosenTag() const { return chosenTag_; }
  QPushButton* button(int tag) const;
  platform::ImageView* boyImageView = nullptr;
  platform::ImageView* girlImageView = nullptr;

 private:
  KAVSexStyleChangeViewDelegate* delegate_ = nullptr;
  int chosenTag_ = 0;
};
