#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace platform {

// The program's alert, for code below the widgets that draw it (the movie view): a box with a
// title, a message and buttons over host's window, inside it. onButton gets the index of the
// button tapped.
using AlertPresenter =
    std::function<void(QWidget* host, const QString& title, const QString& message,
                       const QStringList& buttons, std::function<void(int)> onButton)>;

// Installed by the alert view itself; returns the previous presenter.
AlertPresenter setAlertPresenter(AlertPresenter presenter);
// Shows the alert; false (and a log line) when no presenter is installed or host is null.
bool presentAlert(QWidget* host, const QString& title, const QString& message,
                  const QStringList& buttons, std::function<void(int)> onButton = {});

}  // namespace platform
