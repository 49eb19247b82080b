#pragma once

#include <QImage>
#include <QPushButton>

// The tab buttons of the live room and the fruit room: a left-aligned 14-point title and a
// 15-point image ending 5 points before it, over "tab_bg.png", or "tab_hl_bg.png" and a red title
// when selected. Pressing does not change the look.
class TabBarButton : public QPushButton {
  Q_OBJECT
 public:
  static inline const QColor kNormalTitleColor{88, 88, 88};
  static inline const QColor kSelectedTitleColor{255, 89, 85};

  explicit TabBarButton(QWidget* parent = nullptr);
  TabBarButton(const QString& title, QWidget* parent = nullptr);
  ~TabBarButton() override;

  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  QImage image() const { return image_; }
  void setImage(const QImage& image);

  // Where the title and the image go within a content rectangle.
  static QRectF titleRectForContentRect(const QRectF& content);
  static QRectF imageRectForContentRect(const QRectF& content);
  QColor currentTitleColor() const { return selected_ ? kSelectedTitleColor : kNormalTitleColor; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void setUp();

  bool selected_ = false;
  QImage image_;
  QImage background_;
  QImage selectedBackground_;
};
