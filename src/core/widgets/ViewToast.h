#pragma once

#include <QString>

class QWidget;

// The toast facility of every view: a dark rounded box with a text (and, in the picture variant,
// a picture loaded from an address) shown on the view for a while at one of three positions,
// fading in and out (0.2 s each). Several may show at once. Timing runs on the scheduler.
// A null QString is "none"; an empty one is a text.
namespace ViewToast {

inline const QString kPositionTop = QStringLiteral("top");
inline const QString kPositionCenter = QStringLiteral("center");
inline const QString kPositionBottom = QStringLiteral("bottom");
constexpr int kFadeMs = 200;

// The facility's own toast: the message alone.
void makeToast(QWidget* view, const QString& message, double duration, const QString& position);
// The message beside the picture at imageUrl.
void makeToastDurationPositionImageUrl(QWidget* view, const QString& message, double duration,
                                       const QString& position, const QString& imageUrl);
// The toast box for host (it is not shown): nullptr when message, title and address are all none.
QWidget* viewForMessageTitleImageUrl(QWidget* host, const QString& message, const QString& title,
                                     const QString& imageUrl);
// Shows a box made above on view for duration seconds at position, then takes it away.
void showToast(QWidget* view, QWidget* toast, double duration, const QString& position);

}  // namespace ViewToast
