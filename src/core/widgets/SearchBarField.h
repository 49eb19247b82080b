#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;
namespace platform {
class ImageView;
}

// The rounded white search bar of the search screens: a magnifier, a borderless text field and a
// clear button. The button shows while the field has focus and text, and hides when focus
// leaves; taking focus resets its picture to "kav_search_normal", a click on it empties the field
// and shows "kav_search_quxiao". Return in the field is reported by returnPressed().
class SearchBarField : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 34;

  explicit SearchBarField(const QString& placeholder, QWidget* parent = nullptr);

  QLineEdit* field() const { return field_; }
  QPushButton* clearButton() const { return clearBtn_; }
  // The name of the picture the clear button shows now.
  QString clearImage() const { return clearImage_; }

  // What a click on the clear button does.
  void clearText();

 signals:
  void returnPressed();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layoutChildren();
  void setClearImage(const QString& name);

  platform::ImageView* searchImg_;
  QLineEdit* field_;
  QPushButton* clearBtn_;
  QString clearImage_;
};
