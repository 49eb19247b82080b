#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

// How the program tells the user something: the shared toast, the centred toast of the toast
// facility, alerts, the loading overlay and the status-bar network indicator. The request layer
// and the screens speak only through this interface; the widgets behind it can be swapped (a
// recording implementation serves tests). A null view means the key window. Main thread only.
class UserMessages {
 public:
  virtual ~UserMessages() = default;

  // The shared toast (one at a time) near the bottom of the view.
  virtual void showToast(const QString& text, QWidget* view = nullptr) = 0;
  // The toast facility: the text centred in the view for the given time.
  virtual void showCenterToast(const QString& text, QWidget* view, double seconds) = 0;
  // An alert with its buttons; onButton gets the index of the button tapped (0 first).
  virtual void showAlert(const QString& title, const QString& message, const QStringList& buttons,
                         std::function<void(int)> onButton = {}) = 0;
  // The loading overlay "正在加载..." on the view; hideLoading hides the last one added and
  // tells whether there was one.
  virtual void showLoading(QWidget* view) = 0;
  virtual bool hideLoading(QWidget* view) = 0;
  virtual void setNetworkActivityIndicatorVisible(bool visible) = 0;

  // The implementation in use: the widget one unless another was installed.
  static UserMessages& current();
  // Installs messages (not owned); nullptr restores the widget implementation.
  static void setCurrent(UserMessages* messages);
};

// What tests read back: every call, in order, with the view it was made for.
class RecordingUserMessages : public UserMessages {
 public:
  enum class Kind { Toast, CenterToast, Alert, ShowLoading, HideLoading, NetworkIndicator };
  struct Event {
    Kind kind;
    QString text;  // the toast text, or the alert's message
    QString title;
    QStringList buttons;
    QPointer<QWidget> view;
    bool viewWasNull = false;
    double seconds = 0;
    bool on = false;  // the network indicator's new state
  };

  void showToast(const QString& text, QWidget* view = nullptr) override;
  void showCenterToast(const QString& text, QWidget* view, double seconds) override;
  void showAlert(const QString& title, const QString& message, const QStringList& buttons,
                 std::function<void(int)> onButton = {}) override;
  void showLoading(QWidget* view) override;
  bool hideLoading(QWidget* view) override;
  void setNetworkActivityIndicatorVisible(bool visible) override;

  const QList<Event>& events() const { return events_; }
  QList<Event> eventsOf(Kind kind) const;
  QStringList toastTexts() const;        // shared toasts, in order
  QStringList centerToastTexts() const;  // centred toasts, in order
  QStringList alertTitles() const;
  // Overlays showing now (shown and not yet hidden), over every view.
  int visibleLoadingCount() const;
  bool networkIndicatorOn() const { return networkIndicator_; }
  // Taps a button of the index-th alert shown (its callback runs once).
  void tapAlertButton(int alertIndex, int button);
  void clear();

 private:
  QList<Event> events_;
  QList<std::function<void(int)>> alertCallbacks_;
  QList<const QWidget*> overlays_;  // the view of each overlay showing, in the order shown
                                    // (identity only; nullptr is the key window)
  bool networkIndicator_ = false;
};

// A plain widget implementation, until the common widgets replace it.
class WidgetUserMessages : public UserMessages {
 public:
  void showToast(const QString& text, QWidget* view = nullptr) override;
  void showCenterToast(const QString& text, QWidget* view, double seconds) override;
  void showAlert(const QString& title, const QString& message, const QStringList& buttons,
                 std::function<void(int)> onButton = {}) override;
  void showLoading(QWidget* view) override;
  bool hideLoading(QWidget* view) override;
  void setNetworkActivityIndicatorVisible(bool visible) override;
  bool networkIndicatorOn() const { return networkIndicator_; }

  // The key window, or the active window, or nullptr.
  static QWidget* keyWindow();

 private:
  QPointer<QWidget> toast_;
  bool networkIndicator_ = false;
};
