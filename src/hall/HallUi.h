#pragma once

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QVariant>

namespace platform {
class ViewController;
}

// Small pieces the hall's pages share: their bar title and bar buttons, the viewer's uid as the
// pages read it, and the login screen they present. Main thread only.
namespace HallUi {

// A centred white title label of the given size and font size (bold when asked).
QLabel* titleLabel(const QString& text, int width, int height, int fontSize, bool bold = false);
// A 30 by 30 bar button showing the named image.
QPushButton* barButton(const QString& imageName, const QString& objectName);
// Tints the bar of the screen's navigation controller "#d31f1e" and shows it.
void tintBar(platform::ViewController* screen);

// The login record's "uid" as an integer (0 when absent or not a number or decimal text).
qint64 viewerUid();
bool viewerIsGuest();  // viewerUid() below 1
// The uid the task and page requests send: the record's value, -1 for a guest.
QVariant requestUid();
// Whether a reply code refuses the ask because its session is not (or no longer) a signed-in
// one: what a successful login answers.
bool refusedAsSignedOut(qint64 code);

// The login screen (server choice off) presented in a navigation controller from `from`.
void presentLogin(platform::ViewController* from);
// Pops `screen` from its navigation controller, or dismisses it when it is a presented root.
void closeScreen(platform::ViewController* screen);

}  // namespace HallUi
