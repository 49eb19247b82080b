"""Gift actions: the gift catalogue (1066), the mount catalogue (2184), the viewer's store
(1101), claiming a gift package (1102), sending a gift (1006), opening a treasure box (2190)
the free-gift count (2179) and the production of free gifts (2178).

Gift files are static files under /static/hix/images/ (made by gift_files.py); the catalogue
points at them. A sent gift is relayed to the room as a gift seed when the room message server
runs beside the service.
"""

import copy
import json
import threading
import urllib.parse

from http_api import NUMBER, TEXT, TEXT_OR_NUMBER, RESET_HOOKS, ApiError, action, control

CLIENT_TYPE = "1214"
GIFT_FOLDER = "/static/hix/images/gift_show_mobile/png/"
FREE_GIFT = 1921
# Free gifts are produced one at a time until the viewer holds this many.
FREE_LIMIT = 10
LOW_BALANCE = 10062
LOW_BALANCE_COMBO = 10431
STORE_SHORT = 10433


def _gift(sn, name, price, category, display=1, luxury=0, vip=None, rich=None, lottery=0):
    entry = {"giftSn": sn, "giftName": name, "giftSenderCurrency": price, "displayType": display,
             "categoryId": category, "lotteryType": lottery, "giftType": luxury}
    if vip is not None:
        entry["vipLevel"] = vip
    if rich is not None:
        entry["richLevel"] = rich
    return entry


# The catalogue: every tab, the free gift first in the hot tab, the rose, luxury gifts, gifts
# with level rules, one gift kept out of the panel and one whose files the service lacks.
GIFT_LIST = [
    _gift(1921, "免费礼物", 0, 1),
    _gift(1110, "玫瑰", 1, 1),
    _gift(1008, "棒棒糖", 10, 1),
    _gift(1106, "么么哒", 50, 1),
    _gift(1113, "鼓掌", 20, 1),
    _gift(1114, "啤酒", 30, 1),
    _gift(1312, "蛋糕", 500, 1),
    _gift(1615, "爱心", 100, 1),
    _gift(1617, "香吻", 200, 1),
    _gift(1610, "幸运星", 10, 2, lottery=1),
    _gift(1611, "四叶草", 20, 2, lottery=1),
    _gift(1612, "招财猫", 1000, 2),
    _gift(1613, "金元宝", 2000, 2),
    _gift(1201, "臭鸡蛋", 1, 3),
    _gift(1202, "拖鞋", 5, 3),
    _gift(1999, "神秘礼物", 66, 3),
    _gift(1401, "钻戒", 5200, 4, rich=8),
    _gift(1402, "钻石", 1314, 4, vip=3),
    _gift(1502, "巧克力", 99, 4),
    _gift(1520, "玫瑰花束", 999, 4),
    _gift(1521, "真爱", 1999, 4),
    _gift(1500, "跑车", 10000, 5, luxury=1),
    _gift(1506, "游艇", 30000, 5, luxury=1),
    _gift(1524, "城堡", 100000, 5, luxury=1),
    _gift(1801, "旧礼物", 5, 1, display=0),
]
CUSTOM_GIFTS = [_gift(1888, "专属礼物", 88, 1)]

# A gift package of each picture kind and content kind; the store of the signed-in viewer.
PACKAGES = {
    9001: {"packageId": 9001, "packageName": "新手礼包", "packageType": 1001, "useType": 11,
           "detail": [
               {"stuffSn": 0, "stuffNums": 1000, "stuffType": 1, "stuffName": "金豆", "packageType": 0},
               {"stuffSn": 1110, "stuffNums": 10, "stuffType": 2, "stuffName": "玫瑰", "packageType": 0},
               {"stuffSn": 2, "stuffNums": 1, "stuffType": 4, "stuffName": "宝马", "packageType": 0},
               {"stuffSn": 120, "stuffNums": 2, "stuffType": 5, "stuffName": "新星徽章", "packageType": 0},
               {"stuffSn": 0, "stuffNums": 500, "stuffType": 7, "stuffName": "经验", "packageType": 0},
           ]},
    9002: {"packageId": 9002, "packageName": "周末礼包", "packageType": 0, "useType": 11,
           "detail": [
               {"stuffSn": 1008, "stuffNums": 5, "stuffType": 2, "stuffName": "棒棒糖", "packageType": 0},
               {"stuffSn": 0, "stuffNums": 100, "stuffType": 3, "stuffName": "阳光", "packageType": 0},
           ]},
    9003: {"packageId": 9003, "packageName": "电脑版礼包", "packageType": 11, "useType": 11},
}
PACKAGE_GRANTS = {9001: {"beans": 1000, "stuff": [(1110, "玫瑰", 10, 2)]},
                  9002: {"beans": 0, "stuff": [(1008, "棒棒糖", 5, 2)]}}

TREASURES = [{"id": 701, "treasureId": 3001, "treasureName": "幸运宝箱", "useType": 3}]
TREASURE_PRIZES = {701: [{"stuffSn": 1110, "stuffNums": 5, "stuffType": 2, "stuffName": "玫瑰"},
                         {"stuffSn": 2, "stuffNums": 1, "stuffType": 4, "stuffName": "宝马"}]}

STUFF = [
    {"stuffSn": 4001, "name": "印章", "stuffNums": 2, "useType": 4},
    {"stuffSn": 5001, "name": "飞屏卡", "stuffNums": 1, "useType": 5},
    {"stuffSn": 1110, "name": "玫瑰", "stuffNums": 3, "useType": 2},
    # The same number as the treasure box: a send of this item must not touch the box.
    {"stuffSn": 701, "name": "小喇叭", "stuffNums": 5, "useType": 2},
    {"stuffSn": 8001, "name": "守护体验卡", "stuffNums": 2, "useType": 3},
]

MOUNTS = [
    {"id": 1, "name": "自行车", "desc": "绿色出行", "getMethod": {"canBuy": 1, "gold": 30000, "days": 30}},
    {"id": 2, "name": "宝马", "desc": "尊贵座驾", "getMethod": {"canBuy": 0, "gold": 0, "remark": "活动获得"}},
    {"id": 3, "name": "", "desc": "", "getMethod": {"canBuy": 1, "gold": 0, "remark": ""}},
    {"id": 4, "name": "火箭", "desc": "一飞冲天", "getMethod": {"canBuy": 1, "gold": 88000}},
]


class _State:
    """What the actions change: versions, stores and free-gift counts (reset with the world)."""

    def __init__(self):
        self.lock = threading.Lock()
        self.reset()

    def reset(self):
        self.version = "2.1"
        self.gift_list = copy.deepcopy(GIFT_LIST)
        self.custom = copy.deepcopy(CUSTOM_GIFTS)
        self.mount_version = "v1.9"
        self.mounts = copy.deepcopy(MOUNTS)
        self.stores = {}
        self.free = {}
        self.free_limit = {}


STATE = _State()
RESET_HOOKS.append(lambda service: STATE.reset())


def _store(uid):
    if uid not in STATE.stores:
        STATE.stores[uid] = {"treasures": copy.deepcopy(TREASURES),
                             "packages": [copy.deepcopy(PACKAGES[k]) for k in sorted(PACKAGES)],
                             "stuff": copy.deepcopy(STUFF)}
    return STATE.stores[uid]


def _as_int(value):
    if isinstance(value, bool):
        return int(value)
    if isinstance(value, (int, float)):
        return int(value)
    try:
        return int(str(value).strip())
    except ValueError:
        raise ApiError(701, "请求参数错误")


def _viewer(ctx, data, key):
    user = ctx.world.user(ctx.uid)
    if user is None:
        raise ApiError(10254, "用户未登录，请先登录")
    if key in data and _as_int(data[key]) != user["uid"]:
        raise ApiError(701, "请求参数错误")
    return user


def _catalogue_gift(sn):
    for entry in STATE.gift_list + STATE.custom:
        if entry["giftSn"] == sn:
            return entry
    return None


def _inflated(gift_list, count):
    """The catalogue grown to count panel gifts: the given ones, then numbered gifts spread over
    the five tabs (ids from 5001; the service has no pictures for them)."""
    out = list(gift_list)
    sn = 5001
    while sum(1 for g in out if g.get("displayType") == 1) < count:
        out.append(_gift(sn, "礼物%d" % sn, 1 + sn % 500, 1 + (sn - 5001) % 5))
        sn += 1
    return out


@control("gift-catalogue")
def _set_catalogue(service, args):
    """{version, giftList?, userCustomizedGifts?, count?}: the catalogue the service hands out;
    count grows it (the given or the current list) to that many panel gifts and, without a
    version, raises the version so viewers fetch it again."""
    with STATE.lock:
        if "version" in args:
            STATE.version = args["version"]
        if "giftList" in args:
            STATE.gift_list = args["giftList"]
        if "count" in args:
            STATE.gift_list = _inflated(STATE.gift_list, int(args["count"]))
            if "version" not in args:
                STATE.version = "%s.%d" % (STATE.version, int(args["count"]))
        if "userCustomizedGifts" in args:
            STATE.custom = args["userCustomizedGifts"]
    return 200, {"ok": True}


@control("mount-catalogue")
def _set_mounts(service, args):
    """{version, carInfos?}: the mount catalogue the service hands out."""
    with STATE.lock:
        if "version" in args:
            STATE.mount_version = args["version"]
        if "carInfos" in args:
            STATE.mounts = args["carInfos"]
    return 200, {"ok": True}


@control("gift-store")
def _set_store(service, args):
    """{uid, stuff?, treasures?, packages?, free?, freeLimit?}: the viewer's store, free gifts
    and how many free gifts may be held before production stops."""
    with STATE.lock:
        uid = int(args.get("uid", 10001))
        store = _store(uid)
        for key in ("stuff", "treasures", "packages"):
            if key in args:
                store[key] = args[key]
        if "free" in args:
            STATE.free[uid] = int(args["free"])
        if "freeLimit" in args:
            STATE.free_limit[uid] = int(args["freeLimit"])
    return 200, {"ok": True}


@action(1066, session="optional", fields={"version": TEXT})
def gift_catalogue(ctx, data):
    with STATE.lock:
        return {"version": STATE.version,
                "data": {"giftList": copy.deepcopy(STATE.gift_list)},
                "userCustomizedGifts": copy.deepcopy(STATE.custom),
                "pngFilepath": ctx.url(GIFT_FOLDER),
                "gifFilePath": ctx.url("/static/hix/images/gift_show_mobile/gif/"),
                "swfFilePath": ctx.url("/static/hix/images/gift_show_mobile/swf/")}


@action(2184, session="optional", fields={"userId": TEXT_OR_NUMBER})
def mount_catalogue(ctx, data):
    with STATE.lock:
        return {"data": {"version": STATE.mount_version, "carInfos": copy.deepcopy(STATE.mounts)}}


def _store_reply(store, with_treasures=True):
    reply = {"packageList": copy.deepcopy(store["packages"]), "stuffList": copy.deepcopy(store["stuff"])}
    if with_treasures:
        reply["treasureList"] = copy.deepcopy(store["treasures"])
    return reply


@action(1101, fields={"userId": TEXT})
def gift_store(ctx, data):
    user = _viewer(ctx, data, "userId")
    with STATE.lock:
        return {"data": _store_reply(_store(user["uid"]))}


def _add_stuff(store, sn, name, count, use_type):
    for item in store["stuff"]:
        if item["stuffSn"] == sn:
            item["stuffNums"] += count
            return
    store["stuff"].append({"stuffSn": sn, "name": name, "stuffNums": count, "useType": use_type})


@action(1102, fields={"userId": TEXT, "pkgId": TEXT})
def claim_package(ctx, data):
    user = _viewer(ctx, data, "userId")
    pkg_id = _as_int(data["pkgId"])
    with STATE.lock:
        store = _store(user["uid"])
        held = [p for p in store["packages"] if p["packageId"] == pkg_id]
        if not held:
            raise ApiError(10434, "礼包不存在或已领取")
        grant = PACKAGE_GRANTS.get(pkg_id)
        if grant is None:
            raise ApiError(10435, "该礼包只能在电脑版领取")
        store["packages"].remove(held[0])
        user["virtualCurrency"] += grant["beans"]
        for sn, name, count, use_type in grant["stuff"]:
            _add_stuff(store, sn, name, count, use_type)
        reply = {"amount": user["virtualCurrency"], "data": _store_reply(store, with_treasures=False)}
    return reply


@action(2190, fields={"userId": NUMBER, "id": NUMBER, "roomId": TEXT_OR_NUMBER, "fromType": TEXT})
def open_treasure(ctx, data):
    user = _viewer(ctx, data, "userId")
    if data["fromType"] != CLIENT_TYPE:
        raise ApiError(701, "请求参数错误")
    box = _as_int(data["id"])
    with STATE.lock:
        store = _store(user["uid"])
        held = [t for t in store["treasures"] if t["id"] == box]
        if not held:
            raise ApiError(10436, "宝箱不存在")
        store["treasures"].remove(held[0])
        prizes = TREASURE_PRIZES.get(box, [])
        for p in prizes:
            if p["stuffType"] != 4:
                _add_stuff(store, p["stuffSn"], p["stuffName"], p["stuffNums"], 2)
        return {"data": {"list": copy.deepcopy(prizes)}}


def _free_gift_user(ctx, data):
    # The free-gift requests carry no session: the viewer is named by "userId".
    user = ctx.world.user(_as_int(data["userId"]))
    if user is None:
        raise ApiError(10254, "用户未登录，请先登录")
    return user


def _free_limited(uid):
    return 1 if STATE.free.get(uid, 3) >= STATE.free_limit.get(uid, FREE_LIMIT) else 0


@action(2179, session="none", fields={"userId": TEXT_OR_NUMBER})
def free_gift_amount(ctx, data):
    user = _free_gift_user(ctx, data)
    with STATE.lock:
        amount = STATE.free.get(user["uid"], 3)
        limited = _free_limited(user["uid"])
    return {"data": {"amount": amount, "isLimited": limited}}


@action(2178, session="none", fields={"userId": TEXT_OR_NUMBER, "roomId": TEXT_OR_NUMBER})
def produce_free_gift(ctx, data):
    user = _free_gift_user(ctx, data)
    if str(data["roomId"]).strip() == "":
        raise ApiError(701, "请求参数错误")
    with STATE.lock:
        uid = user["uid"]
        if not _free_limited(uid):
            STATE.free[uid] = STATE.free.get(uid, 3) + 1
        limited = _free_limited(uid)
    return {"data": {"isLimited": limited}}


SEND_FIELDS = {"giftId": NUMBER, "uid": TEXT_OR_NUMBER, "receiveUid": NUMBER,
               "roomId": TEXT_OR_NUMBER, "type": NUMBER, "fromType": TEXT, "giftNum": NUMBER,
               "giftLevel": NUMBER, "isConsumeStorage": NUMBER, "isLianSong": NUMBER,
               "lianSongTime": NUMBER}


def gift_seed(sender, receiver_id, receiver_name, gift, count, room_id, combo):
    """The gift seed the room's message server broadcasts for a send."""
    msg = "%d|%d|%s||%d" % (gift["giftSn"], count, gift.get("giftName", ""), sender["uid"])
    return json.dumps({"type": 4, "act": 0, "code": 0, "msg": urllib.parse.quote(msg, safe=""),
                       "fi": sender["uid"], "fn": sender["nickName"], "ti": receiver_id,
                       "tn": receiver_name, "info": "", "roomId": str(room_id),
                       "userBadgeIds": "", "lianSongTime": combo, "mlink": "", "from": "",
                       "mtype": ""}, ensure_ascii=False)


@action(1006, fields=SEND_FIELDS)
def send_gift(ctx, data):
    user = _viewer(ctx, data, "uid")
    if data["fromType"] != CLIENT_TYPE or data["type"] != 1 or data["giftLevel"] != 1:
        raise ApiError(701, "请求参数错误")
    count = int(data["giftNum"])
    sn = int(data["giftId"])
    if count < 1:
        raise ApiError(701, "请求参数错误")
    held_combo = int(data["isLianSong"]) == 1
    with STATE.lock:
        gift = _catalogue_gift(sn)
        store = _store(user["uid"])
        if int(data["isConsumeStorage"]) == 1 and sn == FREE_GIFT:
            free = STATE.free.get(user["uid"], 3)
            if free < count:
                raise ApiError(STORE_SHORT, "免费礼物数量不足")
            STATE.free[user["uid"]] = free - count
        elif int(data["isConsumeStorage"]) == 1:
            items = [s for s in store["stuff"] if s["stuffSn"] == sn]
            if not items or items[0]["stuffNums"] < count:
                raise ApiError(STORE_SHORT, "道具数量不足")
            items[0]["stuffNums"] -= count
            if items[0]["stuffNums"] == 0:
                store["stuff"].remove(items[0])
            gift = gift or {"giftSn": sn, "giftName": items[0]["name"], "giftSenderCurrency": 0}
        else:
            if gift is None:
                raise ApiError(701, "请求参数错误")
            cost = gift["giftSenderCurrency"] * count
            if user["virtualCurrency"] < cost:
                raise ApiError(LOW_BALANCE_COMBO if held_combo else LOW_BALANCE, "余额不足")
            user["virtualCurrency"] -= cost
        amount = user["virtualCurrency"]
    receiver = ctx.world.user(int(data["receiveUid"]))
    room = ctx.service.room_server
    if room is not None:
        seed = gift_seed(user, int(data["receiveUid"]), receiver["nickName"] if receiver else "",
                         gift, count, data["roomId"], int(data["lianSongTime"]))
        room.push_seeds(str(data["roomId"]), [seed])
    return {"amount": amount}
