#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "core/widgets/UserMessages.h"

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
