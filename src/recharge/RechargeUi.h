#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "platform/ImageLoader.h"
#include "platform/Label.h"

class KAVHttpViewController;

// Small building blocks the recharge screens share: image views, buttons, labels, the red
// highlighting of amounts, the bonus line, and the one reading of "hasRecharged".
namespace RechargeUi {

inline QString U(const char* s) { return QString::fromUtf8(s); }

inline QPixmap pixmap(const QString& name) {
  return name.isEmpty() ? QPixmap() : QPixmap::fromImage(platform::imageNamed(name));
}

inline QLabel* imageView(QWidget* parent, const QString& name, const QRect& frame) {
  auto* view = new platform::Label(parent);
  view->setGeometry(frame);
  view->setScaledContents(true);
  view->setPixmap(pixmap(name));
  return view;
}

inline QLabel* label(QWidget* parent, const QString& text, const QRect& frame, int px,
                     const QColor& color, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* l = new platform::Label(text, parent);
  l->setGeometry(frame);
  l->setAlignment(align);
  QFont f = l->font();
  f.setPixelSize(px);
  l->setFont(f);
  l->setStyleSheet(QString("QLabel { color: %1; background: transparent; }").arg(color.name()));
  return l;
}

// A button over a background image (normal and pressed), with a white title.
inline QPushButton* redButton(QWidget* parent, const QString& title, const QRect& frame,
                              const QString& normal = "kav_login_redbtn_normal",
                              const QString& pressed = "kav_login_redbtn_chick") {
  auto* b = new QPushButton(title, parent);
  b->setGeometry(frame);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(QString("QPushButton { color: #ffffff; border: none; font-size: 17px;"
                           " border-image: url(%1); }"
                           "QPushButton:pressed { border-image: url(%2); }")
                       .arg(platform::imagePathNamed(normal), platform::imagePathNamed(pressed)));
  return b;
}

// A flat button showing an image (normal; pressed when given).
inline QPushButton* imageButton(QWidget* parent, const QString& image, const QRect& frame,
                                const QString& pressed = QString()) {
  auto* b = new QPushButton(parent);
  b->setGeometry(frame);
  b->setCursor(Qt::PointingHandCursor);
  QString style = QString("QPushButton { border: none; border-image: url(%1); }")
                      .arg(platform::imagePathNamed(image));
  if (!pressed.isEmpty())
    style += QString("QPushButton:pressed { border-image: url(%1); }")
                 .arg(platform::imagePathNamed(pressed));
  b->setStyleSheet(style);
  return b;
}

// The bar's title in the base screens' bold style, as wide as its text needs.
void setTitle(KAVHttpViewController* screen, const QString& title, int fontSize = 22);

// Rich text: the characters of text from `from` up to `to` (exclusive) in red.
platform::Html redSpan(const QString& text, int from, int to);
// "望岚秀场<beans>金豆" with the number red; empty for a text of four characters or fewer.
platform::Html makeString(const QString& text);
// "<price>元" red but the final "元"; empty for a text of two characters or fewer.
platform::Html makeString2(const QString& text);

// The bonus line of the channel pages and the method list.
QString bonusText(const QString& amountAdditional, const QString& amountAdditionalLimit);

// The amount in yuan of a text (its leading integer; 0 when none).
int yuanOf(const QString& amount);

// The first-recharge rule, one for the check and the banner: the record's "hasRecharged" is
// the number 0. A record without the key, or with another kind of value, counts as recharged.
bool hasNotRecharged();

// y of the confirm button of the order summary pages for an application-frame width.
int confirmButtonY(int width);

}  // namespace RechargeUi

class KAVHttpViewController;
#include <QVariant>
#include <functional>

namespace RechargeUi {
// The newer request path as the recharge screens use it: POST the envelope to the action's
// address with a fresh JSON client, no overlay. done gets the reply (any JSON value) on the
// main thread while the screen exists; unreachable runs when the service could not be reached
// (or the zone has no server).
void postNewer(KAVHttpViewController* screen, int acid, const QVariantMap& envelope,
               std::function<void(const QVariant& reply)> done, std::function<void()> unreachable);
// The reply's "message" as text ("%@"), or "" when it has none.
QString messageOf(const QVariant& reply);

// A local page of our own short message, shown where a payment page did not load.
QString loadFailurePage(const QString& message);
}  // namespace RechargeUi
