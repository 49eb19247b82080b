#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;
class QWheelEvent;
class RefreshControl;

// What a pull-to-refresh control tells its delegate.
class RefreshControlDelegate {
 public:
  virtual ~RefreshControlDelegate() = default;
  // The control entered its refreshing state (pulled far enough and let go, or told to begin).
  virtual void refreshViewBeginRefreshing(RefreshControl* control) = 0;
  // A refresh has ended.
  virtual void refreshViewEndRefreshing(RefreshControl* control) = 0;
  virtual void refreshViewStateChanged(RefreshControl* control) { Q_UNUSED(control); }
};

// The pull-to-refresh facility: a header above a scroll view's content (pull down at the top)
// or a footer below it (pull up at the bottom). On the desktop a pull is a wheel turn or a drag
// past the end of the content; a control shows a strip with its state text while it refreshes.
// One wheel gesture (a mouse wheel's notches without a quiet gap, or one touchpad stroke with
// its coasting) pulls at most once: each notch must not ask again.
class RefreshControl : public QWidget {
  Q_OBJECT
 public:
  enum class Kind { Header, Footer };
  enum class State { Normal, Pulling, Refreshing };
  static constexpr int kHeight = 44;
  // Wheel events further apart than this (on the scheduler's clock) are separate gestures.
  static constexpr qint64 kWheelQuietMs = 400;

  explicit RefreshControl(Kind kind, QWidget* parent = nullptr);
  ~RefreshControl() override;

  Kind kind() const { return kind_; }
  bool isHeader() const { return kind_ == Kind::Header; }
  State state() const { return state_; }
  bool isRefreshing() const { return state_ == State::Refreshing; }

  void setDelegate(RefreshControlDelegate* delegate) { delegate_ = delegate; }
  void attachTo(QAbstractScrollArea* scrollView);
  void detach();
  QAbstractScrollArea* scrollView() const { return scrollView_; }

  // Enters the refreshing state now when attached and laid out in a window, else as soon as it is.
  void beginRefreshing();
  void endRefreshing();
  // What a user's pull does once let go far enough (tests drive pulls with it).
  void pull();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void setState(State state);
  void place();
  bool atEdge() const;
  void wheel(const QWheelEvent* event);

  Kind kind_;
  State state_ = State::Normal;
  bool pendingBegin_ = false;
  RefreshControlDelegate* delegate_ = nullptr;
  QPointer<QAbstractScrollArea> scrollView_;
  int dragStartY_ = -1;
  // The wheel gesture under way: its last event, and whether it may still pull (each gesture
  // pulls once, or not at all when it met a refresh running).
  bool wheelGesture_ = false;
  qint64 lastWheelMs_ = 0;
  bool wheelMayPull_ = false;
};
