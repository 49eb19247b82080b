/*
 * FakeRoom implements RoomInputHost with plain fields: each getter returns a field, and each
 * setter or action overwrites or appends to one, so a test can drive the chat input and then read
 * what it asked for. It starts with a 375 by 667 root that holds the horn pane, and a target list
 * of "所有人", the host and "更多...", with the first entry selected.
 */
#pragma once

// The chat input's tests: a stand-in room screen that records what the input asks of it.

#include <QWidget>

#include "RoomTestSupport.h"
#include "room/KAVChatRoomViewController.h"
#include "room/input/RoomChatInput.h"

namespace inputtest {

using coretest::U;

class FakeRoom : public RoomInputHost {
 public:
  FakeRoom() {
    root.resize(375, 667);
    pane.setParent(&root);
    list = {{-1, U("所有人")}, {roomtest::kHost, U("主播甜甜")}, {-2, U("更多...")}};
    current = list.first();
  }
  QWidget* roomView() override { return &root; }
  QWidget* hornPane() override { return &pane; }
  QList<RoomChatTarget> listUser() const override { return list; }
  void setListUser(const QList<RoomChatTarget>& l) override { list = l; }
  RoomChatTarget currentUserInfo() const override { return current; }
  void setCurrentUserInfo(const RoomChatTarget& t) override { current = t; }
  void setWhisper(bool on) override { whisper = on; }
  int currentTabIndex() const override { return tab; }
  void openTab(int tag) override {
    tab = tag;
    tabsOpened << tag;
  }
  bool inputRaised() const override { return raised; }
  // Clears the raised flag and counts the calls, so a test can check how many times the input was
  // lowered.
  void lowerInput() override {
    raised = false;
    ++lowered;
  }
  void setLockAlertAction(bool on) override { lockAlertAction = on; }
  int keyboardHeight() const override { return kb; }
  // Each send records the text together with the target's id and the whisper flag as they stand at
  // that moment.
  void sendChatMsg(const QString& text) override { sent.append({text, current.userId, whisper}); }
  void toLogin() override { ++logins; }
  void appendHornLine(const QString& html) override { hornLines << html; }

  struct Sent {
    QString text;
    qint64 target;
    bool whisper;
  };
  QWidget root;
  QWidget pane;
  QList<RoomChatTarget> list;
  RoomChatTarget current;
  bool whisper = false;
  int tab = 0;
  QList<int> tabsOpened;
  bool raised = false;
  int lowered = 0;
  bool lockAlertAction = false;
  // keyboardHeight returns 216 until a test changes kb.
  int kb = 216;
  QList<Sent> sent;
  int logins = 0;
  QStringList hornLines;
};

}  // namespace inputtest
