#include "platform/Alerts.h"

#include <QDebug>

namespace platform {

namespace {
AlertPresenter& presenter() {
  static AlertPresenter installed;
  return installed;
}
}  // namespace

AlertPresenter setAlertPresenter(AlertPresenter next) {
  AlertPresenter previous = std::move(presenter());
  presenter() = std::move(next);
  return previous;
}

bool presentAlert(QWidget* host, const QString& title, const QString& message,
                  const QStringList& buttons, std::function<void(int)> onButton) {
  if (!host || !presenter()) {
    qWarning().noquote() << "==> alert with nowhere to show:" << title << message;
    return false;
  }
  presenter()(host, title, message, buttons, std::move(onButton));
  return true;
}

}  // namespace platform
