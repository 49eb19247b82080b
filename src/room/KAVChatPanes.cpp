#include "room/KAVChatPanes.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QVBoxLayout>

#include "core/model/GlobalData.h"
#include "platform/Escape.h"
#include "platform/ImageLoader.h"
#include "platform/Value.h"
#include "platform/WebView.h"
#include "room/KAVSeedHelper.h"
#include "room/RoomConfig.h"
#include "room/RoomValues.h"

namespace {

QString readResource(const QString& name) {
  QFile f(platform::resourceDir() + "/" + name);
  if (!f.open(QIODevice::ReadOnly)) {
    qWarning().noquote() << "chat pane resource missing:" << name;
    return QString();
  }
  return QString::fromUtf8(f.readAll());
}

bool loggedIn() { return Value::longLongValue(GlobalData::sharedInstance()->userId()) >= 1; }

}  // namespace

KAVChatPaneBase::KAVChatPaneBase(Kind kind, QWidget* parent)
    : KAVHttpViewController(parent), kind_(kind) {}

KAVChatPaneBase::~KAVChatPaneBase() {
  if (flushTimer_) platform::Scheduler::current().cancel(flushTimer_);
}

void KAVChatPaneBase::viewDidLoad() {
  // The panes sit on the room's dark background.
  setAutoFillBackground(true);
  QPalette dark = palette();
  dark.setColor(QPalette::Window, QColor(0x1f, 0x1b, 0x2e));
  setPalette(dark);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  webView_ = new platform::WebView(this);
  // Opaque in the room's colour: the pane then stays under the bars and dialogs laid over it.
  webView_->setBackgroundColor(QColor(0x1f, 0x1b, 0x2e));
  layout->addWidget(webView_);
  webView_->setNavigationVeto([this](const QUrl& url, platform::WebView::NavigationKind kind) {
    // The program's own load of the page passes; every link (page scripts' navigations
    // included) is acted on and refused, so the page is never replaced.
    using K = platform::WebView::NavigationKind;
    if (kind != K::LinkTap && kind != K::FormSubmit) return true;
    handleLink(url);
    return false;
  });
  webView_->setDidFinishLoad([this] {
    if (isReady_) return;
    webView_->evaluateScript(readResource("jquery.min.js"));
    isReady_ = true;
    pageDidBecomeReady();
    sendEarlyLines();
    if (onReady_) onReady_();
  });
  loadPage();
}

void KAVChatPaneBase::loadPage() {
  isReady_ = false;
  // As a file, not as text: the program's own pages then share one renderer.
  const QString page = platform::resourceDir() + "/ChatSeeds.html";
  if (!QFileInfo::exists(page))
    qWarning().noquote() << "chat pane resource missing: ChatSeeds.html";
  webView_->loadURL(QUrl::fromLocalFile(page));
}

void KAVChatPaneBase::appendSeed(const QString& html) {
  if (isReady_) {
    sendNow(html);
    return;
  }
  early_.append(html);
  // The page would have scrolled it away by now.
  if (early_.size() > kMaxLines) dropOldest(early_);
}

void KAVChatPaneBase::dropOldest(QStringList& lines) {
  lines.removeFirst();
  if (linesDropped_++ % 1000 == 0)
    qInfo().noquote() << "chat pane: more lines waiting than the page keeps, dropped the oldest ("
                      << linesDropped_ << "so far)";
}

void KAVChatPaneBase::sendEarlyLines() {
  for (const QString& line : std::as_const(early_)) sendNow(line);
  early_.clear();
}

void KAVChatPaneBase::sendNow(const QString& html) {
  queued_.append(html);
  // More lines at once than the page keeps: the page would drop the oldest at once.
  if (queued_.size() > kMaxLines) dropOldest(queued_);
  if (!flushTimer_)
    flushTimer_ = platform::Scheduler::current().nextTurn(this, [this] {
      flushTimer_ = 0;
      flush();
    });
}

void KAVChatPaneBase::flushNow() {
  if (flushTimer_) platform::Scheduler::current().cancel(flushTimer_);
  flushTimer_ = 0;
  flush();
}

void KAVChatPaneBase::flush() {
  if (queued_.isEmpty()) return;
  // The page runs scripts more slowly than a flood brings lines: a few scripts wait in the
  // engine at most, the lines meanwhile wait here (bounded like the page's list).
  if (scriptsInFlight_ >= kMaxScriptsInFlight) return;
  QString script;
  qsizetype size = 0;
  for (const QString& line : queued_) size += line.size() + 16;
  script.reserve(size);
  for (const QString& line : queued_) {
    script += QLatin1String("appendSeed('");
    script += platform::jsStringLiteral(line);
    script += QLatin1String("');");
  }
  linesSent_ += queued_.size();
  queued_.clear();
  ++scriptsInFlight_;
  QPointer<KAVChatPaneBase> self(this);
  webView_->evaluateScript(script, [self](const QVariant&) {
    if (!self) return;
    --self->scriptsInFlight_;
    if (!self->queued_.isEmpty() && !self->flushTimer_)
      self->flushTimer_ = platform::Scheduler::current().nextTurn(self, [pane = self.data()] {
        pane->flushTimer_ = 0;
        pane->flush();
      });
  });
}

void KAVChatPaneBase::clearSeed() {
  if (!isReady_) return;
  queued_.clear();
  webView_->evaluateScript(QStringLiteral("clear()"));
}

void KAVChatPaneBase::handleLink(const QUrl& url) {
  // The last path component, escapes replaced: "word:rest". A person's fields in rest are
  // escaped once more by the page and decoded only after the split, so that no character of
  // a name reads as a separator.
  const QString encodedPath = url.path(QUrl::FullyEncoded);
  QString last = encodedPath.mid(encodedPath.lastIndexOf('/') + 1);
  const QString component = QUrl::fromPercentEncoding(last.toUtf8());
  const QStringList parts = component.split(':');
  if (parts.size() != 2 || !delegate_) return;
  const QString& word = parts[0];
  if (word == QLatin1String("kavuno_seed")) {
    const QStringList nameAndUid = parts[1].split('|');
    if (nameAndUid.size() != 2) return;
    QString name = QUrl::fromPercentEncoding(nameAndUid[0].toUtf8());
    // The isolate the line put around the name is the line's, not the name's.
    if (name.size() >= 2 && name.front() == QChar(0x2068) && name.back() == QChar(0x2069))
      name = name.mid(1, name.size() - 2);
    const qint64 uid = Value::longLongValue(QUrl::fromPercentEncoding(nameAndUid[1].toUtf8()));
    const qint64 me = Value::longLongValue(GlobalData::sharedInstance()->userId());
    if (uid >= 1 && uid != me) delegate_->showPopView(name, uid);
  } else if (word == QLatin1String("kavuno_charge")) {
    delegate_->onClickCharge();
  } else if (word == QLatin1String("kavuno_login")) {
    if (!loggedIn()) delegate_->toLogin();
  } else if (word == QLatin1String("onEnterHouse") && kind_ == Kind::Private) {
    delegate_->openStoreHourse();
  } else if (word == QLatin1String("onEnterRecharge") && kind_ == Kind::Private) {
    delegate_->doFirstCharge();
  }
}

KAVPublicChatViewController::KAVPublicChatViewController(QWidget* parent)
    : KAVChatPaneBase(Kind::Public, parent) {
  setObjectName("KAVPublicChatViewController");
}

void KAVPublicChatViewController::appendWelcomeSeed() {
  using H = KAVSeedHelper;
  const auto U = [](const char* s) { return QString::fromUtf8(s); };
  platform::Html first = H::promotionText(U("【系统消息】"));
  if (loggedIn())
    first += H::promotionText(U("正在不要命地加载视频~")) + H::chargeText(U("点击充值"));
  else
    first += H::promotionText(U("欢迎进入房间，请")) + H::loginText(U(" 登录 ")) +
             H::promotionText(U(",与主播进行交流！"));
  appendSeed(first.markup());
  appendSeed((H::promotionText(U("【系统消息】")) + H::promotionText(U("网页版地址：")) +
              RoomConfig::webSiteAddress())
                 .markup());
}

void KAVPublicChatViewController::pageDidBecomeReady() {
  if (showsWelcome_) appendWelcomeSeed();
  sendEarlyLines();
}

KAVPrivateChatViewController::KAVPrivateChatViewController(QWidget* parent)
    : KAVChatPaneBase(Kind::Private, parent) {
  setObjectName("KAVPrivateChatViewController");
}

void KAVPrivateChatViewController::pageDidBecomeReady() {
  sendEarlyLines();
  flushNow();
  if (showsGiftInfo_) webView()->evaluateScript(QStringLiteral("initGiftInfo()"));
}

void KAVPrivateChatViewController::toggleUserWelcome(int show) {
  if (!webView()) return;
  webView()->evaluateScript(QStringLiteral("toggleUserWelcome(%1)").arg(show));
}
