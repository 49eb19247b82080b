"""The live room's side of the stand-in: room entry (ACID 1004), the static host's badge,
mount and activity pictures (under /static/hix/images/, drawn by the build), seeds on request
of a test, and the lively default room.

Rooms come from the world file "rooms.json":
  [{"roomId", "hostId", "zNickName", "zLevel", "isLive", "privNotice", "pubNotice"}, ...]
The entry reply points the client at the room message server started beside the API
("messageFmsUrl") and at the live host of tools/standin/live-stream.sh ("fmsUrl": the
environment variable KAVUNO_LIVE_STREAM, by default rtmp://127.0.0.1:1935/live; set empty, no
live host: the reply names no stream address). The live host serves every room of the world
(tools/standin/live_rooms.py) but those marked "stream": false, in rooms.json or on a host of
hall.json; such a room's player finds no stream there.

Controls (POST /__standin/<name>):
  room-kick     {"uid", "roomId"}         the user gets 10045 on entering that room
  room-seeds    {"roomId", "kinds": [...]} or {"roomId", "seeds": [...]}: sends seeds of the
                named kinds (room_seeds.every_kind names; "all" for every one) or given texts
  room-lively   {"on": bool, "interval": s}  the lively room, on by default for rooms entered
  room-entry    {"roomId", "data": {...}} fields to put in (or, with null, take out of) the
                entry reply of that room; {"roomId", "noData": true} leaves "data" out
  room-flood    {"roomId", "calls", "rate", "perCall", "seeds": [...]}: numbered seeds ("{n}")
                sent as "sendMsg" calls at a rate (calls a second, 0: at once); room-flood-status
                {} tells how far the last flood got
  room-server   {"hold_window", "window", "peer_bandwidth", "flood_on_join",
                "stall_after_connect", ...}: settings
                of the room message server (room_server.RoomServer.control "config")
"""

import json
import os
import threading
import urllib.parse

import http_api
import pictures
import room_seeds
from http_api import TEXT, TEXT_OR_NUMBER, ApiError, action, control
from api_account import as_int

HERE = os.path.dirname(os.path.abspath(__file__))
# The pictures of the static host, as the client asks for them (ServerConfig::staticHost).
IMAGE_PREFIX = "/static/hix/images/"

_lock = threading.Lock()

# Called on the table of seed kinds before "room-seeds" picks from it: fn(table {kind: seed
# text}, control args) -> the table to use (the hostile-text control puts its text in).
SEED_KIND_HOOKS = []


def _st(service):
    """This service's room state (kicks, entry changes, the lively room)."""
    with _lock:
        state = getattr(service, "_room_state", None)
        if state is None:
            state = {"kicked": set(), "lively_on": True, "interval": 0.8, "drivers": {},
                     "entry": {}, "no_data": set()}
            service._room_state = state
        return state


def _rooms(world):
    path = os.path.join(world.folder, "rooms.json")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def room_of(world, room_id):
    for room in _rooms(world):
        if str(room["roomId"]) == str(room_id):
            return room
    # Every host of the hall has a room as well.
    import api_hall
    found = api_hall.room_record(world, room_id)
    if found is not None:
        return found
    # A host's room answers to the host's uid too (the family home enters rooms by host uid).
    for room in _rooms(world):
        if str(room.get("hostId")) == str(room_id):
            return room
    return None


def live_stream_base():
    """The live host's address of the rooms' streams ("" where there is no live host)."""
    return os.environ.get("KAVUNO_LIVE_STREAM", "rtmp://127.0.0.1:1935/live")


def image_root():
    """Where the image generator drew the image host's pictures."""
    for candidate in (os.environ.get("KAVUNO_RESOURCE_DIR"),
                      os.path.join(os.environ.get("KAVUNO_BUILD_DIR", ""), "resources")
                      if os.environ.get("KAVUNO_BUILD_DIR") else None,
                      os.path.join(HERE, "..", "..", "build", "resources")):
        if candidate and os.path.isdir(os.path.join(candidate, "standin")):
            return os.path.abspath(os.path.join(candidate, "standin"))
    return None


# -- the lively room ---------------------------------------------------------------------------

class LivelyDriver(threading.Thread):
    """Sends the lively room's seeds to a room of the message server while anyone is in it."""

    def __init__(self, state, server, room_id, host_id, host_name):
        super().__init__(daemon=True)
        self.state = state
        self.server = server
        self.room_id = str(room_id)
        self.stop_event = threading.Event()
        self.room = room_seeds.LivelyRoom(host=host_id, host_name=host_name, room_id=self.room_id)

    def run(self):
        while not self.stop_event.wait(self.state["interval"]):
            if not self.state["lively_on"]:
                continue
            try:
                if self.server.room_participants(self.room_id):
                    batch = self.room.step()
                    if batch:
                        self.server.push_seeds(self.room_id, batch)
            except Exception:  # a closed connection must not end the room
                pass

    def stop(self):
        self.stop_event.set()


def _start_lively(service, room):
    server = getattr(service, "room_server", None)
    state = _st(service)
    if server is None or not state["lively_on"]:
        return
    key = (id(server), str(room["roomId"]))
    with _lock:
        if key in state["drivers"]:
            return
        driver = LivelyDriver(state, server, room["roomId"], room.get("hostId", 0),
                              room.get("zNickName", ""))
        state["drivers"][key] = driver
    driver.start()


def _reset(service):
    server = getattr(service, "room_server", None)
    if server is not None:
        server.hold_window = False
        server.flood_on_join = None
        server.peer_bandwidth = None
        server.window = 2500000
        server.connect_mode = 'fms'
        server.stall_after_connect = 0
    state = _st(service)
    with _lock:
        state["kicked"].clear()
        state["entry"].clear()
        state["no_data"].clear()
        state["lively_on"] = True
        state["interval"] = 0.8


http_api.RESET_HOOKS.append(_reset)


# -- room entry --------------------------------------------------------------------------------

@action(1004, session="optional",
        fields={"uid": TEXT_OR_NUMBER, "roomId": TEXT, "pubId": TEXT_OR_NUMBER, "regTerm": TEXT})
def enter_room(ctx, data):
    room = room_of(ctx.world, data["roomId"])
    if room is None:
        raise ApiError(10046, "房间不存在")
    uid = as_int(data["uid"])
    user = ctx.world.user(ctx.uid) if ctx.uid is not None else None
    if user is not None and uid != user["uid"]:
        raise ApiError(701, "请求参数错误")
    state = _st(ctx.service)
    with _lock:
        if (uid, str(room["roomId"])) in state["kicked"]:
            raise ApiError(10045, "您已被踢出房间")
        extra = dict(state["entry"].get(str(room["roomId"]), {}))
        no_data = str(room["roomId"]) in state["no_data"]
    if no_data:
        return {}
    server = getattr(ctx.service, "room_server", None)
    port = server.port if server is not None else 0
    if server is not None:
        # The message server answers "getStreamInfo" with the room's live state.
        server.live.setdefault(str(room["roomId"]), bool(room.get("isLive", False)))
    user = user or {}
    rich = user.get("richLevel", 0)
    vip = user.get("vip", 0)
    enter_msg = room_seeds.enter_record(rich=rich, vip=vip, car=user.get("car", 0))
    reply = {
        "uid": uid,
        "nickName": user.get("nickName", "游客%d" % uid if uid > 0 else "游客"),
        "amount": user.get("virtualCurrency", 0),
        "isAthentication": user.get("isAuthenticated", 0),
        "zNickName": room["zNickName"],
        "zLevel": room.get("zLevel", 0),
        "hostId": room["hostId"],
        "roomId": str(room["roomId"]),
        "role": "viewer",
        "level": user.get("level", 0),
        "richLevel": rich,
        "vip": vip,
        "jLevel": 0, "jRichLevel": 0, "juId": 0, "jNickName": "", "jIsAuthentication": "0",
        "hide": 0, "isAdmin": 0, "isRowMike": 0, "roomType": 1,
        "streamNames": "%s/0" % room["roomId"],
        "micUserInfo": {},
        "pubUrl": live_stream_base(),
        "fmsUrl": live_stream_base(),
        "messageFmsUrl": "rtmp://127.0.0.1:%d/hix" % port,
        "red5Url": "rtmp://127.0.0.1:%d/hix" % port,
        "red5UrlRtmpt": "rtmpt://127.0.0.1:%d/hix" % port,
        "privNotice": room.get("privNotice", ""),
        "pubNotice": room.get("pubNotice", ""),
        "seal": "0",
        "props": [],
        "isFollow": 0,
        "userMsg": {"msg": enter_msg, "userBadgeIds": user.get("userBadgeIds", "7")},
        "broadcastListNew": [],
    }
    import api_fruit
    reply.update(api_fruit.entry_fields(uid, room["roomId"]))
    for key, value in extra.items():
        if value is None:
            reply.pop(key, None)
        else:
            reply[key] = value
    _start_lively(ctx.service, room)
    return {"data": reply}


# -- controls ----------------------------------------------------------------------------------

@control("room-kick")
def _kick(service, args):
    state = _st(service)
    with _lock:
        state["kicked"].add((int(args["uid"]), str(args["roomId"])))
    return 200, {"ok": True}


@control("room-entry")
def _entry(service, args):
    room_id = str(args["roomId"])
    state = _st(service)
    with _lock:
        if args.get("noData"):
            state["no_data"].add(room_id)
        else:
            state["no_data"].discard(room_id)
        state["entry"].setdefault(room_id, {}).update(args.get("data", {}))
    return 200, {"ok": True}


@control("room-lively")
def _lively(service, args):
    state = _st(service)
    with _lock:
        if "on" in args:
            state["lively_on"] = bool(args["on"])
        if "interval" in args:
            state["interval"] = max(0.01, float(args["interval"]))
    return 200, {"ok": True, "on": state["lively_on"]}


@control("room-seeds")
def _seeds(service, args):
    server = getattr(service, "room_server", None)
    if server is None:
        return 409, {"ok": False, "error": "no room message server"}
    texts = seeds_for(args)
    if texts is None:
        return 400, {"ok": False, "error": "unknown kind"}
    sent = server.push_seeds(str(args["roomId"]), texts, args.get("channel", "public"))
    return 200, {"ok": True, "sent": sent, "seeds": texts}


def seeds_for(args):
    """The seed texts a request names: given texts, or kinds of room_seeds.every_kind."""
    if "seeds" in args:
        return [str(s) for s in args["seeds"]]
    table = dict(room_seeds.every_kind(**args.get("people", {})))
    for hook in SEED_KIND_HOOKS:
        table = hook(table, args)
    kinds = args.get("kinds", [])
    if kinds == "all" or kinds == ["all"]:
        return list(table.values())
    if any(k not in table for k in kinds):
        return None
    return [table[k] for k in kinds]


# -- the static image host's pictures -----------------------------------------------------------

def _with_images(make_handler):
    def make(service):
        base = make_handler(service)

        class Handler(base):
            def do_GET(self):
                path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
                if not path.startswith(IMAGE_PREFIX):
                    return base.do_GET(self)
                # The static folder's own pictures (the gift files) come first.
                rel = os.path.normpath(path[len(http_api.STATIC_PREFIX):])
                own = os.path.abspath(os.path.join(service.static_dir, rel))
                if own.startswith(service.static_dir + os.sep) and os.path.isfile(own):
                    return base.do_GET(self)
                root = image_root()
                file = os.path.abspath(os.path.join(root, rel)) if root else None
                if (file is None or not file.startswith(root + os.sep) or not file.endswith(".png")
                        or not os.path.isfile(file)):
                    # Without the build's pictures the stand-in draws its own.
                    drawn = pictures.image_host_picture(path[len(IMAGE_PREFIX):])
                    if drawn is None:
                        self._send(404, b"not found", "text/plain; charset=utf-8")
                    else:
                        self._send(200, drawn, "image/png")
                    return
                with open(file, "rb") as f:
                    self._send(200, f.read(), "image/png")

            do_HEAD = do_GET

        return Handler

    make.room_images = True
    return make


if not getattr(http_api._make_handler, "room_images", False):
    http_api._make_handler = _with_images(http_api._make_handler)


# -- the room message server, for tests ---------------------------------------------------------

def _server(service):
    return getattr(service, "room_server", None)


@control("room-events")
def _events(service, args):
    """{"kind": "connect" | "call" | "joined" ...}: what the room message server recorded."""
    server = _server(service)
    if server is None:
        return 409, {"ok": False, "error": "no room message server"}
    events = [{k: v for k, v in e.items() if k in ("kind", "uid", "room", "params", "method", "args",
                                                    "flashVer", "swfUrl", "transport", "app", "tcUrl",
                                                    "value", "sent", "at_message_end", "calls", "seeds")}
              for e in server.events_of(args.get("kind", "connect"))]
    return 200, {"ok": True, "events": events}


@control("room-participants")
def _participants(service, args):
    server = _server(service)
    if server is None:
        return 409, {"ok": False, "error": "no room message server"}
    return 200, {"ok": True, "uids": [p.uid for p in server.room_participants(str(args["roomId"]))]}


@control("room-fault")
def _fault(service, args):
    """{"kind": "close" | ..., "roomId"}: a fault for the room's connections."""
    server = _server(service)
    if server is None:
        return 409, {"ok": False, "error": "no room message server"}
    return 200, {"ok": True, "count": server.inject(args["kind"], args.get("roomId"))}


@control("room-push")
def _push(service, args):
    """{"roomId", "method", "args": [...]}: a server call to the room's participants (numbers
    go as AMF0 numbers, true/false as booleans)."""
    server = _server(service)
    if server is None:
        return 409, {"ok": False, "error": "no room message server"}
    values = [float(a) if isinstance(a, int) and not isinstance(a, bool) else a for a in args.get("args", [])]
    return 200, {"ok": True, "sent": server.push(str(args["roomId"]), args["method"], values)}


@control("room-flood")
def _flood(service, args):
    server = _server(service)
    if server is None:
        return 409, {"ok": False, "error": "no room message server"}
    record = server.flood(str(args["roomId"]), int(args.get("calls", 1000)), float(args.get("rate", 0)),
                          int(args.get("perCall", 1)), args.get("seeds"))
    return 200, {"ok": True, "flood": record["id"]}


@control("room-flood-status")
def _flood_status(service, args):
    server = _server(service)
    if server is None or not server.floods:
        return 409, {"ok": False, "error": "no flood"}
    return 200, {"ok": True, "flood": dict(server.floods[-1])}


@control("room-server")
def _room_server_config(service, args):
    server = _server(service)
    if server is None:
        return 409, {"ok": False, "error": "no room message server"}
    reply = server.control(dict(args, cmd="config"))
    reply["port"] = server.port
    return 200, reply
