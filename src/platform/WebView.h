#pragma once

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class QQuickWidget;
class QTemporaryFile;
class QWebEngineView;
class QWebEngineLoadingInfo;

namespace platform {

class WebPage;

// A web view for the program's pages (chat panes, gift pages, in-app pages).
//
// Scripts given to evaluateScript run in the page's own script world, in the order they were
// given. A script given while a page is loading (or before any page was loaded) waits for the
// page to finish and then runs before the did-finish callback; if the load fails, waiting
// scripts are dropped and their result callbacks get an invalid QVariant.
//
// Every navigation (the view's own loads, link taps, script navigations, frames) is first
// offered to the veto hook with its address and kind; a hook that answers false refuses it and
// the current page stays, without start or fail callbacks. The engine reports navigations
// started by page scripts as link taps too. Addresses of schemes the engine does not know
// never leave the program (they are not handed to the desktop), and a link to a local file
// that does not exist is refused after the hook has seen it, so the page stays.
//
// Text from users or servers enters pages only through htmlEscape and jsStringLiteral
// (platform/Escape.h).
class WebView : public QWidget {
  Q_OBJECT
 public:
  // What every page's script alert and confirm do (set once by the program); without a handler
  // an alert is ignored and a confirmation answered no. Pages never get a blocking dialog.
  static std::function<void(const QString&)>& scriptAlertHandler();
  static std::function<bool(const QString&)>& scriptConfirmHandler();

  enum class NavigationKind { LinkTap, FormSubmit, BackForward, Reload, Other };
  // Answers whether the navigation may proceed.
  using NavigationVeto = std::function<bool(const QUrl& url, NavigationKind kind)>;
  using ScriptResult = std::function<void(const QVariant& result)>;

  explicit WebView(QWidget* parent = nullptr);
  ~WebView() override;

  // Loads html with baseFolder (a local folder) as its base address, so that relative names
  // in the page resolve to files there. The engine starts a renderer for each such page; a page
  // that is a file of the program loads with loadURL instead and shares the renderer of the
  // program's own pages (platform/WebProcesses.h).
  void loadHTMLString(const QString& html, const QString& baseFolder);
  void loadURL(const QUrl& url);
  void stopLoading();

  void evaluateScript(const QString& script, ScriptResult result = {});

  void setDidStartLoad(std::function<void()> callback) { didStart_ = std::move(callback); }
  void setDidFinishLoad(std::function<void()> callback) { didFinish_ = std::move(callback); }
  void setDidFailLoad(std::function<void(const QString& error)> callback) {
    didFail_ = std::move(callback);
  }
  void setNavigationVeto(NavigationVeto veto) { veto_ = std::move(veto); }
  // The page's renderer process ended (crashed or killed): the page is gone until it is loaded
  // again.
  void setDidEndRenderer(std::function<void()> callback) { didEndRenderer_ = std::move(callback); }
  // A one-tap recogniser on the page: a press and release of the left button that stay close
  // together call callback (on the next turn, after the page has had the click).
  void setDidTap(std::function<void()> callback) { didTap_ = std::move(callback); }

  // Clear: the widgets behind the view show where the page paints no background. The engine
  // can show them only by drawing a clear page above every widget of the window; so that a
  // dialog, bar or panel laid over the view still hides it, a clear page is hidden while a
  // widget stacked above it covers most of it (isCovered). Where the page sits on a plain
  // colour, setBackgroundColor keeps the view in its place among the widgets instead.
  void setTransparentBackground(bool transparent);
  // An opaque page background: the view stacks among the widgets like any other.
  void setBackgroundColor(const QColor& color);
  bool isTransparentBackground() const { return transparent_; }
  // A clear page under a widget that covers most of it (the page is hidden meanwhile).
  bool isCovered() const { return covered_; }
  // Looks again whether a clear page is covered (done by itself whenever widgets of the
  // window show, hide, move or change their stacking).
  void updateCovered();
  // Off: the user cannot scroll the page (scripts still can).
  void setScrollEnabled(bool enabled);
  bool isScrollEnabled() const { return scrollEnabled_; }

  // Whether the page shows as drawn: it has loaded, and the surface the engine draws it on has
  // drawn at the view's size, clear when the view is clear. The engine makes a new surface for
  // each renderer and each document it commits; a new one starts opaque white at a default size
  // (100 x 30) until the engine has set it up, so a layer meant to be seen through is shown over
  // other widgets only once this holds. A hidden view never holds it (the engine draws nothing
  // for it). surfaceReadyChanged tells of every change.
  bool isSurfaceReady() const { return surfaceReady_; }

  bool isLoading() const { return loading_; }
  // The address of the page shown (the base address for loadHTMLString).
  QUrl url() const;
  QWebEngineView* engineView() const { return view_; }

 signals:
  void surfaceReadyChanged(bool ready);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  friend class WebPage;
  struct PendingScript {
    QString script;
    ScriptResult result;
  };

  bool offerNavigation(const QUrl& url, NavigationKind kind, bool isMainFrame);
  void onLoadingChanged(const QWebEngineLoadingInfo& info);
  void run(const QString& script, const ScriptResult& result);
  void applyScrolling();
  void watchSurface(QQuickWidget* surface);
  void scheduleSurfaceCheck();
  void dropSurfaceReady();
  void checkSurface();
  bool surfaceFits(const QQuickWidget* surface) const;

  QWebEngineView* view_;
  WebPage* page_;
  std::function<void()> didStart_;
  std::function<void()> didFinish_;
  std::function<void(const QString&)> didFail_;
  std::function<void()> didTap_;
  std::function<void()> didEndRenderer_;
  QPoint pressedAt_;
  bool pressed_ = false;
  bool transparent_ = false;
  bool covered_ = false;
  NavigationVeto veto_;
  QList<PendingScript> pending_;
  bool loading_ = false;
  bool ready_ = false;  // a page has finished loading and no other load runs
  bool scrollEnabled_ = true;
  bool rendererGone_ = false;
  bool restarted_ = false;  // the renderer ended since the last page loaded
  // The engine's surface shown now, whether it has drawn as it fits since it became so, and
  // what the view last said of it.
  QPointer<QQuickWidget> surface_;
  bool surfaceDrawn_ = false;
  bool surfaceReady_ = false;
  bool surfaceCheckPending_ = false;
  QUrl baseUrl_;
  // Main-frame addresses refused by the veto: the engine still reports a start and an abort
  // for them, which are not loads of ours.
  QList<QUrl> refused_;
  QList<QUrl> requested_;  // addresses the program itself asked to load
  std::unique_ptr<QTemporaryFile> largePage_;
};

}  // namespace platform
