"""Profiles on the stand-in: the profile of a user or host (ACID 1005), the own profile (1020),
follow and fans lists (1017, pages by row offset), unfollow (1026), the car in use (1097), the
badge catalogue (2183), the nickname and sex change (1008) and the avatar upload (a plain
multipart POST to /app/upload/avatar, the address 1075 hands out as "uploadUrl"). Follow (1025) lives with the room's extras and writes the same follow
graph: the hall's "follows" (viewer uid -> followed uids), to which made-up viewers 30001 to
30045 are added as fans of host 20001, and 30001 to 30025 as fans of viewer 10001.

Who has a profile: the world's users, the hall's and the rooms' hosts, and the rooms' made-up
viewers (30001 and up). world/profiles.json adds to a uid's profile (badges, cars, families,
pretty number, levels); host 20001 of room 1234 is the rich one (9 shown badges, 3 cars of
which one permanent, guest of two families and member of one). Cars bought in the mall or won by
a task join the garage (add_car).

Nicknames: at most 10 UTF-16 units, no "<>"; one another world user holds answers 10083, one
holding a word of SENSITIVE_WORDS answers 601. An accepted nickname or sex shows in 1005/1020
(the world's user record changes until the next reset).

The avatar upload checks the request byte for byte: the query's "type" 1, "userId" the session's
uid, "sessionId" equal to the "SessionId" header, the Content-Type with the boundary
"----IOSFormBoundary461647731", and the body
  "\r\n--<boundary>\r\n" 'Content-Disposition: form-data; name="pic";filename="userAvatar.png"'
  "\r\nContent-Type: image/png\r\n\r\n" <PNG bytes> "\r\n--<boundary>--\r\n".
Anything else answers {"code": 701}; an unknown or expired session 10254/401. An accepted
picture is kept and becomes the user's "avatarUrl" (/static/uploaded-avatar/<uid>-<n>.png).
Faults for the upload: the "fault" control with "acid": "avatar".

Controls (POST /__standin/<name>):
  badge-catalogue  {"version": text, "badgeInfos": bool}: the catalogue's version (default
                   "v1.0.9"); "badgeInfos": false answers without the badge list
  badge-bump       {}: the catalogue's version one step newer (v1.0.9 -> v1.0.10)
  follow-graph     {"uid": n, "follow": [uids]}: uid follows each of them
  avatar-uploads   {}: {"uploads": [{"uid", "query", "contentType", "sessionHeader", "bodySize",
                   "accepted", "reason"}]} for every upload since the reset
"""

import copy
import datetime
import json
import os
import re
import threading
import urllib.parse

import http_api
from http_api import NUMBER, TEXT, TEXT_OR_NUMBER, ApiError, action, control
from api_account import as_int

_lock = threading.RLock()

# The catalogue: every badge the service knows.
_BADGE_NAMES = {7: "新人", 12: "话痨", 25: "夜猫子", 41: "送花使者", 52: "守护之星", 63: "人气王",
                74: "歌神", 85: "舞王", 96: "元老", 104: "富豪", 105: "大富豪", 106: "土豪",
                107: "大土豪", 108: "财神", 109: "大财神", 131: "财阀", 132: "巨富", 133: "首富"}


def _catalogue():
    badges = []
    for bid in sorted(set(range(1, 31)) | set(_BADGE_NAMES) | set(range(120, 130))):
        name = _BADGE_NAMES.get(bid) or ("VIP%d" % (bid - 119) if 120 <= bid <= 129 else "徽章%d" % bid)
        badges.append({"id": bid, "name": name, "desc": "%s徽章，闪耀在你的名片上" % name,
                       "getMethod": "获得方式：完成“%s”成就" % name, "type": 1 + bid % 3})
    return badges


def _fresh():
    return {"version": "v1.0.9", "withList": True, "gender": {}, "uploads": []}


def _st(service):
    with _lock:
        state = getattr(service, "_profile", None)
        if state is None:
            state = service._profile = _fresh()
        return state


def _reset(service):
    with _lock:
        service._profile = _fresh()
        _PICTURES.clear()


http_api.RESET_HOOKS.append(_reset)


def _extras(world):
    """world/profiles.json, read once per world reload; cars change in memory."""
    with _lock:
        state = getattr(world, "_profiles", None)
        if state is None or state[0] is not world.users:
            path = os.path.join(world.folder, "profiles.json")
            data = {}
            if os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    data = json.load(f)
            state = (world.users, data)
            world._profiles = state
        return state[1]


# -- the follow graph -----------------------------------------------------------------------------

FANS_OF_RICH_HOST = 45   # made-up viewers 30001.. follow host 20001
FANS_OF_VIEWER = 25      # and the first of them viewer 10001


def _follows(world):
    import api_hall
    data = api_hall.hall(world)
    follows = data["follows"]
    with _lock:
        if not data.get("_profileFans"):
            data["_profileFans"] = True
            for n in range(FANS_OF_RICH_HOST):
                follows.setdefault(str(30001 + n), []).append(20001)
            for n in range(FANS_OF_VIEWER):
                follows.setdefault(str(30001 + n), []).append(10001)
    return follows


def follow(ctx, viewer, target):
    """viewer follows target (idempotent)."""
    with _lock:
        followed = _follows(ctx.world).setdefault(str(viewer), [])
        if target not in followed:
            followed.append(target)


def unfollow(ctx, viewer, target):
    with _lock:
        followed = _follows(ctx.world).setdefault(str(viewer), [])
        if target in followed:
            followed.remove(target)


def following(world, uid):
    with _lock:
        return list(_follows(world).get(str(uid), []))


def fans(world, uid):
    with _lock:
        return [int(v) for v, followed in _follows(world).items() if uid in followed]


# -- profiles -------------------------------------------------------------------------------------

def _person(ctx, uid):
    """The basic record of anybody the stand-in knows, or None."""
    user = ctx.world.user(uid)
    if user is not None:
        return {"nickName": user.get("nickName", ""), "avatar": user.get("avatarUrl", ""),
                "isHost": 1 if user.get("isAuthenticated") else 0, "vip": user.get("vip", 0),
                "richLevel": user.get("richLevel", 0), "level": user.get("level", 0),
                "fansBase": 0, "mobileNo": user.get("mobileNo", "")}
    import api_hall
    for host in api_hall.hall(ctx.world)["hosts"]:
        if host["uid"] == uid:
            return {"nickName": host["nickName"], "avatar": host.get("avatarUrl", ""), "isHost": 1,
                    "vip": 0, "richLevel": 3, "level": host.get("level", 0),
                    "fansBase": 0}
    import api_room_extras
    person = api_room_extras._person(ctx, uid)
    if person is None:
        return None
    return {"nickName": person["nickName"], "avatar": person.get("avatar", ""),
            "isHost": person.get("isHost", 0), "vip": person.get("vip", 0),
            "richLevel": person.get("richLevel", 0), "level": person.get("level", 0),
            "fansBase": 0, "badgeIds": person.get("badgeIds", ""),
            "goodnum": person.get("goodnum", 0)}


def _abs(ctx, address):
    address = (address or "").replace("{base}", ctx.base)
    return ctx.url(address) if address.startswith("/") else address


def profile(ctx, uid, viewer):
    person = _person(ctx, uid)
    if person is None:
        raise ApiError(10005, "该用户不存在")
    extra = _extras(ctx.world).get(str(uid), {})
    level = extra.get("level", person["level"])
    rich = extra.get("richLevel", person["richLevel"])
    out = {
        "userNickname": person["nickName"], "userAvatarUrl": _abs(ctx, person["avatar"]),
        "isAuthenticated": person["isHost"],
        "isFollowingUser": 1 if viewer is not None and uid in following(ctx.world, viewer) else 0,
        "zUserId": uid,
        "gender": _st(ctx.service)["gender"].get(uid, extra.get("gender", 0)), "vip": extra.get("vip", person["vip"]),
        "vipChargeAmt": extra.get("vipChargeAmt", 0), "nextVipChargeAmt": extra.get("nextVipChargeAmt", 0),
        "levelscore": extra.get("levelscore", level * 1000),
        "nextlevelscore": extra.get("nextlevelscore", (level + 1) * 1000),
        "levelamount": extra.get("levelamount", rich * 500),
        "nextlevelamount": extra.get("nextlevelamount", (rich + 1) * 500),
        "followedNum": extra.get("followersBase", person["fansBase"]) + len(fans(ctx.world, uid)),
        "followingNum": len(following(ctx.world, uid)),
        "richLevel": rich, "level": level, "goodnum": extra.get("goodnum", person.get("goodnum", 0)),
        "badgeIds": extra.get("badgeIds", person.get("badgeIds", "")),
        "car": copy.deepcopy(extra.get("car", [])),
        "familyRoleInfo": copy.deepcopy(extra.get("familyRoleInfo",
                                                  {"hasFamily": 0, "isEmcee": person["isHost"],
                                                   "gustFamilyIds": []})),
        "mobileNo": person.get("mobileNo", ""),
    }
    return out


def _row(ctx, uid, viewer):
    """One person of a follow or fans list."""
    person = _person(ctx, uid)
    if person is None:
        person = {"nickName": "用户%d" % uid, "avatar": "", "isHost": 0, "vip": 0, "richLevel": 0,
                  "level": 0}
    return {"uid": uid, "nickName": person["nickName"], "imageUrl": _abs(ctx, person["avatar"]),
            "richLevel": person["richLevel"], "vip": person["vip"], "level": person["level"],
            "isAuthentication": person["isHost"],
            "isFollowed": 1 if viewer is not None and uid in following(ctx.world, viewer) else 0}


@action(1017, session="optional", fields={"begin": NUMBER, "limit": NUMBER, "targetUid": NUMBER,
                                          "type": NUMBER})
def follow_list(ctx, data):
    # "uid" is the viewer: null for a guest looking at somebody's list.
    if data.get("uid") is not None and not isinstance(data["uid"], (int, float)):
        raise ApiError(701, "请求参数错误")
    target = as_int(data["targetUid"])
    people = following(ctx.world, target) if as_int(data["type"]) == 1 else fans(ctx.world, target)
    begin, limit = max(0, as_int(data["begin"])), max(0, as_int(data["limit"]))
    page = people[begin:begin + limit]
    return {"data": {"fansList": [_row(ctx, uid, ctx.uid) for uid in page]}}


# The own profile's keys, by the other profile's.
_OWN_KEYS = {"userNickname": "nickname", "userAvatarUrl": "avatarUrl",
             "isAuthenticated": "isAuthentication"}


@action(1020, fields={"uid": TEXT_OR_NUMBER})
def own_profile(ctx, data):
    if as_int(data["uid"]) != ctx.uid:
        raise ApiError(701, "请求参数错误")
    other = profile(ctx, ctx.uid, ctx.uid)
    other.pop("isFollowingUser", None)
    other.pop("zUserId", None)
    return {"data": {_OWN_KEYS.get(k, k): v for k, v in other.items()}}


@action(1005, session="optional", fields={"zUserId": TEXT_OR_NUMBER})
def host_profile(ctx, data):
    # "uId" is the viewer (null for a guest); the session, when there is one, says who asks.
    viewer = ctx.uid
    if viewer is not None and data.get("uId") is not None and as_int(data["uId"]) != viewer:
        raise ApiError(701, "请求参数错误")
    return {"data": profile(ctx, as_int(data["zUserId"]), viewer)}


@action(1026, fields={"uid": TEXT_OR_NUMBER, "followingUid": TEXT_OR_NUMBER})
def unfollow_action(ctx, data):
    if as_int(data["uid"]) != ctx.uid:
        raise ApiError(701, "请求参数错误")
    unfollow(ctx, ctx.uid, as_int(data["followingUid"]))
    return {}


def add_car(world, uid, car_sn, car_name, days, today=None):
    """Puts a bought or won car in uid's garage for `days` days: a car already there runs that much
    longer (a permanent one stays permanent). The first car of a garage is put in use."""
    today = today or datetime.date.today()
    with _lock:
        cars = _extras(world).setdefault(str(uid), {}).setdefault("car", [])
        car = next((c for c in cars if c.get("carSn") == car_sn), None)
        if car is None:
            car = {"carName": car_name, "carSn": car_sn, "expireTime": today.isoformat(),
                   "isUse": 0 if any(c.get("isUse") == 1 for c in cars) else 1}
            cars.append(car)
        elif not car.get("expireTime"):
            return copy.deepcopy(car)
        try:
            start = max(today, datetime.date.fromisoformat(car["expireTime"]))
        except ValueError:
            start = today
        car["expireTime"] = (start + datetime.timedelta(days=days)).isoformat()
        return copy.deepcopy(car)


@action(1097, fields={"userId": TEXT_OR_NUMBER, "carSn": TEXT})
def change_car(ctx, data):
    if as_int(data["userId"]) != ctx.uid:
        raise ApiError(701, "请求参数错误")
    cars = _extras(ctx.world).get(str(ctx.uid), {}).get("car", [])
    sn = as_int(data["carSn"])
    if not any(car["carSn"] == sn for car in cars):
        raise ApiError(10097, "您还没有这辆座驾")
    with _lock:
        for car in cars:
            car["isUse"] = 1 if car["carSn"] == sn else 0
    return {}


@action(2183, session="optional")
def badge_catalogue(ctx, data):
    state = _st(ctx.service)
    out = {"version": state["version"]}
    if state["withList"]:
        out["badgeInfos"] = _catalogue()
    return {"data": out}


@control("badge-catalogue")
def _catalogue_control(service, args):
    state = _st(service)
    if "version" in args:
        state["version"] = args["version"]
    if "badgeInfos" in args:
        state["withList"] = bool(args["badgeInfos"])
    return 200, {"ok": True, "version": state["version"]}


@control("badge-bump")
def _bump(service, args):
    state = _st(service)
    prefix, rest = state["version"][:1], state["version"][1:]
    parts = rest.split(".")
    parts[-1] = str(int(parts[-1]) + 1)
    state["version"] = prefix + ".".join(parts)
    return 200, {"ok": True, "version": state["version"]}


@control("follow-graph")
def _follow_graph(service, args):
    """{"uid": n, "follow": [uids]}: uid follows each of them (tests build larger lists)."""
    class _Ctx:
        world = service.world
    for target in args.get("follow", []):
        follow(_Ctx, int(args["uid"]), int(target))
    return 200, {"ok": True, "following": following(service.world, int(args["uid"]))}


# -- profile editing ------------------------------------------------------------------------------

SENSITIVE_WORDS = ("敏感词", "违禁")
NICKNAME_MAX_UNITS = 10


def _utf16_units(text):
    return len(text.encode("utf-16-le")) // 2


@action(1008, fields={"uid": TEXT_OR_NUMBER, "type": NUMBER})
def change_info(ctx, data):
    """type 0: "info" is the new nickname; type 2: "info" is the sex (1 male, 2 female)."""
    if as_int(data["uid"]) != ctx.uid:
        raise ApiError(701, "请求参数错误")
    user = ctx.world.user(ctx.uid)
    if user is None:
        raise ApiError(10005, "该用户不存在")
    kind, info = data["type"], data.get("info")
    if kind == 0:
        if not isinstance(info, str) or not info:
            raise ApiError(701, "请求参数错误")
        if _utf16_units(info) > NICKNAME_MAX_UNITS or "<>" in info:
            raise ApiError(701, "请求参数错误")
        if any(word in info for word in SENSITIVE_WORDS):
            raise ApiError(601, "不能输入敏感词")
        other = ctx.world.find_user(nickName=info)
        if other is not None and other is not user:
            raise ApiError(10083, "昵称不能重复")
        with ctx.world.lock:
            user["nickName"] = info
        return {}
    if kind == 2:
        if isinstance(info, bool) or info not in (1, 2):
            raise ApiError(701, "请求参数错误")
        with _lock:
            _st(ctx.service)["gender"][ctx.uid] = int(info)
        return {}
    raise ApiError(701, "请求参数错误")


UPLOAD_PATH = "/app/upload/avatar"
BOUNDARY = b"----IOSFormBoundary461647731"
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

# Accepted pictures by file name ("<uid>-<n>.png"), served under /static/uploaded-avatar/.
_PICTURES = {}


def _json(obj):
    return 200, json.dumps(obj, ensure_ascii=False).encode("utf-8"), "application/json; charset=utf-8"


def _query_fields(query):
    # The address handed out already carries "?uid=n"; a client may join its own fields with "?"
    # or "&", so both separate fields here.
    out = {}
    for part in re.split(r"[?&]", query):
        if "=" in part:
            name, value = part.split("=", 1)
            out[urllib.parse.unquote_plus(name)] = urllib.parse.unquote_plus(value)
    return out


def _check_upload(service, fields, headers, body):
    """(uid, picture) or raises ApiError."""
    session_id = headers.get("sessionid")
    session = service.world.session(session_id) if session_id not in (None, "", "default") else None
    if session is None:
        raise ApiError(10254, "用户未登录，请先登录")
    if session.get("expired"):
        raise ApiError(401, "登录信息已失效，请重新登录")
    uid = session["uid"]
    if fields.get("type") != "1" or fields.get("userId") != str(uid):
        raise ApiError(701, "请求参数错误: type/userId")
    if fields.get("sessionId") != session_id or not fields.get("requeststamp"):
        raise ApiError(701, "请求参数错误: sessionId/requeststamp")
    if headers.get("content-type") != "multipart/form-data; boundary=" + BOUNDARY.decode():
        raise ApiError(701, "请求参数错误: Content-Type")
    head = (b"\r\n--" + BOUNDARY + b"\r\n" +
            b'Content-Disposition: form-data; name="pic";filename="userAvatar.png"' +
            b"\r\nContent-Type: image/png\r\n\r\n")
    tail = b"\r\n--" + BOUNDARY + b"--\r\n"
    if not body.startswith(head) or not body.endswith(tail) or len(body) < len(head) + len(tail):
        raise ApiError(701, "请求参数错误: multipart body")
    picture = body[len(head):len(body) - len(tail)]
    if not picture.startswith(PNG_SIGNATURE):
        raise ApiError(701, "请求参数错误: not a PNG picture")
    return uid, picture


def _upload(service, query, headers, body):
    fields = _query_fields(query)
    entry = {"uid": None, "query": query, "contentType": headers.get("content-type"),
             "sessionHeader": headers.get("sessionid"), "bodySize": len(body),
             "accepted": False, "reason": ""}
    with _lock:
        _st(service)["uploads"].append(entry)
    fault = service.take_fault("avatar")
    if fault and fault.delay:
        import time
        time.sleep(fault.delay)
    if fault and fault.drop:
        entry["reason"] = "dropped"
        return None
    if fault and fault.non_json:
        return 200, b"<html>502 Bad Gateway</html>", "text/html; charset=utf-8"
    if fault and fault.body is not None:
        return fault.status or 200, fault.body, fault.content_type or "application/json; charset=utf-8"
    if fault and fault.code is not None:
        entry["reason"] = "fault"
        return _json({"code": fault.code, "message": fault.message or ""})
    try:
        uid, picture = _check_upload(service, fields, headers, body)
    except ApiError as e:
        entry["reason"] = e.message
        return _json({"code": e.code, "message": e.message})
    with _lock:
        name = "%d-%d.png" % (uid, len(_PICTURES) + 1)
        _PICTURES[name] = picture
        entry.update(uid=uid, accepted=True)
    user = service.world.user(uid)
    if user is not None:
        with service.world.lock:
            user["avatarUrl"] = "{base}/static/uploaded-avatar/" + name
    return _json({"code": 200, "message": "上传成功"})


def _uploaded_picture(rest):
    with _lock:
        picture = _PICTURES.get(rest)
    return None if picture is None else (picture, "image/png")


http_api.POST_ROUTES[UPLOAD_PATH] = _upload
http_api.GENERATED_STATIC["uploaded-avatar/"] = _uploaded_picture


@control("avatar-uploads")
def _avatar_uploads(service, args):
    with _lock:
        return 200, {"ok": True, "uploads": copy.deepcopy(_st(service)["uploads"])}
