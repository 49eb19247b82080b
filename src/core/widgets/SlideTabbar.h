#pragma once

#include <QObject>
#include <QtGlobal>

class QWidget;

// Told by a tab bar of the slide views which tab the user tapped.
class SlideTabbarDelegate {
 public:
  virtual ~SlideTabbarDelegate() = default;
  virtual void slideTabbarSelectAt(qint64 index) = 0;
};

// A tab bar that a slide view drives: it follows page switches in progress and selects the tab
// of the page shown; taps go to its delegate.
class SlideTabbar {
 public:
  virtual ~SlideTabbar() = default;
  virtual QWidget* tabbarView() = 0;
  // The delegate is held weakly: a QObject that is a SlideTabbarDelegate.
  virtual void setTabbarDelegate(QObject* delegate) = 0;
  virtual qint64 selectedIndex() const = 0;
  virtual void setSelectedIndex(qint64 index) = 0;
  virtual qint64 tabbarCount() const = 0;
  virtual void switchingFromToPercent(qint64 from, qint64 to, double percent) = 0;
};
