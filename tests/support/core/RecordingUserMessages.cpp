#include "support/core/RecordingUserMessages.h"

// ---- RecordingUserMessages ---------------------------------------------------------------------

void RecordingUserMessages::showToast(const QString& text, QWidget* view) {
  Event e{Kind::Toast, text, {}, {}, view, view == nullptr};
  events_.append(e);
}

void RecordingUserMessages::showCenterToast(const QString& text, QWidget* view, double seconds) {
  Event e{Kind::CenterToast, text, {}, {}, view, view == nullptr};
  e.seconds = seconds;
  events_.append(e);
}

void RecordingUserMessages::showAlert(const QString& title, const QString& message,
                                      const QStringList& buttons,
                                      std::function<void(int)> onButton) {
  events_.append(Event{Kind::Alert, message, title, buttons, nullptr, true});
  alertCallbacks_.append(std::move(onButton));
}

void RecordingUserMessages::showLoading(QWidget* view) {
  events_.append(Event{Kind::ShowLoading, {}, {}, {}, view, view == nullptr});
  overlays_.append(view);
  setNetworkActivityIndicatorVisible(true);
}

bool RecordingUserMessages::hideLoading(QWidget* view) {
  events_.append(Event{Kind::HideLoading, {}, {}, {}, view, view == nullptr});
  const int i = overlays_.lastIndexOf(view);
  if (i < 0) return false;
  overlays_.removeAt(i);
  setNetworkActivityIndicatorVisible(false);
  return true;
}

void RecordingUserMessages::setNetworkActivityIndicatorVisible(bool visible) {
  Event e{Kind::NetworkIndicator, {}, {}, {}, nullptr, true};
  e.on = visible;
  events_.append(e);
  networkIndicator_ = visible;
}

QList<RecordingUserMessages::Event> RecordingUserMessages::eventsOf(Kind kind) const {
  QList<Event> out;
  for (const Event& e : events_)
    if (e.kind == kind) out.append(e);
  return out;
}

QStringList RecordingUserMessages::toastTexts() const {
  QStringList out;
  for (const Event& e : eventsOf(Kind::Toast)) out.append(e.text);
  return out;
}

QStringList RecordingUserMessages::centerToastTexts() const {
  QStringList out;
  for (const Event& e : eventsOf(Kind::CenterToast)) out.append(e.text);
  return out;
}

QStringList RecordingUserMessages::alertTitles() const {
  QStringList out;
  for (const Event& e : eventsOf(Kind::Alert)) out.append(e.title);
  return out;
}

int RecordingUserMessages::visibleLoadingCount() const { return int(overlays_.size()); }

void RecordingUserMessages::tapAlertButton(int alertIndex, int button) {
  if (alertIndex < 0 || alertIndex >= alertCallbacks_.size()) return;
  std::function<void(int)> fn = std::move(alertCallbacks_[alertIndex]);
  alertCallbacks_[alertIndex] = nullptr;
  if (fn) fn(button);
}

void RecordingUserMessages::clear() {
  events_.clear();
  alertCallbacks_.clear();
  overlays_.clear();
  networkIndicator_ = false;
}
