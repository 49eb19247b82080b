#pragma once

#include <QColor>
#include <QString>

#include "platform/ViewController.h"

// The base of the screens that show a web page: no connection and no overlay of its own, only the
// colour parser the web screens tint their bar with and the keyboard behaviour (a touch on the
// screen's own view ends editing).
class BaseViewController : public platform::ViewController {
  Q_OBJECT
 public:
  explicit BaseViewController(QWidget* parent = nullptr);
  ~BaseViewController() override;

  // Six hexadecimal digits, optionally behind "#" or "0X" (any case, blanks trimmed); black
  // otherwise.
  static QColor hexStringToColor(const QString& text);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};
