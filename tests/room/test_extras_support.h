#pragma once

// Shared set-up of the room extras' tests: the stand-in service, the viewer 10001 signed in and
// in room 1234 of host 20001, a room view, and a host that records what the extras ask of it.

#include <gtest/gtest.h>

#include <QStringList>
#include <QWidget>

#include "core/api/ServerConfig.h"
#include "core/model/GlobalData.h"
#include "platform/Value.h"
#include "room/ChatroomInfo.h"
#include "room/extras/RoomExtras.h"
#include "support/TestSupport.h"
#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"
#include "support/core/WidgetTestSupport.h"

namespace extrastest {

using coretest::U;

// Users appear in log by id only, so a private-chat call for 30002 logs "private:30002".
inline QString name(const UserInfo& u) { return QString::number(u.userId); }

// Every call the extras make of the room, as short texts.
inline RoomExtrasHost recordingHost(QStringList* log) {
  // Each lambda captures the log pointer, so the list must outlive the host; ExtrasSuite passes
  // its own member.
  RoomExtrasHost h;
  h.insertUser = [log](const UserInfo& u) { *log << "insertUser:" + name(u); };
  h.selectTab = [log](int tag) { *log << QString("selectTab:%1").arg(tag); };
  h.onPublicChatSelect = [log] { *log << "publicChat"; };
  h.onPrivateChatSelect = [log](const UserInfo& u) { *log << "private:" + name(u); };
  h.didClickPrivateChatBtn = [log](const UserInfo& u) { *log << "whisper:" + name(u); };
  h.onClickCharge = [log] { *log << "charge"; };
  h.didToMallController = [log] { *log << "mall"; };
  h.didToFansRank = [log] { *log << "fansRank"; };
  // Logs only the activity's id, as "activity:1" in the menu test.
  h.pushActivityController = [log](const QVariantMap& a) {
    *log << "activity:" + Value::describe(a.value("id"));
  };
  h.ibtnSendLaba = [log] { *log << "horn"; };
  h.didToFruitController = [log] { *log << "fruit"; };
  h.pushToNewProfile = [log] { *log << "ownProfile"; };
  h.didToProfile = [log](const UserInfo& u) { *log << "profile:" + name(u); };
  h.toLogin = [log] { *log << "login"; };
  return h;
}

class ExtrasSuite : public ::testing::Test {
 protected:
  // Started once for the whole suite; a failed start aborts the suite's set-up.
  static void SetUpTestSuite() {
    standin = new coretest::Standin;
    ASSERT_TRUE(standin->start());
  }
  static void TearDownTestSuite() {
    delete standin;
    standin = nullptr;
  }
  void SetUp() override {
    widgettest::useBuildResources();
    // Reset first so that faults and controls set by an earlier test do not reach this one.
    standin->reset();
    standin->control("room-lively", {{"on", false}});
    ServerConfig::setServiceBase(standin->base());
    coretest::signInViewer(10001);
    ChatroomInfo* room = ChatroomInfo::sharedInstance();
    ChatroomInfo::installRoomStateAccess();
    room->clearData();
    room->isFollow = 0;
    room->uid = 10001;
    room->nickName = U("小鱼儿");
    room->hostId = 20001;
    room->zNickName = U("主播甜甜");
    room->roomId = "1234";
    room->amount = 8800;
    room->vip = 2;
    roomView = new QWidget;
    roomView->resize(375, 667);
    roomView->show();
    extras = new RoomExtras(roomView, recordingHost(&log));
  }
  void TearDown() override {
    // Deleted through the QPointer's raw pointer; processing events afterwards lets deferred
    // deletions and queued work finish before the next test.
    delete roomView.data();
    testsupport::processEvents();
  }
  // The "data" of each logged request of the ACID.
  QList<QVariantMap> sent(int acid) {
    QList<QVariantMap> out;
    for (const QVariant& r : standin->requests(acid)) out << coretest::Standin::dataOf(r);
    return out;
  }
  // True once cond holds; false if runUntil's limit of 10000 passes first.
  bool waitFor(const std::function<bool()>& cond) { return testsupport::runUntil(cond, 10000); }

  static inline coretest::Standin* standin = nullptr;
  coretest::ScreenState state;
  QPointer<QWidget> roomView;
  QPointer<RoomExtras> extras;
  QStringList log;
};

}  // namespace extrastest
