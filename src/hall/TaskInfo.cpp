#include "hall/TaskInfo.h"

#include "hall/AnchorInfo.h"
#include "platform/Value.h"

KAVAllTaskInfo KAVAllTaskInfo::initWithDictionary(const QVariantMap& d) {
  return {d.value("hasFestivalTask"), d.value("newUserTask"),      d.value("dayTask"),
          d.value("festivalTask"),    d.value("festivalTaskIcon"), d.value("festivalTaskName")};
}

KAVtaskInfo KAVtaskInfo::initWithDictionary(const QVariantMap& d) {
  return {d.value("status"), d.value("login"), d.value("gift100"), d.value("rechargeAny"),
          d.value("freshmanTask")};
}

KAVFestivalTaskList KAVFestivalTaskList::initWithDictionary(const QVariantMap& d) {
  return {d.value("idx"),    d.value("taskDesc"), d.value("type"),   d.value("giftId"),
          d.value("period"), d.value("floorNum"), d.value("curNum"), d.value("rewardTips"),
          d.value("status"), d.value("icon")};
}

KAVFestivalTaskInfo KAVFestivalTaskInfo::initWithDictionary(const QVariantMap& d) {
  KAVFestivalTaskInfo info;
  info.activityUrl = d.value("activityUrl");
  info.taskNum = d.value("taskNum");
  info.taskId = d.value("taskId");
  info.name = d.value("name");
  info.startTime = d.value("startTime");
  info.endTime = d.value("endTime");
  info.needTimer = d.value("needTimer");
  for (const QVariant& entry : d.value("taskList").toList())
    if (Value::isDictionary(entry))
      info.taskListMAry.append(KAVFestivalTaskList::initWithDictionary(entry.toMap()));
  return info;
}

int KAVFestivalTaskInfo::rowCount() const {
  const qint64 n = HallValues::integer(taskNum);
  return int(qBound<qint64>(0, n, taskListMAry.size()));
}
