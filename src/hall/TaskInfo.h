#pragma once

#include <QList>
#include <QVariant>
#include <QVariantMap>

// The task records of the hall, read from the replies' "data" as they come (values kept as the
// reply holds them; the views read numbers through HallValues).

// 2163: the summary of all tasks.
struct KAVAllTaskInfo {
  QVariant hasFestivalTask;   // 1 a festival is running, 0 none
  QVariant nnewUserTask;      // "newUserTask": non-zero when the new-user missions are done
  QVariant dayTask;           // non-zero when today's daily tasks are done
  QVariant festivalTask;      // non-zero when the festival tasks are done
  QVariant festivalTaskIcon;  // address of the festival icon
  QVariant festivalTaskName;
  static KAVAllTaskInfo initWithDictionary(const QVariantMap& dict);
};

// 2155: the daily task state.
struct KAVtaskInfo {
  QVariant status, login, gift100, rechargeAny, freshmanTask;
  static KAVtaskInfo initWithDictionary(const QVariantMap& dict);
};

// One task of a festival.
struct KAVFestivalTaskList {
  QVariant idx, taskDesc, type, giftId, period, floorNum, curNum, rewardTips, status, icon;
  static KAVFestivalTaskList initWithDictionary(const QVariantMap& dict);
};

// 2161: the festival and its tasks.
struct KAVFestivalTaskInfo {
  QVariant activityUrl, taskNum, taskId, name, startTime, endTime, needTimer;
  QList<KAVFestivalTaskList> taskListMAry;  // "taskList", in reply order
  static KAVFestivalTaskInfo initWithDictionary(const QVariantMap& dict);
  // The rows the pop-up shows: "taskNum", never more than the tasks that arrived.
  int rowCount() const;
};
