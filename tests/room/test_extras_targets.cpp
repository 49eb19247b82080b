// The chat targets a card's "public chat" builds.

#include <gtest/gtest.h>

#include <QString>

#include "room/extras/ChatTargets.h"

namespace {

// Only the two fields the test gives insertChatTarget.
struct T {
  int userId;
  QString nickName;
};

QList<int> ids(const QList<T>& list) {
  QList<int> out;
  for (const T& t : list) out << t.userId;
  return out;
}

// Trace: after A and B the list is -1, 20001, 1, 2, -2; adding C drops 1, so only the two latest
// sit between the host and the -2 entry, and current follows each insert.
TEST(ChatTargets, InsertKeepsHostAndTheTwoLatest) {
  QList<T> list{{-1, "all"}, {20001, "host"}, {-2, "more"}};
  T current = list[0];
  insertChatTarget(list, current, T{1, "A"});
  insertChatTarget(list, current, T{2, "B"});
  EXPECT_EQ(ids(list), (QList<int>{-1, 20001, 1, 2, -2}));
  insertChatTarget(list, current, T{3, "C"});
  EXPECT_EQ(ids(list), (QList<int>{-1, 20001, 2, 3, -2}));
  EXPECT_EQ(current.userId, 3);
  // Listed already: only the current target changes.
  insertChatTarget(list, current, T{20001, "host"});
  EXPECT_EQ(ids(list), (QList<int>{-1, 20001, 2, 3, -2}));
  EXPECT_EQ(current.userId, 20001);
}

}  // namespace
