#pragma once

#include <QList>

// Makes a user the chat input's target. The list always starts with everybody and ends with the
// "more" entry; it keeps the host and the two most recent targets: a user already listed only
// becomes current, a sixth entry pushes out the older of the two recent ones.
template <class Target>
void insertChatTarget(QList<Target>& list, Target& current, const Target& user) {
  for (const Target& t : list)
    if (t.userId == user.userId) {
      current = user;
      return;
    }
  if (list.size() == 5) {
    list[2] = list[3];
    list[3] = user;
  } else {
    list.insert(qMax<qsizetype>(0, list.size() - 1), user);
  }
  current = user;
}
