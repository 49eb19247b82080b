#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class ScheduledAnimation;

// The loading overlay: covers its view, shows a spinner and a label in a dark box in the middle,
// and turns the status-bar network indicator on while it shows. The class operations make, find
// and hide overlays on a view. Main thread only.
class LoadingHud : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kFadeMs = 300;
  // The spinner turns one spoke every this many milliseconds while the overlay shows.
  static constexpr int kSpinStepMs = 83;

  explicit LoadingHud(QWidget* view);
  ~LoadingHud() override;

  // Makes an overlay "正在加载..." on view, turns the network indicator on, adds and shows it.
  static LoadingHud* showHUDAddedToAnimated(QWidget* view, bool animated);
  // Hides the last overlay among view's direct children that is still showing, removing it once
  // hidden, and turns the network indicator off: YES. NO, and nothing changes, without one.
  static bool hideHUDForViewAnimated(QWidget* view, bool animated);
  // An overlay with text as its label and a dimmed background on view (the key window when
  // null), removed once hidden; the caller hides it.
  static LoadingHud* showMessagToView(const QString& text, QWidget* view);
  // The last overlay among view's direct children that is still showing, or nullptr.
  static LoadingHud* HUDForView(QWidget* view);

  QString labelText() const { return labelText_; }
  void setLabelText(const QString& text);
  bool dimBackground() const { return dimBackground_; }
  void setDimBackground(bool dim);
  bool removeFromSuperViewOnHide() const { return removeOnHide_; }
  void setRemoveFromSuperViewOnHide(bool remove) { removeOnHide_ = remove; }

  void showAnimated(bool animated);
  void hideAnimated(bool animated);
  // Showing or fading in; NO once hiding has started.
  bool isShowing() const { return showing_; }
  double opacity() const { return opacity_; }
  // The dark box in the overlay's coordinates.
  QRect boxRect() const;
  int spinnerPhase() const { return phase_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setOpacityValue(double opacity);
  void startSpinning();
  void stopSpinning();
  void finishHiding();

  QString labelText_;
  bool dimBackground_ = false;
  bool removeOnHide_ = false;
  bool showing_ = false;
  double opacity_ = 0;
  int phase_ = 0;
  quint64 spinTimer_ = 0;
  QPointer<ScheduledAnimation> animation_;
};
