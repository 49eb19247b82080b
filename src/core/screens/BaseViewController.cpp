#include "core/screens/BaseViewController.h"

#include <QMouseEvent>

#include "core/model/HexColor.h"

BaseViewController::BaseViewController(QWidget* parent) : platform::ViewController(parent) {}

BaseViewController::~BaseViewController() = default;

QColor BaseViewController::hexStringToColor(const QString& text) {
  return HexColor::colorWithHexStringAlpha(text, 1.0);
}

void BaseViewController::mousePressEvent(QMouseEvent* event) {
  // A touch that no control took ends editing anywhere in the view, so the keyboard closes.
  QWidget* focused = focusWidget();
  if (focused && (focused == this || isAncestorOf(focused))) focused->clearFocus();
  platform::ViewController::mousePressEvent(event);
}
