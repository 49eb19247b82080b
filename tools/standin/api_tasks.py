"""Tasks, activities, missions and the daily sign-in, and the mall's pages.

Actions:
  2163 state of all tasks  {"data": summary}
  2155 daily task state    {"data": {"status", "login", "gift100", "rechargeAny", "freshmanTask"}}
  2156 claim a daily reward ("taskId" 1000 login, 2 gift100, 3 rechargeAny): only a status 1 is
       paid (it becomes 2); otherwise code 10356 with "data" {"msg"}
  2161 festival data       {"data": festival}
  2162 claim a festival reward ("taskId", "idx"): only a task of status 1 (it becomes 2);
       otherwise code 10357 with a top-level "msg"
  2001 activities          {"data": {"activities": [{"imgUrl", "tips", "url"}]}}
  1037 new-user missions   {"data": {"missionList": [...], "emceeId", "roomId"}}
  1038 claim a mission     status 1 -> 2; status 0 -> 10381; status 2 -> 10382
  1045 the sign-in month   {"data": {"accumuSignedAwardList": [4 boxes], "signedDateList"}}
  1046 sign in ("targetDate" "yyyy-MM-dd" of the service's month): today -> signed, or 1000
       when signed already; a past day is a make-up for VIP users only (1002 otherwise); a
       later day, or a day of another month -> 701
  1047 claim box "rank" 1..4: once the month's signed days reach its "accumuDay"; 10361 when
       claimed already, 10362 when not reached
The task actions accept a guest ("uid" -1) and answer with the guest's state; the others need
the session's user. Every user starts from the state in the world file "tasks.json" (or the
defaults below).

Controls:
  POST /__standin/tasks {"uid": n or -1, "set": {part: {...}}} merges into that user's state
       (parts: summary, daily, festival, missions, activities, signIn); answers the state.
  GET  /__standin/tasks answers every user's state.
  The sign-in's "today" ("yyyy-MM-dd") may be set under signIn; by default the service's date.

Pages: GET /mall/vip and /mall/carList (the mall host's pages, with the viewer's query) and
/static/mall/... (activity pages); pictures /static/mall/pic/<name>.png are drawn on request.
"""

import copy
import datetime
import json
import os
import threading

import http_api
from http_api import NUMBER, TEXT_OR_NUMBER, ApiError, action, control
from api_account import as_int, expand
from api_hall import Canvas, PALETTES

_lock = threading.RLock()

DEFAULTS = {
    "summary": {"hasFestivalTask": 0, "newUserTask": 0, "dayTask": 0, "festivalTask": 0,
                "festivalTaskIcon": "{base}/static/mall/pic/festival.png",
                "festivalTaskName": "元宵节"},
    "daily": {"status": 1, "login": 1, "gift100": 0, "rechargeAny": 0, "freshmanTask": 0},
    "festival": {"activityUrl": "{base}/static/mall/activity/festival.html", "taskNum": 3,
                 "taskId": 7, "name": "元宵灯会", "startTime": "02-01", "endTime": "02-15",
                 "needTimer": 0,
                 "taskList": [
                     {"idx": 1, "taskDesc": "送出10个汤圆", "type": 1, "giftId": 31, "period": 1,
                      "floorNum": 10, "curNum": 10, "rewardTips": "奖励: 花灯座驾3天",
                      "status": 1, "icon": "{base}/static/mall/pic/tangyuan.png"},
                     {"idx": 2, "taskDesc": "观看直播30分钟", "type": 2, "giftId": 0, "period": 1,
                      "floorNum": 30, "curNum": 12, "rewardTips": "奖励: 100金豆",
                      "status": 0, "icon": "{base}/static/mall/pic/watch.png"},
                     {"idx": 3, "taskDesc": "分享直播间", "type": 3, "giftId": 0, "period": 1,
                      "floorNum": 1, "curNum": 1, "rewardTips": "奖励: 精灵礼包", "status": 2,
                      "icon": "{base}/static/mall/pic/share.png"}]},
    "missions": {"emceeId": "20001", "roomId": "1234", "missionList": [
        {"id": 1, "missionName": "完善个人资料", "rewardCurrency": "50金豆", "status": 1},
        {"id": 2, "missionName": "完成一次签到", "rewardCurrency": "20金豆", "status": 0},
        {"id": 3, "missionName": "进入直播间观看", "rewardCurrency": "30金豆", "status": 0},
        {"id": 4, "missionName": "送出10朵玫瑰", "rewardCurrency": "100金豆", "status": 0},
        {"id": 5, "missionName": "绑定手机号", "rewardCurrency": "200金豆", "status": 0}]},
    "activities": [
        {"imgUrl": "{base}/static/mall/pic/activity1.png", "tips": "元宵灯会",
         "url": "{base}/static/mall/activity/festival.html"},
        {"imgUrl": "{base}/static/mall/pic/activity2.png", "tips": "新人礼包",
         "url": "{base}/static/mall/activity/newcomer.html"}],
    "signIn": {"today": None, "signed": [], "vip": None,
               "awards": [{"accumuDay": "5", "awardCount": "50", "isFinished": 0},
                          {"accumuDay": "10", "awardCount": "100", "isFinished": 0},
                          {"accumuDay": "20", "awardCount": "300", "isFinished": 0},
                          {"accumuDay": "28", "awardCount": "888", "isFinished": 0}]},
}

_state = {}  # uid -> state


def _defaults(world):
    path = os.path.join(world.folder, "tasks.json")
    base = copy.deepcopy(DEFAULTS)
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for part, value in json.load(f).items():
                base[part] = value
    return base


def _merge(into, changes):
    for key, value in changes.items():
        if isinstance(value, dict) and isinstance(into.get(key), dict):
            _merge(into[key], value)
        else:
            into[key] = value


def state_of(world, uid):
    with _lock:
        if uid not in _state:
            _state[uid] = _defaults(world)
        return _state[uid]


def _reset(service):
    with _lock:
        _state.clear()


http_api.RESET_HOOKS.append(_reset)


def task_uid(ctx, data):
    """A task action's user: a guest (uid below 1) or the session's own user."""
    uid = as_int(data["uid"])
    if uid < 1:
        return -1
    if ctx.session is None or ctx.uid != uid:
        raise ApiError(10254, "用户未登录，请先登录")
    return uid


def session_uid(ctx, data):
    uid = as_int(data["uid"])
    if ctx.session is None:
        raise ApiError(10032, "您还未登录，请先登录")
    if ctx.uid != uid:
        raise ApiError(701, "请求参数错误")
    return uid


def check_client(data):
    if data.get("fromType") != "1214":
        raise ApiError(701, "请求参数错误")


# ---- tasks ---------------------------------------------------------------------------------------

@action(2163, session="optional", fields={"uid": TEXT_OR_NUMBER})
def all_task_state(ctx, data):
    check_client(data)
    return {"data": expand(ctx, state_of(ctx.world, task_uid(ctx, data))["summary"])}


@action(2155, session="optional", fields={"uid": TEXT_OR_NUMBER})
def daily_task_state(ctx, data):
    check_client(data)
    return {"data": dict(state_of(ctx.world, task_uid(ctx, data))["daily"])}


DAILY_KEYS = {1000: "login", 2: "gift100", 3: "rechargeAny"}


@action(2156, session="optional", fields={"uid": TEXT_OR_NUMBER, "taskId": NUMBER})
def claim_daily(ctx, data):
    check_client(data)
    uid = task_uid(ctx, data)
    key = DAILY_KEYS.get(as_int(data["taskId"]))
    if key is None:
        raise ApiError(701, "请求参数错误")
    daily = state_of(ctx.world, uid)["daily"]
    with _lock:
        if as_int(daily.get(key, 0)) != 1:
            return {"code": 10356, "message": "任务未完成", "data": {"msg": "任务还未完成,不能领取"}}
        daily[key] = 2
    return {"data": {"msg": "领取成功"}}


@action(2161, session="optional", fields={"uid": TEXT_OR_NUMBER})
def festival_data(ctx, data):
    check_client(data)
    return {"data": expand(ctx, state_of(ctx.world, task_uid(ctx, data))["festival"])}


@action(2162, session="optional", fields={"uid": TEXT_OR_NUMBER, "taskId": NUMBER,
                                          "idx": NUMBER})
def claim_festival(ctx, data):
    check_client(data)
    uid = task_uid(ctx, data)
    festival = state_of(ctx.world, uid)["festival"]
    if as_int(data["taskId"]) != as_int(festival.get("taskId", 0)):
        return {"code": 10357, "message": "活动已结束", "msg": "活动已结束"}
    with _lock:
        for task in festival.get("taskList", []):
            if as_int(task.get("idx", -1)) == as_int(data["idx"]):
                if as_int(task.get("status", 0)) != 1:
                    return {"code": 10357, "message": "不能领取", "msg": "任务未完成或已领取"}
                task["status"] = 2
                task["curNum"] = task.get("floorNum", task.get("curNum"))
                return {}
    return {"code": 10357, "message": "没有这个任务", "msg": "没有这个任务"}


# ---- activities and missions --------------------------------------------------------------------

@action(2001, session="optional", fields={"uid": TEXT_OR_NUMBER})
def activities(ctx, data):
    uid = as_int(data["uid"])
    return {"data": {"activities": expand(ctx, state_of(ctx.world, uid if uid > 0 else -1)["activities"])}}


@action(1037, fields={"uid": TEXT_OR_NUMBER})
def missions(ctx, data):
    return {"data": copy.deepcopy(state_of(ctx.world, session_uid(ctx, data))["missions"])}


@action(1038, fields={"uid": TEXT_OR_NUMBER, "missionId": TEXT_OR_NUMBER})
def claim_mission(ctx, data):
    uid = session_uid(ctx, data)
    with _lock:
        for mission in state_of(ctx.world, uid)["missions"]["missionList"]:
            if str(mission.get("id")) == str(data["missionId"]):
                status = as_int(mission.get("status", 0))
                if status == 0:
                    raise ApiError(10381, "任务未完成")
                if status == 2:
                    raise ApiError(10382, "已领取过任务")
                mission["status"] = 2
                return {"data": {"missionId": mission["id"]}}
    raise ApiError(701, "请求参数错误")


# ---- daily sign-in ------------------------------------------------------------------------------

def _today(sign_in):
    if sign_in.get("today"):
        return datetime.date.fromisoformat(sign_in["today"])
    return datetime.date.today()


def _is_vip(ctx, uid, sign_in):
    if sign_in.get("vip") is not None:
        return bool(sign_in["vip"])
    user = ctx.world.user(uid) or {}
    return as_int(user.get("vip", 0)) >= 1


@action(1045, fields={"uid": TEXT_OR_NUMBER})
def sign_in_month(ctx, data):
    sign_in = state_of(ctx.world, session_uid(ctx, data))["signIn"]
    today = _today(sign_in)
    signed = [{"signedDate": "%04d-%02d-%02d" % (today.year, today.month, d), "award": 10,
               "awardName": "金豆", "unit": 1, "date": "%02d" % d}
              for d in sorted(sign_in["signed"])]
    awards = [dict(a, rank=i + 1, award=a.get("awardCount"), awardName="金豆", unit=1)
              for i, a in enumerate(sign_in["awards"])]
    return {"data": {"accumuSignedAwardList": awards, "signedDateList": signed}}


@action(1046, fields={"uid": TEXT_OR_NUMBER, "targetDate": TEXT_OR_NUMBER})
def sign_in(ctx, data):
    uid = session_uid(ctx, data)
    sign_in = state_of(ctx.world, uid)["signIn"]
    today = _today(sign_in)
    try:
        target = datetime.date.fromisoformat(str(data["targetDate"]))
    except ValueError:
        raise ApiError(701, "请求参数错误")
    if (target.year, target.month) != (today.year, today.month) or target > today:
        raise ApiError(701, "请求参数错误")
    with _lock:
        if target.day in sign_in["signed"]:
            raise ApiError(1000, "您今天已经签到")
        if target < today and not _is_vip(ctx, uid, sign_in):
            raise ApiError(1002, "VIP用户才可以补签哦~")
        sign_in["signed"].append(target.day)
    return {"message": "签到成功,获得10金豆"}


@action(1047, fields={"uid": TEXT_OR_NUMBER, "rank": TEXT_OR_NUMBER})
def sign_in_award(ctx, data):
    uid = session_uid(ctx, data)
    sign_in = state_of(ctx.world, uid)["signIn"]
    rank = as_int(data["rank"])
    if not 1 <= rank <= len(sign_in["awards"]):
        raise ApiError(701, "请求参数错误")
    with _lock:
        box = sign_in["awards"][rank - 1]
        if as_int(box.get("isFinished", 0)) == 1:
            raise ApiError(10361, "今天已领取，明天在领取哦~")
        if len(sign_in["signed"]) < as_int(box.get("accumuDay", 0)):
            raise ApiError(10362, "未达到领奖条件")
        box["isFinished"] = 1
    return {}


# ---- controls -----------------------------------------------------------------------------------

@control("tasks", method="POST")
def _set_tasks(service, args):
    uid = int(args.get("uid", -1))
    state = state_of(service.world, uid if uid > 0 else -1)
    with _lock:
        _merge(state, args.get("set", {}))
        return 200, {"ok": True, "state": copy.deepcopy(state)}


@control("tasks", method="GET")
def _get_tasks(service, args):
    with _lock:
        return 200, {"ok": True, "states": {str(k): v for k, v in _state.items()}}


# ---- pictures and the mall host's pages ---------------------------------------------------------

def _picture(name):
    """A banner or an icon: activity pictures 640 by 260, the others 88 by 80."""
    if not name.endswith(".png"):
        return None
    stem = name[:-4]
    seed = sum(ord(c) for c in stem)
    wide = stem.startswith("activity")
    c = Canvas(640, 260) if wide else Canvas(88, 80)
    top, bottom = PALETTES[seed % len(PALETTES)]
    c.gradient(top, bottom, tilt=0.3)
    if wide:
        for i in range(6):
            c.ellipse(80 + i * 100, 60 + (i % 2) * 120, 40, 40, (255, 255, 255), alpha=0.25, soft=30)
        c.rect(40, 170, 600, 220, (255, 255, 255), alpha=0.35)
    else:
        c.ellipse(44, 40, 26, 26, (255, 255, 255), alpha=0.6, soft=3)
    return c.png(), "image/png"


http_api.GENERATED_STATIC["mall/pic/"] = _picture


def _mall_page(rest):
    """The mall host's pages /mall/vip and /mall/carList."""
    name = {"vip": "vip.html", "carList": "carList.html"}.get(rest)
    if name is None:
        return None
    path = os.path.join(http_api.DEFAULT_STATIC_DIR, "mall", name)
    with open(path, "rb") as f:
        return f.read(), "text/html; charset=utf-8"


http_api.PAGE_ROUTES["/mall/"] = _mall_page
