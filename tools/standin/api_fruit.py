"""The fruit game server of the stand-in: plain GETs beside the API on the same port
("/user/loadInitData", "/userBet/bet", "/user/getPrize", "/user/syncStatus",
"/user/giftExchange"), and the fixed fruit room's per-user key in its room entry (1004).

Rounds run on the server's clock: betting BET_TIME s (stage 1), drawing DRAW_TIME s (stage 2;
the prize may be fetched WAIT_PRIZE_TIME s after betting ends), then waiting (stage 4) until
the next round's betting. Each round draws one cell (1..18) from its number; every fifth round
is a lucky round with two more cells. Operations 300..303 answer bare JSON
{"result", "msg", "data"}; the exchange answers inside "mobile(" ... ")".

Controls (POST /__standin/<name>):
  fruit         {"status": 1|2|4, "remaining": s, "waiting": s, "cells": [..], "gifts": {...},
                 "history": [..], "vipLimit": n, "result": n, "config": [bet, waitPrize],
                 "bet": [...]}: pins what the replies say (tests drive the client's clock;
                 the pinned game does not move); {} returns to the running clock
  fruit-fault   {"op": 300..304, "body": text, "status": n, "drop": bool, "times": n,
                 "delay": s}: the next replies of that operation are replaced (body "" is a
                 blank reply); with "delay" alone they are the usual replies, held s seconds
                 (at most 10), and their log entry says "answered" once sent
  fruit-user    {"uid": n, "stock": {"giftId": count, ...}, "vip": n, "beans": n}: the user's
                won gifts, VIP level and bean balance (each only when given)
  GET fruit-log  the fruit requests seen: [{"op", "query"}]

Bets: the stakes 1000, 5000, 10000 and, for VIP 6 and up, 100000; one bet per fruit and round
(-14), only while betting (-7), within the balance (-8). Won gifts go to the user's stock,
which 304 exchanges for beans at the gift's price; actions 1033 (balance) and 1100 (stock and
balance) read the same records.
"""

import hashlib
import json
import threading
import time
import time
import urllib.parse

import http_api
from http_api import ApiError, TEXT_OR_NUMBER, action, control

ROOM_ID = "9002-5-c5d0f9a2b8e14d6c3f70a9b2e5d8c1f4"
HOST_ID = 9002
BET_TIME = 15
WAIT_PRIZE_TIME = 3
DRAW_TIME = 12
WAIT_TIME = 18
ROUND = BET_TIME + DRAW_TIME + WAIT_TIME
VIP_LIMIT = 0
STAKES = (1000, 5000, 10000, 100000)

# Wheel positions (cell - 1) -> fruit id: 1 apple, 2 grape, 3 orange, 4 strawberry,
# 5 pineapple, 6 banana; the five lucky cells are 7..9 in the history.
_FRUIT_OF_POS = {0: 4, 3: 6, 5: 5, 9: 2, 12: 3, 1: 7, 7: 8, 10: 9, 14: 7, 16: 8}
_ODDS = {1: 5, 2: 10, 3: 10, 4: 20, 5: 20, 6: 40}
# Gifts of the catalogue, so that their pictures exist.
_GIFT_FOR_FRUIT = {1: 1110, 2: 1008, 3: 1106, 4: 1113, 5: 1114, 6: 1312}
_PRICE = {1503: 80000, 1512: 40000, 1808: 500}


def gift_price(gift_id):
    return _PRICE.get(int(gift_id), 1000)

OPS = {"/user/loadInitData": 300, "/userBet/bet": 301, "/user/getPrize": 302,
       "/user/syncStatus": 303, "/user/giftExchange": 304}

_lock = threading.Lock()


def secret_for(uid):
    return hashlib.sha1(("fruit:%d" % int(uid)).encode()).hexdigest()[:16]


def fruit_of_cell(cell):
    return _FRUIT_OF_POS.get(cell - 1, 1)


def _st(service):
    with _lock:
        state = getattr(service, "_fruit_state", None)
        if state is None:
            state = {"pin": None, "faults": [], "bets": {}, "won": {}, "log": [], "stock": {},
                     "epoch": time.monotonic()}
            service._fruit_state = state
        return state


def _reset(service):
    with _lock:
        service._fruit_state = None


http_api.RESET_HOOKS.append(_reset)


def _cells_of_round(n):
    main = (n * 7 + 3) % 18 + 1
    if n % 5 == 4:
        return [main, (main + 5) % 18 + 1, (main + 11) % 18 + 1]
    return [main]


def _clock(state):
    """(round number, stage, seconds left in the stage, seconds until the next betting)."""
    t = time.monotonic() - state["epoch"]
    n = int(t // ROUND)
    into = t - n * ROUND
    if into < BET_TIME:
        left = BET_TIME - into
        return n, 1, int(left + 0.999), int(left + ROUND - BET_TIME + 0.999)
    if into < BET_TIME + DRAW_TIME:
        left = BET_TIME + DRAW_TIME - into
        return n, 2, int(left + 0.999), int(ROUND - into + 0.999)
    left = ROUND - into
    return n, 4, int(left + 0.999), int(left + 0.999)


def _history(n):
    out = []
    for k in range(max(0, n - 8), n):
        cells = _cells_of_round(k)
        out.append({"fruitId": fruit_of_cell(cells[0]), "luck": 1 if len(cells) == 3 else 0})
    return out


def _ok(data, result=1):
    return {"result": result, "msg": "OK", "data": data}


def _user(service, query):
    """The user the query names, when its key is right; else None."""
    try:
        uid = int(query.get("userId", ""))
    except ValueError:
        return None
    if query.get("userSecretKey") != secret_for(uid):
        return None
    return service.world.user(uid) or {"uid": uid, "vip": 0, "virtualCurrency": 0}


def answer(service, path, query):
    """Returns (status, body bytes, content type) for a fruit path."""
    state = _st(service)
    op = OPS[path]
    with _lock:
        state["log"].append({"op": op, "query": query})
        fault = None
        for f in state["faults"]:
            if f.get("op") == op:
                fault = f
                if f.get("times") is not None:
                    f["times"] -= 1
                    if f["times"] <= 0:
                        state["faults"].remove(f)
                break
        pin = state["pin"]
    entry = state["log"][-1]
    if fault is not None and fault.get("delay") is not None:
        time.sleep(min(float(fault["delay"]), 10.0))
        if not any(k in fault for k in ("drop", "body", "status")):
            fault = None
    if fault is not None:
        entry["answered"] = True
        if fault.get("drop"):
            return None
        body = fault.get("body", "")
        return fault.get("status", 200), body.encode("utf-8"), "text/plain; charset=utf-8"
    entry["answered"] = True
    user = _user(service, query)
    if user is None:
        reply = {"result": -1, "msg": "用户验证失败", "data": {}}
    else:
        reply = _operation(service, state, pin, op, user, query)
    text = json.dumps(reply, ensure_ascii=False)
    if op == 304:
        text = "mobile(%s)" % text
    return 200, text.encode("utf-8"), "application/javascript; charset=utf-8"


def _operation(service, state, pin, op, user, query):
    uid = user["uid"]
    if pin is not None and pin.get("result") is not None and op in (300, 301, 303):
        return {"result": pin["result"], "msg": "ERROR", "data": {}}
    if pin is not None:
        n, stage, left, waiting = 0, pin.get("status", 4), pin.get("remaining", 10), \
            pin.get("waiting", 20)
    else:
        n, stage, left, waiting = _clock(state)
    if op == 300:
        bets = state["bets"].get((uid, n), {})
        data = {"vipLimit": pin.get("vipLimit", VIP_LIMIT) if pin else VIP_LIMIT,
                "config": pin.get("config", [BET_TIME, WAIT_PRIZE_TIME]) if pin
                else [BET_TIME, WAIT_PRIZE_TIME],
                "currentStatus": stage, "remainingTime": left,
                "historyLotteryInfo": pin.get("history", _history(n)) if pin else _history(n)}
        listed = pin.get("bet") if pin else [{"fruitId": f, "coin": c} for f, c in bets.items()]
        if listed:
            data["bet"] = listed
        return _ok(data)
    if op == 301:
        try:
            fruit = int(query.get("fruitId", ""))
            coin = int(query.get("coin", ""))
        except ValueError:
            return {"result": -1, "msg": "参数错误", "data": {}}
        if fruit not in _ODDS or coin not in STAKES:
            return {"result": -1, "msg": "参数错误", "data": {}}
        if coin == STAKES[-1] and int(user.get("vip", 0)) <= 5:
            return {"result": -1, "msg": "VIP等级不足", "data": {}}
        if stage != 1:
            return {"result": -7, "msg": "不是押注环节", "data": {}}
        with _lock:
            bets = state["bets"].setdefault((uid, n), {})
            if fruit in bets:
                return {"result": -14, "msg": "重复押注", "data": {}}
            if user.get("virtualCurrency", 0) < coin:
                return {"result": -8, "msg": "余额不足", "data": {}}
            user["virtualCurrency"] = user.get("virtualCurrency", 0) - coin
            bets[fruit] = coin
        return _ok({"fruitId": fruit, "coin": coin})
    if op == 302:
        if pin is not None:
            data = {"historyLotteryInfo": pin.get("history", []),
                    "prize": {"cell": pin.get("cells", [1])}}
            if pin.get("gifts"):
                data["gifts"] = pin["gifts"]
            return _ok(data)
        if stage == 1:
            return {"result": -1, "msg": "未开奖", "data": {}}
        cells = _cells_of_round(n)
        data = {"historyLotteryInfo": _history(n + 1), "prize": {"cell": cells}}
        with _lock:
            bets = state["bets"].get((uid, n), {})
            items, cost = [], 0
            for cell in cells:
                fruit = fruit_of_cell(cell)
                if fruit in bets:
                    nums = bets[fruit] * _ODDS[fruit] // 1000
                    items.append({"giftId": _GIFT_FOR_FRUIT[fruit], "nums": nums})
                    cost += bets[fruit] * _ODDS[fruit]
            first_win = bool(items) and (uid, n) not in state["won"]
            if first_win:
                state["won"][(uid, n)] = items
                stock = state["stock"].setdefault(uid, {})
                for item in items:
                    stock[item["giftId"]] = stock.get(item["giftId"], 0) + item["nums"]
            first_draw = n not in state.setdefault("announced", set())
            state["announced"].add(n)
        if first_draw:
            _tell_room(service, draw_seed(fruit_of_cell(cells[0])))
        if first_win:
            _tell_room(service, prize_seed(uid, user.get("nickName", ""), items))
        if items:
            data["gifts"] = {"items": items, "cost": cost}
        return _ok(data)
    if op == 303:
        return _ok({"waitingTime": waiting if stage != 1 else 0})
    if op == 304:
        try:
            gift = int(query.get("giftId", ""))
            nums = int(query.get("nums", ""))
        except ValueError:
            return {"result": -1, "msg": "参数错误", "data": {}}
        with _lock:
            stock = state["stock"].setdefault(uid, {})
            if nums < 1 or stock.get(gift, 0) < nums:
                return {"result": -2, "msg": "库存不足", "data": {}}
            stock[gift] -= nums
            if stock[gift] == 0:
                del stock[gift]
            user["virtualCurrency"] = user.get("virtualCurrency", 0) + gift_price(gift) * nums
        return {"result": 1, "msg": "OK", "data": {}}
    return {"result": -1, "msg": "未知操作", "data": {}}


for _path in OPS:
    http_api.GET_ROUTES[_path] = answer


# -- the game's word in the fruit room's chat -----------------------------------------------------

_FRUIT_NAMES = {1: "苹果", 2: "葡萄", 3: "橘子", 4: "草莓", 5: "菠萝", 6: "香蕉"}


def gift_name(gift_id):
    for fruit, gift in _GIFT_FOR_FRUIT.items():
        if gift == int(gift_id):
            return _FRUIT_NAMES[fruit] + "礼盒"
    return "礼物%d" % int(gift_id)


def _seed(type_, msg):
    return json.dumps({"code": 0, "type": type_, "act": 0, "msg": urllib.parse.quote(msg, safe=""),
                       "fi": HOST_ID, "fn": "", "ti": -1, "tn": "", "info": "", "roomId": ROOM_ID},
                      ensure_ascii=False)


def draw_seed(fruit_id):
    """The draw announcement (type 9): plain text."""
    return _seed(9, "本轮开出%s" % _FRUIT_NAMES.get(fruit_id, "幸运"))


def prize_seed(uid, nickname, items):
    """A prize hit (type 10): the record written with single quotes and backslash-u escapes,
    as the game server writes it."""
    record = {"userId": int(uid), "nickname": nickname,
              "gifts": [{"giftId": i["giftId"], "nums": i["nums"], "giftName": gift_name(i["giftId"])}
                        for i in items]}
    return _seed(10, json.dumps(record, ensure_ascii=True).replace('"', "'"))


def _tell_room(service, seed):
    server = getattr(service, "room_server", None)
    if server is not None:
        server.push_seeds(ROOM_ID, [seed])


@control("fruit")
def _pin(service, args):
    state = _st(service)
    with _lock:
        state["pin"] = args or None
    return 200, {"ok": True}


@control("fruit-fault")
def _fault(service, args):
    state = _st(service)
    with _lock:
        state["faults"].append(dict(args))
    return 200, {"ok": True}


@control("fruit-user")
def _fruit_user(service, args):
    state = _st(service)
    uid = int(args["uid"])
    user = service.world.user(uid)
    with _lock:
        if "stock" in args:
            state["stock"][uid] = {int(k): int(v) for k, v in args["stock"].items()}
        if user is not None and "vip" in args:
            user["vip"] = int(args["vip"])
        if user is not None and "beans" in args:
            user["virtualCurrency"] = int(args["beans"])
    return 200, {"ok": True}


def _balance_of(ctx, uid_text):
    try:
        uid = int(uid_text)
    except (TypeError, ValueError):
        raise ApiError(10002, "参数错误")
    user = ctx.world.user(uid)
    if user is None:
        raise ApiError(10003, "用户不存在")
    return uid, user


def remain_gold(ctx, data):
    _, user = _balance_of(ctx, data["uid"])
    return {"jdnumber": user.get("virtualCurrency", 0)}


# The recharge helper serves the balance too; the first registration stands.
if 1033 not in http_api.ACTIONS:
    action(1033, session="optional",
           fields={"uid": TEXT_OR_NUMBER, "type": TEXT_OR_NUMBER})(remain_gold)


@action(1100, session="optional", fields={"userId": TEXT_OR_NUMBER})
def fruit_stock(ctx, data):
    uid, user = _balance_of(ctx, data["userId"])
    state = _st(ctx.service)
    with _lock:
        stock = dict(state["stock"].get(uid, {}))
    gifts = [{"gift_sn": g, "gift_num": n, "price": gift_price(g)} for g, n in sorted(stock.items())]
    return {"data": {"gifts": gifts, "virtualCurrency": user.get("virtualCurrency", 0)}}


@control("fruit-log", method="GET")
def _log(service, args):
    state = _st(service)
    with _lock:
        return 200, {"requests": list(state["log"])}


def entry_fields(uid, room_id):
    """What the fruit room's entry reply adds: the fruit server's key for this user."""
    if str(room_id) != ROOM_ID:
        return {}
    return {"userSecretKey": secret_for(uid)}
