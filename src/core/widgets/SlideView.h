#pragma once

#include <QPointer>
#include <QWidget>

namespace platform {
class ViewController;
}

class SlideView;

// The pages of a slide view and what it reports.
class SlideViewDelegate {
 public:
  virtual ~SlideViewDelegate() = default;
  virtual qint64 numberOfControllersInSlideView(SlideView* view) = 0;
  virtual platform::ViewController* slideViewControllerAt(SlideView* view, qint64 index) = 0;
  // A swipe in progress from page from towards page to, percent (0 .. 1) of the way.
  virtual void slideViewSwitchingFromToPercent(SlideView* view, qint64 from, qint64 to,
                                               double percent) {
    Q_UNUSED(view)
    Q_UNUSED(from)
    Q_UNUSED(to)
    Q_UNUSED(percent)
  }
  // Page index became the current page.
  virtual void slideViewDidSwitchTo(SlideView* view, qint64 index) {
    Q_UNUSED(view)
    Q_UNUSED(index)
  }
  // A swipe was given up and page index stays.
  virtual void slideViewSwitchCanceled(SlideView* view, qint64 index) {
    Q_UNUSED(view)
    Q_UNUSED(index)
  }
};

// The paging slide view: shows one page controller at a time, filling the view. Pages change
// through setSelectedIndex and, unless the view is fixed, by dragging sideways: a drag reports its
// progress, and past half the width it switches to the neighbour, otherwise it is given up.
// Page controllers become children of the base view controller; their widgets live in this view.
class SlideView : public QWidget {
  Q_OBJECT
 public:
  explicit SlideView(QWidget* parent = nullptr);
  ~SlideView() override;

  // The delegate is held weakly: a QObject that is a SlideViewDelegate.
  void setDelegate(QObject* delegate) { delegate_ = delegate; }
  QObject* delegate() const { return delegate_; }
  platform::ViewController* baseViewController() const { return base_; }
  void setBaseViewController(platform::ViewController* base) { base_ = base; }
  bool isFixed() const { return fixed_; }
  void setFixed(bool fixed) { fixed_ = fixed; }

  qint64 selectedIndex() const { return selected_; }
  // Shows page index (reporting the switch) unless it is already shown or out of range.
  void setSelectedIndex(qint64 index);
  // The page controller shown now.
  platform::ViewController* currentController() const { return current_; }
  // A screen's appearance children with the shown page added (once): the page is a child
  // screen and hears the screen's appearance.
  QList<platform::ViewController*> withShownPage(QList<platform::ViewController*> list) const {
    if (current_ && !list.contains(current_)) list.append(current_);
    return list;
  }
  // Whether the view still shows controller (as the current page or a neighbour being dragged in).
  bool isShowing(const platform::ViewController* controller) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  SlideViewDelegate* slideDelegate() const;
  qint64 pageCount() const;
  platform::ViewController* controllerAt(qint64 index);
  void place(platform::ViewController* page, int x);
  void showPage(qint64 index, platform::ViewController* page);
  void endDrag(bool commit);

  QPointer<QObject> delegate_;
  QPointer<platform::ViewController> base_;
  bool fixed_ = false;
  qint64 selected_ = -1;
  QPointer<platform::ViewController> current_;
  // A drag in progress.
  bool pressed_ = false;
  int pressX_ = 0;
  qint64 dragTo_ = -1;
  double dragPercent_ = 0;
  QPointer<platform::ViewController> dragPage_;
};
