"""Profiles on the stand-in: the profile of a user or host (ACID 1005), the own profile (1020),
follow and fans lists (1017, pages by row offset), unfollow (1026), the car in use (1097) and
the badge catalogue (2183). Follow (1025) lives with the room's extras and writes the same follow
graph: the hall's "follows" (viewer uid -> followed uids), to which made-up viewers 30001 to
30045 are added as fans of host 20001, and 30001 to 30025 as fans of viewer 10001.

Who has a profile: the world's users, the hall's and the rooms' hosts, and the rooms' made-up
viewers (30001 and up). world/profiles.json adds to a uid's profile (badges, cars, families,
pretty number, levels); host 20001 of room 1234 is the rich one (9 shown badges, 3 cars of
which one permanent, guest of two families and member of one).

Controls (POST /__standin/<name>):
  badge-catalogue  {"version": text, "badgeInfos": bool}: the catalogue's version (default
                   "v1.0.9"); "badgeInfos": false answers without the badge list
  badge-bump       {}: the catalogue's version one step newer (v1.0.9 -> v1.0.10)
  follow-graph     {"uid": n, "follow": [uids]}: uid follows each of them
"""

import copy
import json
import os
import threading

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
    return {"version": "v1.0.9", "withList": True}


def _st(service):
    with _lock:
        state = getattr(service, "_profile", None)
        if state is None:
            state = service._profile = _fresh()
        return state


def _reset(service):
    with _lock:
        service._profile = _fresh()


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
        "zUserId": uid, "gender": extra.get("gender", 0), "vip": extra.get("vip", person["vip"]),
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
