#pragma once

#include <QAbstractButton>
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
// (0.2 s); close() runs the reverse and removes the view, which then deletes itself.
// While it shows it takes the keyboard and nothing behind it reacts to keys. Enter and Space
// press the default button: the last of the button titles, else the content's default button
// (set, or the content's one button). Esc presses the content's cancel button when one is set,
// else closes the dialog.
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
  // Buttons of the content that hold their own actions: what Enter and Space press, and what
  // Esc presses (the dialog's way out when that does more than close it).
  void setDefaultButton(QAbstractButton* button) { defaultButton_ = button; }
  void setCancelButton(QAbstractButton* button) { cancelButton_ = button; }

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
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Covers the view it is presented in, the dialog centred, whatever size that view takes.
  void coverParent();
  QWidget* makeContainer(bool framed);
  void addButtons(QWidget* container);
  void present();
  void setPresentation(double backdrop, double opacity, double scale);
  // The button the keys press now, if it can be pressed.
  QAbstractButton* pressable(QAbstractButton* button) const;
  QAbstractButton* defaultButton() const;
  QRect dialogGeometry() const;

  QPointer<QWidget> containerView_;
  QPointer<QWidget> dialogView_;
  QPointer<QWidget> parentView_;
  QStringList buttonTitles_;
  QList<QPushButton*> buttons_;
  QPointer<QAbstractButton> defaultButton_;
  QPointer<QAbstractButton> cancelButton_;
  bool useMotionEffects_ = true;
  std::function<void(DialogView*, int)> onButton_;
  QPixmap snapshot_;
  double backdrop_ = 0, opacity_ = 1, scale_ = 1;
  QPointer<ScheduledAnimation> animation_;
  bool closing_ = false;
};
