"""Tasks, activities, missions and the daily sign-in, and the mall's pages.

Actions:
  2163 state of all tasks  {"data": summary}
  2155 daily task state    {"data": {"status", "login", "gift100", "rechargeAny", "freshmanTask"}}
  2156 claim a daily reward ("taskId" 1000 login, 2 gift100, 3 rechargeAny): only a status 1 is
       paid (it becomes 2); otherwise code 10356 with "data" {"msg"}. The login reward is 50
       beans; the other two are store items (a gift package, 神龙果), which this service does
       not stock, so they pay nothing. A guest is paid nothing and refused.
  2161 festival data       {"data": festival}
  2162 claim a festival reward ("taskId", "idx"): only a task of status 1 (it becomes 2);
       otherwise code 10357 with a top-level "msg". Pays what the task's "rewardTips" names:
       "<n>金豆" beans, "<mount>座驾<n>天" that mount of the mount catalogue for n days
  2001 activities          {"data": {"activities": [{"imgUrl", "tips", "url"}]}}
  1037 new-user missions   {"data": {"missionList": [...], "emceeId", "roomId"}}; "完成一次签到"
       becomes ready to claim (status 1) once the user has signed in, "绑定手机号" once the
       account has a phone number
  1038 claim a mission     status 1 -> 2 and the mission's "rewardCurrency" ("<n>金豆") is paid;
                           status 0 -> 10381; status 2 -> 10382
  1045 the sign-in month   {"data": {"accumuSignedAwardList": [4 boxes], "signedDateList"}}
  1046 sign in ("targetDate" "yyyy-MM-dd" of the service's month), 10 beans: today -> signed, or 1000
       when signed already; a past day is a make-up for VIP users only (1002 otherwise); a
       later day, or a day of another month -> 701
  1047 claim box "rank" 1..4: once the month's signed days reach its "accumuDay", paying its
       "awardCount" beans; 10361 when claimed already, 10362 when not reached
Every reward is paid into the balance ("virtualCurrency" of users.json) that the login reply and
the left menu's user card (1075) show.
The task actions accept a guest ("uid" -1) and answer with the guest's state; the others need
the session's user. Every user starts from the state in the world file "tasks.json" (or the
defaults below).

Controls:
  POST /__standin/tasks {"uid": n or -1, "set": {part: {...}}} merges into that user's state
       (parts: summary, daily, festival, missions, activities, signIn); answers the state.
  GET  /__standin/tasks answers every user's state.
  The sign-in's "today" ("yyyy-MM-dd") may be set under signIn; by default the service's date.

Pages: GET /mall/vip and /mall/carList, also under the mall base /wx ("wxUrl" of action 1075):
the mall host's pages for the viewer of the query's "userId" and "sessionId" (a guest's asks to
log in). VIP memberships (VIP_OFFERS) and the mounts of the mount catalogue that can be bought
for beans are on sale: a viewer with the beans buys by a form posted to <mall>/mall/buy, which
debits the balance and raises the user's VIP level or puts the mount in the garage; a viewer
short of beans is linked to "onRecharge", a guest to "onLogin". /static/mall/... (activity
pages); pictures /static/mall/pic/<name>.png are drawn on request.
"""

import copy
import datetime
import html
import json
import os
import re
import threading
import urllib.parse

import glyphs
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
                      "floorNum": 10, "curNum": 10, "rewardTips": "奖励: 宝马座驾3天",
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
        {"id": 6, "missionName": "绑定手机号", "rewardCurrency": "200金豆", "status": 0}]},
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


# ---- rewards ------------------------------------------------------------------------------------

def beans_in(text):
    """The beans a reward's words name ("50金豆", "奖励: 100金豆"), 0 when they name none."""
    found = re.search(r"(\d+)\s*金豆", str(text or ""))
    return int(found.group(1)) if found else 0


def credit(world, uid, beans):
    """Pays beans into the user's balance; answers the balance."""
    user = world.user(uid)
    if user is None:
        return 0
    with world.lock:
        user["virtualCurrency"] = as_int(user.get("virtualCurrency", 0)) + max(0, beans)
        return user["virtualCurrency"]


def _mount_named(name):
    import api_gifts
    with api_gifts.STATE.lock:
        return next((dict(m) for m in api_gifts.STATE.mounts if m.get("name") == name), None)


def pay_reward(world, uid, text):
    """Pays what a reward's words name: beans, or a mount of the catalogue for some days."""
    credit(world, uid, beans_in(text))
    found = re.search(r"([^\s:：]+)座驾\s*(\d+)\s*天", str(text or ""))
    mount = _mount_named(found.group(1)) if found else None
    if mount is not None:
        import api_profile
        api_profile.add_car(world, uid, as_int(mount["id"]), mount["name"], int(found.group(2)))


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
# What each daily task gives. Only the beans are paid: the service stocks neither item.
DAILY_REWARDS = {1000: "50金豆", 2: "精灵礼包A", 3: "神龙果×5"}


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
        if uid < 1:  # nobody to pay: the reward waits for a login
            return {"code": 10356, "message": "请先登录", "data": {"msg": "请先登录再领取奖励"}}
        daily[key] = 2
        reward = DAILY_REWARDS[as_int(data["taskId"])]
        pay_reward(ctx.world, uid, reward)
    return {"data": {"msg": "领取成功,获得%s" % reward}}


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
                if uid < 1:
                    return {"code": 10357, "message": "请先登录", "msg": "请先登录再领取奖励"}
                task["status"] = 2
                task["curNum"] = task.get("floorNum", task.get("curNum"))
                pay_reward(ctx.world, uid, task.get("rewardTips", ""))
                return {}
    return {"code": 10357, "message": "没有这个任务", "msg": "没有这个任务"}


# ---- activities and missions --------------------------------------------------------------------

@action(2001, session="optional", fields={"uid": TEXT_OR_NUMBER})
def activities(ctx, data):
    uid = as_int(data["uid"])
    return {"data": {"activities": expand(ctx, state_of(ctx.world, uid if uid > 0 else -1)["activities"])}}


# Missions the service sees done by itself, by name -> fn(world, uid, state) -> done.
MISSION_CHECKS = {
    "完成一次签到": lambda world, uid, state: bool(state["signIn"]["signed"]),
    "绑定手机号": lambda world, uid, state: bool((world.user(uid) or {}).get("mobileNo")),
}


def _missions_now(world, uid):
    """The user's missions with those done since (a sign-in, a bound phone) ready to claim."""
    state = state_of(world, uid)
    with _lock:
        for mission in state["missions"]["missionList"]:
            if not isinstance(mission, dict):  # a test's stray entry is no mission
                continue
            check = MISSION_CHECKS.get(mission.get("missionName"))
            if check and as_int(mission.get("status", 0)) == 0 and check(world, uid, state):
                mission["status"] = 1
        return state["missions"]


@action(1037, fields={"uid": TEXT_OR_NUMBER})
def missions(ctx, data):
    return {"data": copy.deepcopy(_missions_now(ctx.world, session_uid(ctx, data)))}


@action(1038, fields={"uid": TEXT_OR_NUMBER, "missionId": TEXT_OR_NUMBER})
def claim_mission(ctx, data):
    uid = session_uid(ctx, data)
    with _lock:
        for mission in _missions_now(ctx.world, uid)["missionList"]:
            if isinstance(mission, dict) and str(mission.get("id")) == str(data["missionId"]):
                status = as_int(mission.get("status", 0))
                if status == 0:
                    raise ApiError(10381, "任务未完成")
                if status == 2:
                    raise ApiError(10382, "已领取过任务")
                mission["status"] = 2
                pay_reward(ctx.world, uid, mission.get("rewardCurrency", ""))
                return {"data": {"missionId": mission["id"]}}
    raise ApiError(701, "请求参数错误")


# ---- daily sign-in ------------------------------------------------------------------------------

SIGN_IN_BEANS = 10  # paid for every day signed, today's or a make-up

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
    signed = [{"signedDate": "%04d-%02d-%02d" % (today.year, today.month, d), "award": SIGN_IN_BEANS,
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
        credit(ctx.world, uid, SIGN_IN_BEANS)
    return {"message": "签到成功,获得%d金豆" % SIGN_IN_BEANS}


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
        credit(ctx.world, uid, beans_in("%s金豆" % box.get("awardCount", 0)))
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

# The activity banners' own words (the activities' "tips").
BANNER_WORDS = {"activity1": "元宵灯会", "activity2": "新人礼包"}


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
        words = BANNER_WORDS.get(stem)
        if words:  # the activity's name, as its artwork would carry it
            glyphs.draw_text(c, words, 320, 60, 84, (255, 255, 255), shadow=bottom)
    else:
        c.ellipse(44, 40, 26, 26, (255, 255, 255), alpha=0.6, soft=3)
    return c.png(), "image/png"


http_api.GENERATED_STATIC["mall/pic/"] = _picture


MALL_BASE = "/wx"  # the mall host's base address ("wxUrl" of the user card, action 1075)

_MALL_STYLE = """<style>
body { font-family: sans-serif; margin: 0; background: #f4f4f4; color: #333; }
.card { background: white; margin: 10px; padding: 12px 14px; border-radius: 8px; }
.card h4 { margin: 0 0 6px 0; color: #d31f1e; }
.me { background: linear-gradient(90deg, #fc5a58, #ff8a65); color: white; }
.me b { font-size: 16px; }
a.buy { display: inline-block; margin-top: 8px; padding: 6px 18px; border-radius: 14px;
  background: #fc5a58; color: white; text-decoration: none; }
a.buy.small { float: right; margin-top: 0; padding: 4px 14px; }
form.buy { display: inline; margin: 0; }
form.buy.small { float: right; }
button.buy { margin-top: 8px; padding: 6px 18px; border: none; border-radius: 14px;
  background: #fc5a58; color: white; font: inherit; cursor: pointer; }
button.buy.small { margin-top: 0; padding: 4px 14px; }
span.buy.done { display: inline-block; margin-top: 8px; padding: 6px 18px; border-radius: 14px;
  background: #ccc; color: white; }
.short { font-size: 12px; color: #999; margin-left: 8px; }
.car .short { margin-left: 0; }
.car b { color: #d31f1e; }
.note { font-size: 12px; color: #999; margin: 10px 14px; }
</style>"""


def _viewer_of(service, query):
    """The user whose session the mall page was given, or None for a guest or a stale session."""
    session = service.world.session(query.get("sessionId", ""))
    if not session or session.get("expired"):
        return None
    try:
        uid = int(query.get("userId", ""))
    except ValueError:
        return None
    if session.get("uid") != uid:
        return None
    return service.world.user(uid)


def _mall_html(title, body):
    return ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
            "content=\"width=device-width\"><title>%s</title>\n%s</head>\n<body>\n%s\n</body></html>\n"
            % (title, _MALL_STYLE, body)).encode("utf-8")


def _greeting(user, what):
    name = html.escape(user.get("nickName", "") or str(user["uid"]))
    vip = as_int(user.get("vip", 0))
    state = "当前 VIP%d" % vip if vip > 0 else "尚未开通VIP"
    return ('<div class="card me"><b>%s</b>（%s）<br>%s · 余额 <span id="balance">%d</span> 金豆</div>'
            % (name, user["uid"], state if what == "vip" else "挑一辆喜欢的座驾",
               as_int(user.get("virtualCurrency", 0))))


# Links are relative, so that they stay on the mall host under whatever base it is served.
_LOGIN_CARD = ('<div class="card">登录后即可%s。<a id="login" href="onLogin">立即登录</a></div>')

# The VIP memberships on sale: (button id, name, VIP level, beans a month, what it brings).
VIP_OFFERS = [
    ("buyGold", "黄金VIP", 3, 3000, "专属徽章、进场特效、补签特权"),
    ("buyDiamond", "钻石VIP", 5, 12000, "全部黄金特权，另加防踢与炫彩发言"),
]
CAR_DAYS = 30  # a mount whose catalogue entry names no period is sold by the month


def car_offers():
    """The mounts on sale: those of the mount catalogue (2184) that can be bought for beans, as
    (carSn, name, beans, days)."""
    import api_gifts
    with api_gifts.STATE.lock:
        mounts = copy.deepcopy(api_gifts.STATE.mounts)
    offers = []
    for mount in mounts:
        how = mount.get("getMethod") or {}
        try:
            sn, price = int(mount["id"]), int(how.get("gold", 0))
            days = int(how.get("days") or CAR_DAYS)
        except (KeyError, TypeError, ValueError):
            continue
        if str(how.get("canBuy")) == "1" and price > 0 and mount.get("name"):
            offers.append((sn, mount["name"], price, days))
    return offers


def _buy_button(user, query, element_id, label, item, price, small=False):
    """A buy button: a guest is asked to log in, a viewer short of beans is sent to recharge, and
    any other viewer buys here, on the mall host (the pages' links have no purchase word)."""
    css = "buy small" if small else "buy"
    if user is None:
        return '<a class="%s" id="%s" href="onLogin">%s</a>' % (css, element_id, label)
    if as_int(user.get("virtualCurrency", 0)) < price:
        return '<a class="%s" id="%s" href="onRecharge">%s</a>' % (css, element_id, label)
    hidden = "".join('<input type="hidden" name="%s" value="%s">' % (k, html.escape(v, quote=True))
                     for k, v in (("item", item), ("userId", query.get("userId", "")),
                                  ("sessionId", query.get("sessionId", ""))))
    return ('<form class="%s" method="post" action="buy">%s<button class="%s" id="%s" type="submit">'
            '%s</button></form>' % (css, hidden, css, element_id, label))


def _short_note(user, price):
    if user is None or as_int(user.get("virtualCurrency", 0)) >= price:
        return ""
    return '<span class="short">金豆不足，先去充值</span>'


def vip_page(service, query):
    """The mall's VIP page for the viewer of the query's session (a guest is asked to log in)."""
    user = _viewer_of(service, query)
    parts = [_greeting(user, "vip") if user else _LOGIN_CARD % "开通VIP"]
    for element_id, name, level, price, perks in VIP_OFFERS:
        if user is not None and as_int(user.get("vip", 0)) >= level:
            button = '<span class="buy done" id="%s">已开通</span>' % element_id
        else:
            button = (_buy_button(user, query, element_id, "立即开通", "vip:%d" % level, price)
                      + _short_note(user, price))
        parts.append('<div class="card"><h4>%s</h4>每月 %d 金豆：%s。<br>%s</div>'
                     % (name, price, perks, button))
    parts.append('<div class="card"><a id="number" href="vip/8888">编号8888的VIP说明</a></div>')
    parts.append('<div class="note">开通即表示同意《VIP服务协议》，金豆不足时将前往充值。</div>')
    return 200, _mall_html("VIP", "\n".join(parts))


def car_page(service, query):
    """The mall's mount page for the viewer of the query's session."""
    user = _viewer_of(service, query)
    parts = [_greeting(user, "car") if user else _LOGIN_CARD % "购买座驾"]
    for sn, name, price, days in car_offers():
        button = _buy_button(user, query, "buyCar%d" % sn, "购买", "car:%d" % sn, price, small=True)
        note = _short_note(user, price)
        parts.append('<div class="card car">%s<b>%s</b> %d 金豆/%d天%s</div>'
                     % (button, html.escape(name), price, days, "<br>" + note if note else ""))
    return 200, _mall_html("座驾", "\n".join(parts))


def _result_page(title, words, back, link=None):
    """What a purchase answers: its outcome, a way on (log in, recharge) and the way back."""
    parts = ['<div class="card" id="result"><h4>%s</h4>%s</div>' % (title, words)]
    if link:
        parts.append('<div class="card">%s</div>' % link)
    parts.append('<div class="card"><a id="back" href="%s">返回</a></div>' % html.escape(back, quote=True))
    return 200, _mall_html(title, "\n".join(parts)), "text/html; charset=utf-8"


def buy(service, raw_query, headers, body):
    """POST <mall>/buy with the form of a buy button: "item" ("vip:<level>" or "car:<carSn>"),
    "userId" and "sessionId". Debits the balance and grants the membership (the user's "vip") or
    the mount (into the garage) in one step; a short balance buys nothing."""
    form = {k: v[0] for k, v in urllib.parse.parse_qs(body.decode("utf-8", "replace"),
                                                       keep_blank_values=True).items()}
    item = form.get("item", "")
    kind, _, ident = item.partition(":")
    page = "vip" if kind == "vip" else "carList"
    back = "%s?%s" % (page, urllib.parse.urlencode({"userId": form.get("userId", ""),
                                                    "sessionId": form.get("sessionId", "")}))
    user = _viewer_of(service, form)
    if user is None:
        return _result_page("请先登录", "登录已失效，请登录后再购买。", back,
                            '<a id="login" href="onLogin">立即登录</a>')
    if kind == "vip":
        offer = next((o for o in VIP_OFFERS if str(o[2]) == ident), None)
        what = offer and (offer[1], offer[3])
    elif kind == "car":
        offer = next((o for o in car_offers() if str(o[0]) == ident), None)
        what = offer and (offer[1], offer[2])
    else:
        offer = None
    if offer is None:
        return _result_page("没有这件商品", "这件商品已下架。", back)
    name, price = what
    world = service.world
    with world.lock:
        balance = as_int(user.get("virtualCurrency", 0))
        if kind == "vip" and as_int(user.get("vip", 0)) >= offer[2]:
            return _result_page("无需开通", "您已是 VIP%d。" % as_int(user.get("vip", 0)), back)
        if balance < price:
            return _result_page("金豆不足", "%s 需要 %d 金豆，您的余额是 %d 金豆。"
                                % (html.escape(name), price, balance), back,
                                '<a class="buy" id="recharge" href="onRecharge">去充值</a>')
        user["virtualCurrency"] = balance - price
        if kind == "vip":
            user["vip"] = offer[2]
            words = "%s已开通，当前 VIP%d" % (name, offer[2])
        else:
            import api_profile
            car = api_profile.add_car(world, user["uid"], offer[0], name, offer[3])
            words = "%s已放入车库，有效期至 %s" % (html.escape(name), car["expireTime"])
        left = user["virtualCurrency"]
    return _result_page("购买成功", '%s · 余额 <span id="balance">%d</span> 金豆' % (words, left), back)


def _mall_page(rest):
    """The mall's further pages (the numbered VIP notes) and the old static pages."""
    if rest.startswith("vip/") and rest[4:].isdigit():
        return _mall_html("VIP说明", '<div class="card"><h4>VIP说明 %s</h4>VIP 特权在开通后立即生效，'
                          '到期前三天会在私信中提醒续费。</div>' % rest[4:]), "text/html; charset=utf-8"
    return None


# The mall host answers at the service's own address (the default mall address) and under its
# base address.
for _base in ("", MALL_BASE):
    http_api.GENERATED_PAGES[_base + "/mall/vip"] = vip_page
    http_api.GENERATED_PAGES[_base + "/mall/carList"] = car_page
    http_api.POST_ROUTES[_base + "/mall/buy"] = buy
    http_api.PAGE_ROUTES[_base + "/mall/"] = _mall_page
