"""The live room's extras on the stand-in: the audience list (ACID 1007), user cards (2185), gag
and kick (2186/2187, announced to the room as seeds), follow (1025), seals (1099), guards
(2109/2110), the year-festival ticket (2191), the room menu's mall version and activities
(2181, and 2165 posted as a form) and the mall's mount purchase (GET on the mall host's root).

Every room holds 70 people: its host, the signed-in viewer who asks, and made-up viewers with
levels, VIP, seals, badges and mounts. Six of them guard the host.

Controls (POST /__standin/<name>):
  room-menu     {"mall": text, "activities": n}  the mall version and how many activities 2181
                and 2165 offer (default "7" and 2)
  year-ticket   {"seconds": n} or {"code": n, "message": text}: what ACID 2191 answers
  room-rights   {"uid", "gag": bool}: whether that user may gag and kick (default: VIP 2 and up)
  mount-buy     {"result": 0 | 1, "msg": text}: the mall's answer to a mount purchase
  room-audience {"count": n, "page": n}: how many people every room holds (default 70, at
                least the host and the asking viewer) and how many a page of 1007 answers
                (default 30; a larger page plays a server that sends a big room at once)
  room-moderate {"roomId", "uid", "by", "kick": bool}: someone (the host by default) gags or
                kicks uid, announced to the room as the actions announce it
"""

import threading
import urllib.parse

import http_api
import people
import room_seeds
from http_api import NUMBER, TEXT, TEXT_OR_NUMBER, ApiError, action, control
from api_account import as_int
from api_room import room_of

PAGE = 30
AUDIENCE = 70
GUARDS = 6

_lock = threading.RLock()

OFFERED_SEALS = list(range(4001, 4009)) + list(range(4011, 4031))


def _st(service):
    with _lock:
        state = getattr(service, "_room_extras", None)
        if state is None:
            state = _fresh()
            service._room_extras = state
        return state


def _fresh():
    return {"mall": "7", "activities": 2, "year": {"seconds": 3600}, "rights": {},
            "bought": {}, "gone": {}, "mount_buy": {"result": 1, "msg": ""}, "seals": {},
            "audience": AUDIENCE, "page": PAGE}


def _reset(service):
    with _lock:
        service._room_extras = _fresh()


http_api.RESET_HOOKS.append(_reset)


def made_up(uid):
    """A made-up viewer (uids 30001 and up): the same person on every call."""
    n = uid - 30001
    return {"uid": uid, "nickName": people.name_of(uid), "richLevel": (n * 7) % 30, "level": 0,
            "vip": [0, 0, 1, 2, 0, 3, 5, 0, 8, 0][n % 10], "seal": OFFERED_SEALS[n % len(OFFERED_SEALS)] if n % 9 == 4 else 0,
            "car": (n % 4) + 1 if n % 3 == 0 else 0,
            "goodnum": 123456 if n % 11 == 0 else (12345 if n % 11 == 5 else 0),
            "badgeIds": ",".join(str(b) for b in (7, 12, 25, 130, 41, 52, 63, 74)[: n % 9]),
            "avatar": "/static/avatar/default.png"}


def _host(room):
    return {"uid": room["hostId"], "nickName": room["zNickName"], "richLevel": 12,
            "level": room.get("zLevel", 0), "vip": 0, "seal": 0, "car": 4, "goodnum": 88888,
            "badgeIds": "7,12", "avatar": "/static/avatar/default.png", "isHost": 1}


def _world_person(ctx, uid):
    user = ctx.world.user(uid)
    if user is None:
        return None
    return {"uid": uid, "nickName": user.get("nickName", ""), "richLevel": user.get("richLevel", 0),
            "level": user.get("level", 0), "vip": user.get("vip", 0), "seal": 0,
            "car": user.get("car", 0), "goodnum": user.get("goodnum", 0),
            "badgeIds": user.get("userBadgeIds", "7"),
            "avatar": user.get("avatarUrl", "/static/avatar/default.png")}


def _person(ctx, uid):
    if uid >= 30001:
        return made_up(uid)
    person = _world_person(ctx, uid)
    if person is not None:
        return person
    for room in _rooms(ctx):
        if int(room["hostId"]) == uid:
            return _host(room)
    return None


def _rooms(ctx):
    import api_room
    return api_room._rooms(ctx.world)


def _abs(ctx, address):
    address = address.replace("{base}", ctx.base)
    return ctx.url(address) if address.startswith("/") else address


def audience(ctx, room):
    """The room's people in list order: host, the asking viewer, made-up viewers."""
    state = _st(ctx.service)
    gone = state["gone"].get(str(room["roomId"]), set())
    people = [_host(room)]
    if ctx.uid is not None and _world_person(ctx, ctx.uid) is not None:
        people.append(_world_person(ctx, ctx.uid))
    uid = 30001
    while len(people) < state["audience"]:
        people.append(made_up(uid))
        uid += 1
    seals = state["seals"].get(str(room["roomId"]), {})
    out = []
    for p in people:
        if p["uid"] in gone:
            continue
        p = dict(p)
        p["seal"] = seals.get(p["uid"], p["seal"])
        out.append(p)
    return out


def _member(ctx, p):
    return {"uid": p["uid"], "level": p["level"], "levelName": str(p["richLevel"]),
            "vip": p["vip"], "seal": p["seal"], "isAuthentication": p.get("isHost", 0),
            "nickName": p["nickName"], "phoneAvatar": _abs(ctx, p["avatar"])}


@action(1007, session="optional",
        fields={"uid": TEXT_OR_NUMBER, "roomId": TEXT, "begin": TEXT_OR_NUMBER})
def audience_page(ctx, data):
    room = room_of(ctx.world, data["roomId"])
    if room is None:
        raise ApiError(10046, "房间不存在")
    page = as_int(data["begin"])
    if page is None or page < 0:
        raise ApiError(701, "请求参数错误")
    people = audience(ctx, room)
    size = _st(ctx.service)["page"]
    members = [_member(ctx, p) for p in people[page * size:(page + 1) * size]]
    return {"userTotal": len(people), "data": {"infoList": members}}


@action(2185, session="optional", fields={"userId": NUMBER})
def card(ctx, data):
    person = _person(ctx, int(data["userId"]))
    if person is None:
        raise ApiError(10050, "用户不存在")
    return {"data": {"userId": person["uid"], "level": person["level"],
                     "richLevel": person["richLevel"], "vipLevel": person["vip"],
                     "car": person["car"], "goodnum": person["goodnum"],
                     "badgeIds": person["badgeIds"], "nickName": person["nickName"],
                     "avatar": _abs(ctx, person["avatar"])}}


def _may_gag(ctx, room, uid):
    rights = _st(ctx.service)["rights"]
    if uid in rights:
        return rights[uid]
    user = ctx.world.user(uid) or {}
    return uid == int(room["hostId"]) or as_int(user.get("vip", 0)) >= 2


def _gag_or_kick(ctx, data, kick):
    room = room_of(ctx.world, data["roomId"])
    if room is None:
        raise ApiError(10046, "房间不存在")
    own, target = as_int(data["userId"]), as_int(data["toUserId"])
    if own != ctx.uid:
        raise ApiError(701, "请求参数错误")
    if target == own:
        raise ApiError(10072, "不能对自己操作")
    if target == int(room["hostId"]):
        raise ApiError(10071, "不能对主播使用")
    if not _may_gag(ctx, room, own):
        raise ApiError(10070, "您没有权限，VIP2以上才能禁言和踢人")
    _announce(ctx, room, own, target, kick)
    return {}


def _announce(ctx, room, own, target, kick):
    """Tells the room: a gag or a kick seed; the kicked leave the list and may not come back."""
    who = _person(ctx, target) or {"nickName": "用户%d" % target}
    me = _person(ctx, own) or {"nickName": ""}
    server = getattr(ctx.service, "room_server", None)
    if kick:
        seed = room_seeds.kick(target, who["nickName"], own, me["nickName"])
        import api_room
        state = api_room._st(ctx.service)
        with _lock:
            state["kicked"].add((target, str(room["roomId"])))
            _st(ctx.service)["gone"].setdefault(str(room["roomId"]), set()).add(target)
    else:
        seed = room_seeds.gag(target, who["nickName"], own, me["nickName"])
    if server is not None:
        server.push_seeds(str(room["roomId"]), [seed])


@control("room-moderate")
def _moderate(service, args):
    """{"roomId", "uid", "by", "kick": bool}: someone in the room gags or kicks uid."""
    ctx = _Ctx(service, None)
    room = room_of(service.world, args["roomId"])
    if room is None:
        return 404, {"ok": False, "error": "no such room"}
    _announce(ctx, room, int(args.get("by", room["hostId"])), int(args["uid"]), bool(args.get("kick")))
    return 200, {"ok": True}


GAG_FIELDS = {"userId": TEXT_OR_NUMBER, "toUserId": NUMBER, "roomId": TEXT}


@action(2186, fields=GAG_FIELDS)
def gag(ctx, data):
    return _gag_or_kick(ctx, data, kick=False)


@action(2187, fields=GAG_FIELDS)
def kick(ctx, data):
    return _gag_or_kick(ctx, data, kick=True)


@action(1025, fields={"uid": TEXT_OR_NUMBER, "followingUid": TEXT_OR_NUMBER})
def follow(ctx, data):
    if as_int(data["uid"]) != ctx.uid:
        raise ApiError(701, "请求参数错误")
    import api_profile  # the one follow graph, which profiles read
    api_profile.follow(ctx, ctx.uid, as_int(data["followingUid"]))
    return {}


@action(1099, fields={"userId": TEXT_OR_NUMBER, "fn": TEXT, "tid": TEXT_OR_NUMBER,
                      "tn": TEXT, "rid": TEXT_OR_NUMBER, "seal": TEXT_OR_NUMBER})
def seal(ctx, data):
    seal_id = as_int(data["seal"])
    price = 2000 if 4101 <= seal_id <= 4112 else 400
    if not (4001 <= seal_id <= 4008 or 4011 <= seal_id <= 4030 or 4101 <= seal_id <= 4112):
        raise ApiError(10060, "印章不存在")
    user = ctx.world.user(ctx.uid)
    if user is None or as_int(data["userId"]) != ctx.uid:
        raise ApiError(701, "请求参数错误")
    if price == 2000 and as_int(user.get("vip", 0)) < 8:
        raise ApiError(10061, "达到VIP8以上才能盖高级章")
    with _lock:
        balance = as_int(user.get("virtualCurrency", 0))
        if balance < price:
            raise ApiError(10062, "余额不足")
        user["virtualCurrency"] = balance - price
        amount = user["virtualCurrency"]
        _st(ctx.service)["seals"].setdefault(str(data["rid"]), {})[as_int(data["tid"])] = seal_id
    server = getattr(ctx.service, "room_server", None)
    if server is not None:
        server.push_seeds(str(data["rid"]), [room_seeds.seal(ctx.uid, data["fn"], as_int(data["tid"]),
                                                             data["tn"], seal_id)])
    return {"data": {"amount": amount}}


def _guards(ctx, room_id):
    guards = [made_up(30001 + 3 * i) for i in range(GUARDS)]
    out = [{"uid": g["uid"], "nickname": g["nickName"], "avatar": _abs(ctx, g["avatar"])}
           for g in guards]
    out.extend(_st(ctx.service)["bought"].get(str(room_id), []))
    return out


@action(2110, session="optional", fields={"uid": TEXT, "roomId": TEXT})
def guard_list(ctx, data):
    return {"data": {"list": _guards(ctx, data["roomId"])}}


@action(2109, fields={"uid": TEXT, "roomId": TEXT, "type": TEXT})
def buy_guard(ctx, data):
    if data["type"] not in ("1", "2"):
        raise ApiError(701, "请求参数错误")
    user = ctx.world.user(ctx.uid)
    if user is None:
        raise ApiError(10032, "您还未登录，请先登录")
    price = 30000 if data["type"] == "1" else 300000
    with _lock:
        balance = as_int(user.get("virtualCurrency", 0))
        if balance < price:
            raise ApiError(10062, "余额不足")
        user["virtualCurrency"] = balance - price
        _st(ctx.service)["bought"].setdefault(str(data["roomId"]), []).append(
            {"uid": ctx.uid, "nickname": user.get("nickName", ""),
             "avatar": _abs(ctx, user.get("avatarUrl", ""))})
    return {}


@action(2191, fields={"userId": TEXT_OR_NUMBER, "roomId": TEXT, "fromType": TEXT})
def year_ticket(ctx, data):
    year = _st(ctx.service)["year"]
    if "code" in year:
        raise ApiError(year["code"], year.get("message", ""))
    return {"data": {"seconds": year.get("seconds", 0)}}


ACTIVITIES = [("年度盛典", "year"), ("春日踏青", "spring"), ("周末狂欢", "weekend")]


def _activities(ctx, count):
    listed = []
    for i in range(count):
        name, page = ACTIVITIES[i % len(ACTIVITIES)]
        listed.append({"hasActivity": True, "activityName": name,
                       "icon": ctx.url("/static/hix/images/activity/%d.png" % (i + 1)),
                       "activityUrl": ctx.url("/static/mall/activity/%s.html" % page), "id": i + 1})
    return listed


@action(2181, session="optional", fields={"uid": TEXT_OR_NUMBER})
def shake(ctx, data):
    state = _st(ctx.service)
    return {"data": {"mall": state["mall"], "activity": 1 if state["activities"] else 0,
                     "activities": _activities(ctx, state["activities"])}}


@control("room-menu")
def _menu(service, args):
    state = _st(service)
    with _lock:
        if "mall" in args:
            state["mall"] = str(args["mall"])
        if "activities" in args:
            state["activities"] = int(args["activities"])
    return 200, {"ok": True}


@control("year-ticket")
def _year(service, args):
    with _lock:
        _st(service)["year"] = dict(args)
    return 200, {"ok": True}


@control("room-rights")
def _rights(service, args):
    with _lock:
        _st(service)["rights"][int(args["uid"])] = bool(args.get("gag", True))
    return 200, {"ok": True}


@control("room-audience")
def _room_audience(service, args):
    state = _st(service)
    with _lock:
        if "count" in args:
            state["audience"] = max(2, int(args["count"]))
        if "page" in args:
            state["page"] = max(1, int(args["page"]))
    return 200, {"ok": True}


@control("mount-buy")
def _mount_buy(service, args):
    with _lock:
        _st(service)["mount_buy"] = {"result": int(args.get("result", 1)), "msg": args.get("msg", "")}
    return 200, {"ok": True}


# -- what the plain API path cannot take: a form post and the mall's root ----------------------

class _Ctx:
    def __init__(self, service, session_id):
        self.service = service
        self.world = service.world
        self.session_id = session_id
        session = service.world.session(session_id) if session_id else None
        self.uid = session["uid"] if session else None

    @property
    def base(self):
        return self.service.base

    def url(self, path):
        return self.service.base + path


def _with_extras(make_handler):
    def make(service):
        base = make_handler(service)

        class Handler(base):
            def do_POST(self):
                url = urllib.parse.urlsplit(self.path)
                query = urllib.parse.parse_qs(url.query)
                if url.path != http_api.API_PATH or query.get("ACID", [""])[0] != "2165":
                    return base.do_POST(self)
                body = self._body()
                headers = {k.lower(): v for k, v in self.headers.items()}
                service.record({"acid": 2165, "version": query.get("VERS", [""])[0],
                                "method": "POST", "path": self.path, "headers": headers,
                                "body": body})
                fault = service.take_fault(2165)
                if fault and fault.drop:
                    self._drop()
                    return
                if fault and fault.code is not None:
                    return self._send_json({"code": fault.code, "message": fault.message or ""})
                form = urllib.parse.parse_qs(body.decode("utf-8", "replace"))
                if not form.get("requeststamp"):
                    return self._send_json({"code": 701, "message": "请求参数错误"})
                ctx = _Ctx(service, headers.get("sessionid"))
                count = _st(service)["activities"]
                self._send_json({"code": 200, "message": "成功",
                                 "data": {"activities": _activities(ctx, count)}})

            def do_GET(self):
                url = urllib.parse.urlsplit(self.path)
                query = urllib.parse.parse_qs(url.query)
                if url.path not in ("", "/") or "carSn" not in query:
                    return base.do_GET(self)
                heard = {"sessionId": self.headers["sessionId"]} if self.headers.get("sessionId") else {}
                service.record({"acid": "mall", "version": "", "method": "GET",
                                "path": self.path, "headers": heard, "body": b""})
                # The mall reads the session from the query alone, as the rooms send it.
                session = query.get("sessionId", [""])[0]
                ctx = _Ctx(service, session)
                answer = dict(_st(service)["mount_buy"])
                if ctx.uid is None or str(ctx.uid) != query.get("userId", [""])[0]:
                    answer = {"result": 0, "msg": "请先登录"}
                self._send_json(answer)

        return Handler

    make.room_extras = True
    return make


if not getattr(http_api._make_handler, "room_extras", False):
    http_api._make_handler = _with_extras(http_api._make_handler)
