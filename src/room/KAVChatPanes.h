#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

#include "core/screens/KAVHttpViewController.h"
#include "platform/Scheduler.h"

namespace platform {
class WebView;
}

// What a pane's links ask of the room screen. The horn pane has none.
class ChatPaneDelegate {
 public:
  virtual ~ChatPaneDelegate() = default;
  virtual void showPopView(const QString& name, qint64 uid) = 0;
  virtual void onClickCharge() {}
  virtual void toLogin() {}
  virtual void openStoreHourse() {}
  virtual void doFirstCharge() {}
};

// A chat pane: the page "ChatSeeds.html" of the resources in a web view, lines appended by the
// page's appendSeed. Lines given within one turn of the run loop reach the page in one script,
// each still through appendSeed and as a JavaScript string literal. Lines given before the page
// is ready wait, in order, and follow the page's own first lines. While the page is still
// running earlier scripts, lines wait too. No more wait than the page keeps (the oldest go
// first, logged). Links of the page are acted on and refused, so the page
// is never replaced.
class KAVChatPaneBase : public KAVHttpViewController {
  Q_OBJECT
 public:
  enum class Kind { Public, Private };
  KAVChatPaneBase(Kind kind, QWidget* parent = nullptr);
  ~KAVChatPaneBase() override;

  // The most lines the page keeps, and so the most that wait for it.
  static constexpr int kMaxLines = 300;
  // Scripts of lines handed to the page and not yet run there.
  static constexpr int kMaxScriptsInFlight = 4;

  // Adds a line; it waits while the page is not ready.
  void appendSeed(const QString& html);
  // Empties the pane (nothing before the page is ready).
  void clearSeed();

  void setPaneDelegate(ChatPaneDelegate* delegate) { delegate_ = delegate; }
  bool isReady() const { return isReady_; }
  platform::WebView* webView() const { return webView_; }
  // Lines handed to the page so far (each exactly once).
  qint64 linesSent() const { return linesSent_; }
  // Lines that waited for the page and were dropped for newer ones.
  qint64 linesDropped() const { return linesDropped_; }
  // Called (once) when the page has become ready.
  void setOnReady(std::function<void()> fn) { onReady_ = std::move(fn); }

  // The link words of an address the page navigates to; public for the tests.
  void handleLink(const QUrl& url);

 protected:
  void viewDidLoad() override;
  void holdOrAppend(const QString& html) { appendSeed(html); }
  // The page's own first lines (the welcome, ...); lines given earlier follow them.
  virtual void pageDidBecomeReady() = 0;
  void sendNow(const QString& html);
  // Queues the lines given before the page was ready, in order.
  void sendEarlyLines();
  // Hands the queued lines to the page at once.
  void flushNow();

  Kind kind_;

 private:
  void flush();
  void loadPage();
  void dropOldest(QStringList& lines);

  platform::WebView* webView_ = nullptr;
  ChatPaneDelegate* delegate_ = nullptr;
  bool isReady_ = false;
  QStringList queued_;
  QStringList early_;  // lines given before the page was ready
  platform::TimerId flushTimer_ = 0;
  qint64 linesSent_ = 0;
  qint64 linesDropped_ = 0;
  int scriptsInFlight_ = 0;
  std::function<void()> onReady_;
};

// The public pane: welcome lines, then the viewer's own enter line.
class KAVPublicChatViewController : public KAVChatPaneBase {
  Q_OBJECT
 public:
  explicit KAVPublicChatViewController(QWidget* parent = nullptr);
  void appendSelfEnterSeed(const QString& html) { holdOrAppend(html); }
  void appendWelcomeSeed();
  // Whether the page starts with the room's welcome lines (the fruit room's does not).
  void setShowsWelcome(bool on) { showsWelcome_ = on; }

 protected:
  void pageDidBecomeReady() override;

 private:
  bool showsWelcome_ = true;
};

// The private pane (and the horn pane, a second instance shown without a delegate).
class KAVPrivateChatViewController : public KAVChatPaneBase {
  Q_OBJECT
 public:
  explicit KAVPrivateChatViewController(QWidget* parent = nullptr);
  void appendRoomPriNoticeSeed(const QString& html) { holdOrAppend(html); }
  // 1: show the new-user welcome of the page.
  void toggleUserWelcome(int show);
  // Whether the page shows its store and first-recharge links (the fruit room's does not).
  void setShowsGiftInfo(bool on) { showsGiftInfo_ = on; }

 protected:
  void pageDidBecomeReady() override;

 private:
  bool showsGiftInfo_ = true;
};
