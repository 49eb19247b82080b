#include "platform/WebView.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTemporaryFile>
#include <QThread>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtDebug>

#include "platform/Scheduler.h"
#include "platform/WebProcesses.h"

namespace platform {

namespace {

// Chromium takes inline pages as data: addresses, which it limits to 2 MB.
constexpr qsizetype kInlinePageLimit = 1536 * 1024;
// How far a press may move and still count as a tap.
constexpr int kTapSlopPx = 10;

// Marks on the engine's surfaces: watched by this program, and drawn as it fits since it last
// changed size.
const char kSurfaceWindow[] = "kavunoSurfaceWindow";
const char kSurfaceDrawn[] = "kavunoSurfaceDrawn";

const char kNoScrollScriptName[] = "kavuno-no-scroll";
const char kNoScrollSource[] = R"JS(
(function () {
  function apply() {
    if (document.getElementById('kavuno-no-scroll')) return;
    var style = document.createElement('style');
    style.id = 'kavuno-no-scroll';
    style.textContent = 'html, body { overflow: hidden !important; }';
    (document.head || document.documentElement).appendChild(style);
  }
  if (document.documentElement) apply();
  else document.addEventListener('DOMContentLoaded', apply);
})();
)JS";

QString escapeForHtmlAttribute(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace

class WebPage : public QWebEnginePage {
 public:
  WebPage(WebView* owner, QObject* parent) : QWebEnginePage(parent), owner_(owner) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    WebView::NavigationKind kind = WebView::NavigationKind::Other;
    switch (type) {
      case NavigationTypeLinkClicked:
        kind = WebView::NavigationKind::LinkTap;
        break;
      case NavigationTypeFormSubmitted:
        kind = WebView::NavigationKind::FormSubmit;
        break;
      case NavigationTypeBackForward:
        kind = WebView::NavigationKind::BackForward;
        break;
      case NavigationTypeReload:
        kind = WebView::NavigationKind::Reload;
        break;
      default:
        break;
    }
    return owner_->offerNavigation(url, kind, isMainFrame);
  }

  // Script dialogs never block: they go to the program's handlers (an alert of its own, a
  // confirmation answered by the program), never to a modal dialog of the engine.
  void javaScriptAlert(const QUrl&, const QString& msg) override {
    if (WebView::scriptAlertHandler()) WebView::scriptAlertHandler()(msg);
  }
  bool javaScriptConfirm(const QUrl&, const QString& msg) override {
    return WebView::scriptConfirmHandler() ? WebView::scriptConfirmHandler()(msg) : false;
  }
  bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
    return false;
  }

  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override {
    if (level == ErrorMessageLevel) {
      qWarning().noquote() << "==> page script error:" << message << source << line;
    }
  }

 private:
  WebView* owner_;
};

namespace {

// Watches the widgets of the program for changes that may lay something over a clear page
// (shown, hidden, moved, resized, restacked) and has the clear pages look again, once per
// turn of the event loop.
class CoverWatch : public QObject {
 public:
  static CoverWatch& shared() {
    static auto* watch = new CoverWatch;
    return *watch;
  }
  void add(WebView* view) {
    views_.removeAll(nullptr);
    if (!views_.contains(view)) views_.append(view);
    if (!installed_ && QCoreApplication::instance()) {
      QCoreApplication::instance()->installEventFilter(this);
      installed_ = true;
    }
    schedule();
  }
  void remove(WebView* view) { views_.removeAll(view); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::ZOrderChange:
      case QEvent::ParentChange:
      case QEvent::ChildRemoved:  // a widget deleted while shown sends no hide
        if (watched->isWidgetType()) schedule();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void schedule() {
    if (pending_ || views_.isEmpty()) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          pending_ = false;
          const QList<QPointer<WebView>> views = views_;
          for (const QPointer<WebView>& v : views)
            if (v) v->updateCovered();
        },
        Qt::QueuedConnection);
  }

  QList<QPointer<WebView>> views_;
  bool installed_ = false;
  bool pending_ = false;
};

// Whether w, stacked above a clear page, hides what lies under it: layers that let taps
// through (effect and fly-screen layers) and empty plain widgets (tap catchers) do not.
bool hides(const QWidget* w) {
  if (!w->isVisible() || w->testAttribute(Qt::WA_TransparentForMouseEvents)) return false;
  const bool plain = w->metaObject() == &QWidget::staticMetaObject;
  if (plain && !w->autoFillBackground() && w->styleSheet().isEmpty() &&
      w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty())
    return false;
  return true;
}

}  // namespace

std::function<void(const QString&)>& WebView::scriptAlertHandler() {
  static std::function<void(const QString&)> handler;
  return handler;
}

std::function<bool(const QString&)>& WebView::scriptConfirmHandler() {
  static std::function<bool(const QString&)> handler;
  return handler;
}

WebView::WebView(QWidget* parent) : QWidget(parent), view_(new QWebEngineView(this)) {
  page_ = new WebPage(this, view_);
  view_->setPage(page_);
  QWebEngineSettings* settings = page_->settings();
  settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
  settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
  // A failed load reports through the fail callback; the engine's own error page is not shown.
  settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  // Pages scroll by wheel and drag like every list of the program, without the desktop's bar.
  settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  connect(page_, &QWebEnginePage::loadingChanged, this, &WebView::onLoadingChanged);
  connect(page_, &QWebEnginePage::renderProcessTerminated, this, [this] {
    rendererGone_ = true;
    restarted_ = true;
    dropSurfaceReady();
    if (didEndRenderer_) didEndRenderer_();
  });
  // The engine's input goes to widgets it makes inside the view, now or later: taps are seen
  // there.
  view_->installEventFilter(this);
  for (QWidget* child : view_->findChildren<QWidget*>()) child->installEventFilter(this);
}

bool WebView::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded:
      if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
        child->installEventFilter(this);
      // A new surface of the engine comes as a child, complete only after this event: it may
      // show before a check could look at it, so the page counts as not drawn from now on.
      dropSurfaceReady();
      scheduleSurfaceCheck();
      break;
    case QEvent::Resize:
    case QEvent::Show:
      if (auto* surface = qobject_cast<QQuickWidget*>(watched)) {
        // A surface drawn at another size has to draw again; one that shows without having
        // drawn as it fits may show white or small: not drawn from now on.
        if (event->type() == QEvent::Resize) surface->setProperty(kSurfaceDrawn, false);
        if (!surface->property(kSurfaceDrawn).toBool() || !surfaceFits(surface)) dropSurfaceReady();
      }
      scheduleSurfaceCheck();
      break;
    case QEvent::Hide:
    case QEvent::ChildRemoved:
      scheduleSurfaceCheck();
      break;
    case QEvent::MouseButtonPress: {
      auto* press = static_cast<QMouseEvent*>(event);
      pressed_ = press->button() == Qt::LeftButton;
      pressedAt_ = press->globalPosition().toPoint();
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* release = static_cast<QMouseEvent*>(event);
      const bool tap = pressed_ && release->button() == Qt::LeftButton &&
                       (release->globalPosition().toPoint() - pressedAt_).manhattanLength() <=
                           kTapSlopPx;
      pressed_ = false;
      if (tap && didTap_) {
        QPointer<WebView> self = this;
        platform::Scheduler::current().nextTurn(this, [self] {
          if (self && self->didTap_) self->didTap_();
        });
      }
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

WebView::~WebView() {
  CoverWatch::shared().remove(this);
  // The page goes with the view; its pending results have no one to go to.
  pending_.clear();
}

void WebView::loadHTMLString(const QString& html, const QString& baseFolder) {
  QString folder = QDir(baseFolder).absolutePath();
  if (!folder.endsWith('/')) folder += '/';
  baseUrl_ = QUrl::fromLocalFile(folder);
  ready_ = false;
  refused_.clear();
  largePage_.reset();
  const QByteArray utf8 = html.toUtf8();
  if (utf8.size() <= kInlinePageLimit) {
    page_->setHtml(html, baseUrl_);
    return;
  }
  // Too large to go inline: a temporary file whose <base> points at the base folder.
  largePage_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/kavuno-page-XXXXXX.html");
  if (!largePage_->open()) {
    const QString error = "cannot write the page: " + largePage_->errorString();
    largePage_.reset();
    if (didFail_) didFail_(error);
    return;
  }
  largePage_->write("<!DOCTYPE html><meta charset=\"utf-8\"><base href=\"");
  largePage_->write(escapeForHtmlAttribute(baseUrl_.toString(QUrl::FullyEncoded)).toUtf8());
  largePage_->write("\">");
  largePage_->write(utf8);
  largePage_->close();
  const QUrl file = QUrl::fromLocalFile(largePage_->fileName());
  requested_ = {file};
  keepLocalPagesRenderer();
  page_->load(file);
}

void WebView::loadURL(const QUrl& url) {
  baseUrl_ = QUrl();
  ready_ = false;
  refused_.clear();
  requested_ = {url};
  if (url.isLocalFile()) keepLocalPagesRenderer();
  page_->load(url);
}

void WebView::stopLoading() { page_->triggerAction(QWebEnginePage::Stop); }

QUrl WebView::url() const {
  const QUrl shown = page_->url();
  // Our own inline or large page stands for its base address.
  if (baseUrl_.isValid()) {
    if (shown.isEmpty() || shown.scheme() == QLatin1String("data") || shown == baseUrl_) {
      return baseUrl_;
    }
    if (largePage_ && shown == QUrl::fromLocalFile(largePage_->fileName())) return baseUrl_;
  }
  return shown;
}

bool WebView::offerNavigation(const QUrl& url, NavigationKind kind, bool isMainFrame) {
  // Our own inline page arrives as a data: address; the hook sees its base address instead.
  const QUrl shown = url.scheme() == QLatin1String("data") && baseUrl_.isValid() ? baseUrl_ : url;
  const bool explicitLoad = requested_.removeOne(url);
  bool allowed = !veto_ || veto_(shown, kind);
  // A page that follows a link to a local file that is not there keeps showing, as it did on
  // the phone (the chat panes' link words are such addresses).
  if (allowed && isMainFrame && !explicitLoad && url.isLocalFile() &&
      !QFileInfo::exists(url.toLocalFile())) {
    allowed = false;
  }
  if (!allowed && isMainFrame) refused_.append(url);
  return allowed;
}

void WebView::onLoadingChanged(const QWebEngineLoadingInfo& info) {
  if (refused_.contains(info.url())) {
    // The page shown stays: no start, no failure, scripts keep running.
    if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus) refused_.removeOne(info.url());
    return;
  }
  switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
      loading_ = true;
      ready_ = false;
      rendererGone_ = false;
      checkSurface();
      if (didStart_) didStart_();
      break;
    case QWebEngineLoadingInfo::LoadSucceededStatus: {
      loading_ = false;
      ready_ = true;
      if (std::exchange(restarted_, false) || transparent_) {
        // The surface of a renderer started again, and of a clear page's new document, is
        // opaque white whatever the page's background was: the engine takes the background
        // again only when it changes.
        const QColor background = page_->backgroundColor();
        page_->setBackgroundColor(background == Qt::white ? Qt::black : Qt::white);
        page_->setBackgroundColor(background);
      }
      // Scripts that waited run first, in their order, then the owner hears of the finish.
      const QList<PendingScript> waiting = std::exchange(pending_, {});
      for (const PendingScript& p : waiting) run(p.script, p.result);
      if (didFinish_) didFinish_();
      scheduleSurfaceCheck();
      break;
    }
    case QWebEngineLoadingInfo::LoadStoppedStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus: {
      loading_ = false;
      const QList<PendingScript> dropped = std::exchange(pending_, {});
      for (const PendingScript& p : dropped) {
        if (p.result) p.result(QVariant());
      }
      QString error = info.errorString();
      if (error.isEmpty()) {
        error = info.status() == QWebEngineLoadingInfo::LoadStoppedStatus
                    ? QStringLiteral("stopped")
                    : QStringLiteral("load failed (%1)").arg(info.errorCode());
      }
      if (didFail_) didFail_(error);
      break;
    }
  }
}

void WebView::evaluateScript(const QString& script, ScriptResult result) {
  if (!ready_ || !pending_.isEmpty()) {
    pending_.append({script, std::move(result)});
    return;
  }
  run(script, result);
}

void WebView::run(const QString& script, const ScriptResult& result) {
  QPointer<WebView> self = this;
  page_->runJavaScript(script, QWebEngineScript::MainWorld, [self, result](const QVariant& v) {
    if (self && result) result(v);
  });
}

void WebView::setTransparentBackground(bool transparent) {
  transparent_ = transparent;
  page_->setBackgroundColor(transparent ? Qt::transparent : Qt::white);
  scheduleSurfaceCheck();
  setAttribute(Qt::WA_TranslucentBackground, transparent);
  view_->setAttribute(Qt::WA_TranslucentBackground, transparent);
  if (transparent) {
    CoverWatch::shared().add(this);
  } else {
    CoverWatch::shared().remove(this);
    updateCovered();
  }
}

void WebView::setBackgroundColor(const QColor& color) {
  setTransparentBackground(false);
  QColor opaque = color;
  opaque.setAlpha(255);
  page_->setBackgroundColor(opaque);
}

void WebView::updateCovered() {
  bool covered = false;
  if (transparent_ && isVisible()) {
    const QRect mine(mapToGlobal(QPoint(0, 0)), size());
    const qint64 area = qint64(mine.width()) * mine.height();
    // Every widget stacked above this view or above one of its ancestors, up to the window.
    for (const QWidget* w = this; w && !w->isWindow() && !covered; w = w->parentWidget()) {
      const QObjectList& siblings = w->parentWidget()->children();
      for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i) {
        auto* above = qobject_cast<QWidget*>(siblings[i]);
        if (!above || above->isWindow() || !hides(above)) continue;
        const QRect over =
            QRect(above->mapToGlobal(QPoint(0, 0)), above->size()).intersected(mine);
        // Most of the page under it: a bar along an edge leaves the page showing.
        if (area > 0 && 2 * qint64(over.width()) * over.height() > area) {
          covered = true;
          break;
        }
      }
    }
  }
  if (covered == covered_) return;
  covered_ = covered;
  view_->setVisible(!covered);
}

bool WebView::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::ParentChange:
      // In another window the surfaces draw again before they count as drawn.
      for (QQuickWidget* surface : view_->findChildren<QQuickWidget*>())
        surface->setProperty(kSurfaceDrawn, false);
      dropSurfaceReady();
      scheduleSurfaceCheck();
      break;
    case QEvent::Show:
      // A surface shows what it last drew, maybe while hidden (the engine's opaque white before
      // the page had its background): a clear page draws afresh before it is first composed.
      if (transparent_)
        for (QQuickWidget* surface : view_->findChildren<QQuickWidget*>())
          if (surface->isVisibleTo(view_)) surface->grabFramebuffer();
      scheduleSurfaceCheck();
      break;
    case QEvent::Hide:
      scheduleSurfaceCheck();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

bool WebView::surfaceFits(const QQuickWidget* surface) const {
  if (surface->size() != view_->size()) return false;
  return !transparent_ || surface->quickWindow()->color().alpha() == 0;
}

void WebView::watchSurface(QQuickWidget* surface) {
  QQuickWindow* window = surface->quickWindow();
  if (!window || surface->property(kSurfaceWindow).value<QObject*>() == window) return;
  surface->setProperty(kSurfaceWindow, QVariant::fromValue<QObject*>(window));
  surface->setProperty(kSurfaceDrawn, false);
  if (transparent_) {
    const QColor background = page_->backgroundColor();
    page_->setBackgroundColor(Qt::white);
    page_->setBackgroundColor(background);
  }
  // The surface draws on this thread; what it drew is judged by its size and colour then.
  QPointer<QQuickWidget> guard(surface);
  connect(
      window, &QQuickWindow::afterRendering, this,
      [this, guard] {
        if (!guard) return;
        if (QThread::currentThread() == thread() && surfaceFits(guard))
          guard->setProperty(kSurfaceDrawn, true);
        scheduleSurfaceCheck();
      },
      Qt::DirectConnection);
}

void WebView::dropSurfaceReady() {
  if (!surfaceReady_) return;
  surfaceReady_ = false;
  emit surfaceReadyChanged(false);
}

void WebView::scheduleSurfaceCheck() {
  if (surfaceCheckPending_) return;
  surfaceCheckPending_ = true;
  QMetaObject::invokeMethod(this, &WebView::checkSurface, Qt::QueuedConnection);
}

void WebView::checkSurface() {
  surfaceCheckPending_ = false;
  // The surface in use is the one the engine shows; those of documents and renderers gone stay
  // hidden until deleted.
  QQuickWidget* shown = nullptr;
  const QList<QQuickWidget*> surfaces = view_->findChildren<QQuickWidget*>();
  for (QQuickWidget* surface : surfaces) {
    watchSurface(surface);
    if (surface->isVisibleTo(view_)) shown = surface;
  }
  surface_ = shown;
  bool drawn = true;
  // An engine that draws otherwise than on such surfaces shows its pages as they load.
  if (!surfaces.isEmpty())
    drawn = shown && shown->property(kSurfaceDrawn).toBool() && surfaceFits(shown);
  const bool ready = ready_ && !rendererGone_ && isVisible() && drawn;
  if (ready == surfaceReady_) return;
  surfaceReady_ = ready;
  emit surfaceReadyChanged(ready);
}

void WebView::setScrollEnabled(bool enabled) {
  if (enabled == scrollEnabled_) return;
  scrollEnabled_ = enabled;
  applyScrolling();
}

void WebView::applyScrolling() {
  QWebEngineScriptCollection& scripts = page_->scripts();
  const QList<QWebEngineScript> existing = scripts.find(QString::fromLatin1(kNoScrollScriptName));
  for (const QWebEngineScript& s : existing) scripts.remove(s);
  if (!scrollEnabled_) {
    // Pages loaded later get the rule as soon as their document exists.
    QWebEngineScript script;
    script.setName(QString::fromLatin1(kNoScrollScriptName));
    script.setSourceCode(QString::fromLatin1(kNoScrollSource));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    scripts.insert(script);
    page_->runJavaScript(QString::fromLatin1(kNoScrollSource), QWebEngineScript::ApplicationWorld);
  } else {
    page_->runJavaScript(QStringLiteral("(function(){var s=document.getElementById('kavuno-no-"
                                        "scroll'); if (s) s.remove();})();"),
                         QWebEngineScript::ApplicationWorld);
  }
}

}  // namespace platform
