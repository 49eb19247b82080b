"""The live room's paid messages: the site-wide horn (ACID 2157) and the fly screen (ACID 1098).

A horn costs 4000 gold beans and is broadcast as a horn seed (code 50, type 4, kind "0") to
every room of the message server that has anyone in it; a fly screen costs 1600 beans, needs
VIP 2 or more and is relayed as a fly-screen seed (code 0, type 4, act 1) to the participants of
its room. Both take the beans from the viewer's "virtualCurrency"; the fly screen answers with
the balance left ("data" -> "amount").

Errors: 10254 not signed in; 701 fields that do not fit (another user's id, empty text, a
wrong "fromType"); 10062 too few beans; 10065 a fly screen below VIP 2.
"""

import room_seeds
from http_api import NUMBER, TEXT, TEXT_OR_NUMBER, ApiError, action, control
from api_account import CLIENT_TYPE

HORN_COST = 4000
FLY_COST = 1600
LOW_BALANCE = 10062
VIP_TOO_LOW = 10065


def _as_int(value):
    try:
        return int(float(str(value).strip()))
    except ValueError:
        raise ApiError(701, "请求参数错误")


def _viewer(ctx, claimed):
    user = ctx.world.user(ctx.uid)
    if user is None:
        raise ApiError(10254, "用户未登录，请先登录")
    if _as_int(claimed) != user["uid"]:
        raise ApiError(701, "请求参数错误")
    return user


def _charge(user, cost):
    if user.get("virtualCurrency", 0) < cost:
        raise ApiError(LOW_BALANCE, "余额不足")
    user["virtualCurrency"] -= cost
    return user["virtualCurrency"]


def _server(ctx):
    return getattr(ctx.service, "room_server", None)


def occupied_rooms(server):
    with server._lock:
        return sorted({p.room for p in server.participants
                       if p.connected and not p.closed and p.room})


@action(2157, fields={"uid": TEXT_OR_NUMBER, "roomId": TEXT_OR_NUMBER, "content": TEXT,
                      "fromType": TEXT})
def send_horn(ctx, data):
    user = _viewer(ctx, data["uid"])
    if data["fromType"] != CLIENT_TYPE or not data["content"].strip():
        raise ApiError(701, "请求参数错误")
    _charge(user, HORN_COST)
    server = _server(ctx)
    if server is not None:
        seed = room_seeds.site_horn(user["nickName"], data["content"], str(data["roomId"]), "0")
        for room in occupied_rooms(server):
            server.push_seeds(room, [seed])
    return {"message": "发送成功"}


@action(1098, fields={"userId": NUMBER, "fn": TEXT, "tid": NUMBER, "tn": TEXT, "msg": TEXT,
                      "rid": TEXT_OR_NUMBER})
def send_fly_screen(ctx, data):
    user = _viewer(ctx, data["userId"])
    if not data["msg"].strip():
        raise ApiError(701, "请求参数错误")
    if _as_int(user.get("vip", 0)) < 2:
        raise ApiError(VIP_TOO_LOW, "VIP2以上才能发送飞屏")
    amount = _charge(user, FLY_COST)
    server = _server(ctx)
    if server is not None:
        seed = room_seeds.fly_screen(user["uid"], user["nickName"], data["msg"], data["tn"])
        server.push_seeds(str(data["rid"]), [seed])
    return {"data": {"amount": amount}}


@control("room-input-user")
def _set_user(service, args):
    """Tests: {"uid", "virtualCurrency"?, "vip"?} sets those fields of a world user."""
    user = service.world.user(int(args["uid"]))
    if user is None:
        return 404, {"ok": False, "error": "no such user"}
    for key in ("virtualCurrency", "vip"):
        if key in args:
            user[key] = args[key]
    return 200, {"ok": True, "user": {k: user.get(k) for k in ("uid", "virtualCurrency", "vip")}}
