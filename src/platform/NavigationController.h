#pragma once

#include "platform/ViewController.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>

class QLabel;
class QPushButton;

namespace platform {

// The bar at the top of a navigation controller: the top screen's title (or title view)
// centred, its left item (or a back button) on the left and its right item on the right.
class NavigationBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 44;
  // The phone's bar: items 16 points in from the edges, the title 8 points clear of them.
  static constexpr int kSideMargin = 16;
  static constexpr int kItemGap = 8;

  explicit NavigationBar(QWidget* parent = nullptr);

  void setBackgroundColor(const QColor& color);
  // Drawn stretched over the bar, over the background colour.
  void setBackgroundImage(const QImage& image);
  void setTitleColor(const QColor& color);
  void setTitleFont(const QFont& font);

  // Every bar's title reads the same: this font (18 px, bold), in the title's own colour. A
  // screen's own title label is given it too; a title that is a picture or a control is left.
  static QFont standardTitleFont();
  static void applyTitleStyle(QWidget* titleView);

  // What the bar shows now (for tests and for screens that style the bar's parts).
  QLabel* titleLabel() const { return titleLabel_; }
  QPushButton* backButton() const { return backButton_; }
  QPushButton* closeButton() const { return closeButton_; }

  // Shows item (nullptr: nothing) and, where the item has no left item of its own and does not
  // hide it, the back button or the close button when asked.
  void showItem(NavigationItem* item, bool backButton, bool closeButton = false);

 signals:
  void backRequested();
  void closeRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutItems();
  void adopt(QWidget* widget);

  QColor backgroundColor_{247, 247, 247};
  QImage backgroundImage_;
  QLabel* titleLabel_;
  QPushButton* backButton_;
  QPushButton* closeButton_;
  QPointer<NavigationItem> item_;
  bool showBack_ = false;
  bool showClose_ = false;
  QMetaObject::Connection itemConnection_;
};

// A stack of screens with a bar. Push and pop slide (300 ms) unless not animated or the
// animation switch is instant; a push or pop during a slide first finishes the running one.
// Every screen has a way back: a screen above the root gets the bar's back button, the root of a
// presented navigation controller its close button (each unless the screen puts a left item of
// its own there or hides the back button).
class NavigationController : public ViewController {
  Q_OBJECT
 public:
  explicit NavigationController(ViewController* root = nullptr, QWidget* parent = nullptr);
  ~NavigationController() override;

  QList<ViewController*> viewControllers() const { return stack_; }
  ViewController* topViewController() const { return stack_.isEmpty() ? nullptr : stack_.last(); }
  // The top screen, or what the navigation controller presents on top of it.
  ViewController* visibleViewController() const;

  void pushViewController(ViewController* screen, bool animated);
  // Returns the removed screen (deleted on a later turn) or nullptr at the root.
  ViewController* popViewController(bool animated);
  QList<ViewController*> popToRootViewController(bool animated);
  QList<ViewController*> popToViewController(ViewController* screen, bool animated);
  // Replaces the stack; screens not in the new list are deleted on a later turn.
  void setViewControllers(const QList<ViewController*>& screens, bool animated);

  NavigationBar* navigationBar() const { return bar_; }
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);
  // Where the top screen sits: below the bar when the bar shows, else the whole controller.
  QRect contentRect() const;

 protected:
  QList<ViewController*> appearanceChildren() const override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Makes newTop the shown top screen after the stack changed; oldTop slides away.
  void transition(ViewController* oldTop, ViewController* newTop, bool forward, bool animated,
                  const QList<ViewController*>& removed);
  void adopt(ViewController* screen);
  void release(const QList<ViewController*>& screens);
  void finishTransition();
  void updateBar();
  void layoutContent();

  QList<ViewController*> stack_;
  NavigationBar* bar_;
  bool barHidden_ = false;
  QPointer<QVariantAnimation> animation_;
  QPointer<QVariantAnimation> barAnimation_;
  double barShown_ = 1.0;  // 0 hidden .. 1 shown, moves during the bar's slide
};

}  // namespace platform
