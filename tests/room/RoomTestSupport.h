#pragma once

// Shared set-up of the room tests: a clean process state, the room state of a viewer in a
// room, and a host that records what the dispatcher shows.

#include <gtest/gtest.h>

#include <QStringList>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "platform/Value.h"
#include "platform/WebView.h"
#include "room/ChatroomInfo.h"
#include "room/KAVSeedHelper.h"
#include "room/NewSeedUtil.h"
#include "room/RoomChatPanes.h"
#include "room/SeedDispatcher.h"
#include "support/TestSupport.h"
#include "support/core/PageReady.h"
#include "support/core/ScreenState.h"
#include "support/core/WidgetTestSupport.h"

namespace roomtest {

using coretest::U;

constexpr qint64 kViewer = 10001;
constexpr qint64 kHost = 20001;

// The viewer 10001 ("小鱼儿") in room 2001 of host 20001 ("主播甜甜").
inline ChatroomInfo* enterRoomState() {
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  ChatroomInfo::installRoomStateAccess();
  room->clearData();
  room->isShutup = false;
  room->isFollow = 0;
  room->uid = kViewer;
  room->nickName = U("小鱼儿");
  room->hostId = kHost;
  room->zNickName = U("主播甜甜");
  room->roomId = "2001";
  return room;
}

// Records every call of the dispatcher and passes the pane lines on to a second host.
class RecordingHost : public SeedRoomHost {
 public:
  explicit RecordingHost(SeedRoomHost* next = nullptr) : next_(next) {}
  QStringList pub, pri, horn, selfEnter, notices, horns, lotteries, mounts;
  QList<QPair<qint64, int>> seals;
  int unread = 0;
  int kicks = 0;

  void clear() {
    pub.clear();
    pri.clear();
    horn.clear();
    selfEnter.clear();
    notices.clear();
    horns.clear();
    lotteries.clear();
    mounts.clear();
    seals.clear();
    kicks = 0;
  }
  void appendPublicLine(const QString& html) override {
    pub << html;
    if (next_) next_->appendPublicLine(html);
  }
  void appendPrivateLine(const QString& html) override {
    pri << html;
    if (next_) next_->appendPrivateLine(html);
  }
  void appendHornLine(const QString& html) override {
    horn << html;
    if (next_) next_->appendHornLine(html);
  }
  void appendSelfEnterLine(const QString& html) override {
    selfEnter << html;
    if (next_) next_->appendSelfEnterLine(html);
  }
  void appendRoomPrivateNotice(const QString& html) override {
    notices << html;
    if (next_) next_->appendRoomPrivateNotice(html);
  }
  void unreadCountChanged(int count) override { unread = count; }
  void kickOut() override { ++kicks; }
  void showHorn(const QString& content) override { horns << content; }
  void showSystemLottery(const QString& text) override { lotteries << text; }
  void showMountEntrance(const QString& name, const QString& bannerHtml,
                         const QString& carImagePath) override {
    mounts << name + "|" + bannerHtml + "|" + carImagePath;
  }
  void updateSeal(qint64 uid, int sealId) override { seals.append({uid, sealId}); }

 private:
  SeedRoomHost* next_;
};

// Seed JSON from a loose description: numbers stay numbers.
inline QString seed(const QVariantMap& fields) { return QString::fromUtf8(Value::toJson(fields)); }

// Runs a script in a pane's page and waits for its answer.
inline QVariant eval(KAVChatPaneBase* pane, const QString& script) {
  QVariant result;
  bool done = false;
  pane->webView()->evaluateScript(script, [&](const QVariant& v) {
    result = v;
    done = true;
  });
  EXPECT_TRUE(testsupport::runUntil([&] { return done; }, 20000)) << script.toStdString();
  return result;
}

// Waits until every line given to the pane has been handed to the page and run there.
inline QStringList paneTexts(KAVChatPaneBase* pane) {
  testsupport::processEvents();
  return eval(pane, "seedTexts()").toStringList();
}

// The three panes loaded and ready.
inline void loadPanes(RoomChatPanes& panes) {
  for (KAVChatPaneBase* pane : {static_cast<KAVChatPaneBase*>(panes.publicPane()),
                                static_cast<KAVChatPaneBase*>(panes.privatePane()),
                                static_cast<KAVChatPaneBase*>(panes.hornPane())}) {
    pane->resize(360, 400);
    pane->show();
    pane->loadViewIfNeeded();
  }
  EXPECT_TRUE(coretest::pagesReady({coretest::paneToLoad("the public pane", panes.publicPane()),
                                    coretest::paneToLoad("the private pane", panes.privatePane()),
                                    coretest::paneToLoad("the horn pane", panes.hornPane())}));
  // The program's pages share one renderer.
  const auto renderer = [](KAVChatPaneBase* pane) {
    return pane->webView()->engineView()->page()->renderProcessPid();
  };
  EXPECT_EQ(renderer(panes.privatePane()), renderer(panes.publicPane()));
  EXPECT_EQ(renderer(panes.hornPane()), renderer(panes.publicPane()));
  testsupport::processEvents();
}

}  // namespace roomtest
