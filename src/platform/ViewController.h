#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QVariantAnimation;

namespace platform {

class NavigationController;

// What a screen shows in the navigation bar while it is the top of a navigation controller.
// The item owns the widgets handed to it (the bar only borrows them) and deletes a replaced one
// on a later turn, so a button may replace itself from its own click handler.
class NavigationItem : public QObject {
  Q_OBJECT
 public:
  explicit NavigationItem(QObject* parent = nullptr);
  ~NavigationItem() override;

  QString title() const { return title_; }
  void setTitle(const QString& title);
  // A widget shown in place of the title text (centred).
  QWidget* titleView() const { return titleView_; }
  void setTitleView(QWidget* view);
  QWidget* leftItem() const { return leftItem_; }
  void setLeftItem(QWidget* item);
  QWidget* rightItem() const { return rightItem_; }
  void setRightItem(QWidget* item);
  // Without a left item, a screen below the top of the stack gets a back button unless hidden.
  bool hidesBackButton() const { return hidesBackButton_; }
  void setHidesBackButton(bool hides);
  // A fixed space before the side's item, between it and the bar's edge margin: a negative
  // width pulls the item towards the edge (never past it), a positive one pushes it inwards.
  // Nothing set: the item sits at the bar's edge margin.
  std::optional<int> leftFixedSpace() const { return leftFixedSpace_; }
  void setLeftFixedSpace(std::optional<int> width);
  std::optional<int> rightFixedSpace() const { return rightFixedSpace_; }
  void setRightFixedSpace(std::optional<int> width);

  // A process-wide rule asked, whenever any item's left or right item is set, for that side's
  // fixed space (the answer replaces the side's space; no rule leaves it as it is).
  using FixedSpaceRule = std::function<std::optional<int>(bool leftSide)>;
  static void setFixedSpaceRule(FixedSpaceRule rule);

 signals:
  void changed();

 private:
  void replace(QPointer<QWidget>& slot, QWidget* item);

  QString title_;
  QPointer<QWidget> titleView_;
  QPointer<QWidget> leftItem_;
  QPointer<QWidget> rightItem_;
  bool hidesBackButton_ = false;
  std::optional<int> leftFixedSpace_;
  std::optional<int> rightFixedSpace_;
};

// A screen: a widget with the life cycle screens rely on.
//
// Loading: loadView() then viewDidLoad() run once, lazily, the first time the screen is about
// to be displayed (shown, pushed or presented while its container is on screen, or view()
// asked for). Subclasses build their widgets there or in their constructor.
//
// Appearance, in this order for every transition (push, pop, present, dismiss, drawer moves,
// root replacement): the disappearing screen's viewWillDisappear, the appearing screen's
// viewWillAppear, (the animation), the disappearing screen's viewDidDisappear, the appearing
// screen's viewDidAppear. Containers pass each call on to the screens they show (a navigation
// controller to its top screen, a drawer to its centre and, while open, its left drawer), parent
// first. A screen is told only once: willAppear twice in a row is never sent.
//
// Ownership: containers own the screens they hold. A screen popped from a navigation
// controller, a dismissed screen and a replaced window root are deleted on a later turn of the
// event loop; keep QPointer to screens you do not own.
class ViewController : public QWidget {
  Q_OBJECT
 public:
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

  explicit ViewController(QWidget* parent = nullptr);
  ~ViewController() override;

  // The screen's view (the widget itself), loaded first if it was not.
  QWidget* view();
  void loadViewIfNeeded();
  bool isViewLoaded() const { return viewLoaded_; }
  // Loads this screen and the screens it would show (a container's visible children), so that
  // all of them have loaded before a transition tells anyone it starts.
  void loadViewsForDisplay();

  // The title also becomes the navigation item's title.
  QString title() const { return title_; }
  void setTitle(const QString& title);
  NavigationItem* navigationItem() { return &navigationItem_; }

  // The container holding this screen, and the nearest navigation controller above it.
  ViewController* parentViewController() const { return parentVC_; }
  NavigationController* navigationController() const;

  // Modal presentation over the whole window of this screen's outermost container. The
  // presented screen is owned by the presentation and deleted once dismissed. A screen that
  // already presents one refuses a second (logged; the completion does not run).
  void presentViewController(ViewController* screen, bool animated,
                             std::function<void()> completion = {});
  // Dismisses what this screen (or its outermost container) presents, with everything that
  // screen presents in turn; on a presented screen that presents nothing, dismisses itself.
  // The completion runs after viewDidAppear of the screen uncovered, also when there was
  // nothing to dismiss.
  void dismissViewController(bool animated, std::function<void()> completion = {});
  ViewController* presentedViewController() const;
  ViewController* presentingViewController() const;

  Appearance appearance() const { return appearance_; }
  bool isOnScreen() const {
    return appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing;
  }

  // For containers: start and finish an appearance change of this screen and of the screens
  // it shows. Calls that would repeat the current direction are ignored.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();

  // For containers: make this screen a child of container (or of nothing).
  void setParentViewController(ViewController* container);

  // A child screen shown inside this one (a pane): its widget becomes a child of this screen
  // (unless it already sits inside it) and it appears and disappears with this screen while
  // it is not hidden. Added while this screen is on screen, it appears at once.
  void addChildViewController(ViewController* child);
  // Leaves the parent added through addChildViewController: disappears if it was on screen and
  // is hidden; the widget stays where it is, for the caller to delete or reuse.
  void removeFromParentViewController();
  QList<ViewController*> childViewControllers() const;

 protected:
  virtual void loadView() {}
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
  virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
  virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
  virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }

  // The screens this one shows now and passes appearance calls on to: by default the child
  // screens that are not hidden.
  virtual QList<ViewController*> appearanceChildren() const;

  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ViewController* outermost();
  const ViewController* outermost() const;
  void finishPresentationAnimation();

  QString title_;
  NavigationItem navigationItem_;
  bool viewLoaded_ = false;
  bool loading_ = false;
  Appearance appearance_ = Appearance::Disappeared;
  bool transitionAnimated_ = false;
  QPointer<ViewController> parentVC_;
  QList<QPointer<ViewController>> children_;
  QPointer<ViewController> presented_;
  QPointer<ViewController> presenting_;
  QPointer<QVariantAnimation> presentationAnimation_;
};

}  // namespace platform
