#pragma once

#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QPushButton;
class ScheduledAnimation;

// The modal dialog view: a full-screen view that dims the screen behind a centred dialog made of
// the caller's content view and, when there are button titles, a row of buttons under it.
// Presenting grows the dialog from 1.3 times its size and half opacity while the backdrop darkens
// (0.2 s); close() (and Esc) runs the reverse and removes the view, which then deletes itself.
// While it shows it takes the keyboard: Enter and Space press the last button, nothing behind
// it reacts to keys.
class DialogView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kButtonHeight = 50;
  static constexpr int kButtonSpacerHeight = 1;
  static constexpr int kAnimationMs = 200;
  static constexpr double kBackdropAlpha = 0.4;

  explicit DialogView(QWidget* parentView = nullptr);
  ~DialogView() override;

  // The caller's content (owned by the dialog from then on); a blank 300 by 150 view if unset.
  QWidget* containerView() const { return containerView_; }
  void setContainerView(QWidget* view);
  // The view presented in the middle (nullptr before presentation).
  QWidget* dialogView() const { return dialogView_; }
  QWidget* parentView() const { return parentView_; }
  void setParentView(QWidget* view) { parentView_ = view; }
  QStringList buttonTitles() const { return buttonTitles_; }
  void setButtonTitles(const QStringList& titles) { buttonTitles_ = titles; }
  // Kept for callers; a desktop has no device motion to follow.
  bool useMotionEffects() const { return useMotionEffects_; }
  void setUseMotionEffects(bool on) { useMotionEffects_ = on; }
  // Called with the index of a tapped button; without it a tap closes the dialog.
  void setOnButtonTouchUpInside(std::function<void(DialogView*, int)> fn) {
    onButton_ = std::move(fn);
  }

  // The facility's own presentation: a white rounded frame around the content and buttons.
  void show();
  // The content and buttons in a plain container without frame or background.
  void showCustomDialog();
  // The content view itself as the dialog, without buttons or frame.
  void familyShow();
  void close();

  QWidget* createCustomContainerView();
  QSize dialogSize() const;
  QPushButton* button(int index) const;

  // The presentation's state now (for tests and drawing).
  double backdropAlpha() const { return backdrop_; }
  double dialogOpacity() const { return opacity_; }
  double dialogScale() const { return scale_; }
  bool isAnimating() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* makeContainer(bool framed);
  void addButtons(QWidget* container);
  void present();
  void setPresentation(double backdrop, double opacity, double scale);
  QRect dialogGeometry() const;

  QPointer<QWidget> containerView_;
  QPointer<QWidget> dialogView_;
  QPointer<QWidget> parentView_;
  QStringList buttonTitles_;
  QList<QPushButton*> buttons_;
  bool useMotionEffects_ = true;
  std::function<void(DialogView*, int)> onButton_;
  QPixmap snapshot_;
  double backdrop_ = 0, opacity_ = 1, scale_ = 1;
  QPointer<ScheduledAnimation> animation_;
  bool closing_ = false;
};
