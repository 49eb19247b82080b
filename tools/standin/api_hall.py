"""Actions of the live hall: the tab pages (2075) and the host search (2000), and the hall's
pictures (host covers and the banner), drawn here on request.

The hosts come from the world file "hall.json":
  {"pageSize": n, "hosts": [{"uid", "nickName", "level", "isLive", "roomPeople", "isEmcee",
   "roomId", "tag", "avatarUrl", "virtualCurrency", "newer"}, ...],
   "follows": {"<viewer uid>": [host uid, ...]}, "banner": {"isOpen", "content": {...}}}
Tabs: "1" every host (live ones first, most watched first), "2" the live hosts by audience,
"3" the hosts marked "newer", "4" the hosts the signed-in viewer follows (empty for a guest).
Pages count from 1; a page past the end is an empty list. Tab "1" carries the banner on page 1.
Covers: /static/hall/cover/<uid>.png (304 by 200); banner: /static/hall/banner/<n>.png.

Control (POST /__standin/<name>; the world's next reload undoes it):
  hall-host  {"uid": n, <card fields>}  the host n gets these fields; a uid the hall does not
             list yet is a new host with them (so the lists move as the hall changes)
"""

import json
import os
import random
import struct
import threading
import zlib

import glyphs
import http_api
from http_api import TEXT, ApiError, action, control
from api_account import as_int

LIST_KEYS = {"1": "fullList", "2": "hotList", "3": "newerList", "4": "followedList"}
CARD_FIELDS = ("uid", "level", "isLive", "isEmcee", "roomPeople", "nickName", "imgUrl", "roomId",
               "tag", "avatarUrl", "virtualCurrency")

_lock = threading.Lock()


def _expand(base, value):
    if isinstance(value, str):
        return value.replace("{base}", base)
    if isinstance(value, list):
        return [_expand(base, v) for v in value]
    if isinstance(value, dict):
        return {k: _expand(base, v) for k, v in value.items()}
    return value


def hall(world):
    """The hall's world, read once per world reload."""
    with _lock:
        state = getattr(world, "_hall", None)
        if state is None or state[0] is not world.users:
            path = os.path.join(world.folder, "hall.json")
            data = {"pageSize": 12, "hosts": [], "follows": {}, "banner": {"isOpen": 0}}
            if os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    data.update(json.load(f))
            state = (world.users, data)
            world._hall = state
        return state[1]


def host_for_room(world, room_id):
    """The host whose room this is (for the room actions), or None."""
    for host in hall(world)["hosts"]:
        if str(host.get("roomId")) == str(room_id):
            return host
    return None


def room_record(world, room_id):
    """A hall host's room in the form of the room world's records, or None."""
    host = host_for_room(world, room_id)
    if host is None:
        return None
    return {"roomId": str(host["roomId"]), "hostId": host["uid"], "zNickName": host["nickName"],
            "zLevel": host.get("level", 0), "isLive": bool(host.get("isLive")),
            "privNotice": "", "pubNotice": "欢迎来到%s的直播间" % host["nickName"]}


def card(ctx, host):
    out = {k: host[k] for k in CARD_FIELDS if k in host}
    out.setdefault("imgUrl", "{base}/static/hall/cover/%d.png" % host["uid"])
    return _expand(ctx.base, out)


def tab_hosts(ctx, tab_id, viewer):
    hosts = hall(ctx.world)["hosts"]
    if tab_id == "1":
        return sorted(hosts, key=lambda h: (-h.get("isLive", 0), -h.get("roomPeople", 0)))
    if tab_id == "2":
        return sorted([h for h in hosts if h.get("isLive")], key=lambda h: -h.get("roomPeople", 0))
    if tab_id == "3":
        return [h for h in hosts if h.get("newer")]
    followed = hall(ctx.world)["follows"].get(str(viewer), []) if viewer else []
    by_uid = {h["uid"]: h for h in hosts}
    return [by_uid[u] for u in followed if u in by_uid]


@action(2075, session="optional", fields={"uid": TEXT, "tabId": TEXT, "pagenum": TEXT})
def hall_page(ctx, data):
    tab_id = data["tabId"]
    if tab_id not in LIST_KEYS:
        raise ApiError(701, "请求参数错误")
    page = as_int(data["pagenum"])
    if page < 1:
        raise ApiError(701, "请求参数错误")
    viewer = as_int(data["uid"])
    if viewer > 0 and (ctx.session is None or ctx.uid != viewer):
        raise ApiError(10254, "用户未登录，请先登录")  # a uid that is not the session's own
    size = hall(ctx.world)["pageSize"]
    hosts = tab_hosts(ctx, tab_id, viewer if viewer > 0 else None)
    index = {LIST_KEYS[tab_id]: [card(ctx, h) for h in hosts[(page - 1) * size:page * size]]}
    if tab_id == "1" and page == 1:
        index["banner"] = _expand(ctx.base, hall(ctx.world)["banner"])
    return {"data": {"index": index}}


@control("hall-host")
def _hall_host(service, args):
    uid = args.get("uid")
    if not isinstance(uid, int) or isinstance(uid, bool):
        return 400, {"error": "uid (a number) is needed"}
    hosts = hall(service.world)["hosts"]
    with _lock:
        host = next((h for h in hosts if h["uid"] == uid), None)
        if host is None:
            host = {"uid": uid, "nickName": "主播%d" % uid, "level": 1, "isLive": 1,
                    "roomPeople": 0, "isEmcee": 1, "roomId": str(uid), "tag": "0",
                    "avatarUrl": "{base}/static/avatar/default.png", "virtualCurrency": 0}
            hosts.append(host)
        host.update({k: v for k, v in args.items() if k != "uid"})
    return 200, {"ok": True}


@action(2000, session="optional", fields={"uid": TEXT, "keyword": TEXT})
def search(ctx, data):
    keyword = data["keyword"].strip()
    found = []
    if keyword:
        for host in hall(ctx.world)["hosts"]:
            if (keyword in host.get("nickName", "") or keyword in str(host["uid"])
                    or keyword == str(host.get("roomId"))):
                found.append(card(ctx, host))
    return {"data": {"searchedList": found}}


# ---- pictures -------------------------------------------------------------------------------

def png(width, height, rows):
    """PNG bytes of rows of RGB bytes."""
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, payload):
        return (struct.pack(">I", len(payload)) + kind + payload
                + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.rows = [bytearray(width * 3) for _ in range(height)]

    def gradient(self, top, bottom, tilt=0.0):
        for y, row in enumerate(self.rows):
            for x in range(0, self.w, 4):
                t = min(1.0, max(0.0, y / (self.h - 1) + tilt * (x / self.w - 0.5)))
                c = bytes(int(a + (b - a) * t) for a, b in zip(top, bottom))
                n = min(4, self.w - x)
                row[x * 3:(x + n) * 3] = c * n

    def blend(self, x, y, color, alpha):
        row = self.rows[y]
        i = x * 3
        for k in range(3):
            row[i + k] = int(row[i + k] + (color[k] - row[i + k]) * alpha)

    def ellipse(self, cx, cy, rx, ry, color, alpha=1.0, soft=1.0):
        """A filled ellipse; its edge fades over `soft` pixels (wide for a glow)."""
        x0, x1 = max(0, int(cx - rx - soft)), min(self.w - 1, int(cx + rx + soft) + 1)
        y0, y1 = max(0, int(cy - ry - soft)), min(self.h - 1, int(cy + ry + soft) + 1)
        r = min(rx, ry)
        for y in range(y0, y1 + 1):
            dy = (y + 0.5 - cy) / ry
            for x in range(x0, x1 + 1):
                dx = (x + 0.5 - cx) / rx
                d = ((dx * dx + dy * dy) ** 0.5 - 1.0) * r  # pixels outside the edge
                if d >= soft / 2:
                    continue
                cover = 1.0 if d <= -soft / 2 else 0.5 - d / soft
                self.blend(x, y, color, alpha * cover)

    def rect(self, x0, y0, x1, y1, color, alpha=1.0):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.blend(x, y, color, alpha)

    def png(self):
        return png(self.w, self.h, self.rows)


PALETTES = [((255, 154, 139), (255, 106, 136)), ((120, 180, 255), (95, 100, 230)),
            ((255, 210, 120), (250, 130, 80)), ((150, 230, 200), (60, 170, 170)),
            ((220, 160, 255), (140, 90, 220)), ((255, 180, 210), (230, 100, 150)),
            ((170, 200, 120), (90, 150, 90)), ((120, 120, 160), (40, 40, 80))]


def cover(uid):
    """A host's cover: a stage-lit backdrop and the host's silhouette at a microphone."""
    rng = random.Random(uid)
    c = Canvas(304, 200)
    top, bottom = PALETTES[uid % len(PALETTES)]
    c.gradient(top, bottom, tilt=rng.uniform(-0.4, 0.4))
    for _ in range(7):  # out-of-focus stage lights
        r = rng.uniform(8, 26)
        c.ellipse(rng.uniform(0, 304), rng.uniform(0, 120), r, r, (255, 255, 255),
                  alpha=rng.uniform(0.15, 0.35), soft=r * 0.8)
    cx = rng.uniform(110, 194)
    skin = rng.choice([(255, 224, 200), (240, 200, 170), (225, 180, 150)])
    hair = rng.choice([(40, 30, 30), (90, 55, 35), (150, 90, 50), (30, 30, 45)])
    shirt = tuple(int(v * 0.55) for v in bottom)
    style = rng.choice(["long", "long", "bob", "bun", "short"])
    if style == "long":
        c.ellipse(cx, 128, 44, 62, hair, soft=1.5)          # hair down to the shoulders
    c.ellipse(cx, 205, 70, 58, shirt, soft=1.5)             # shoulders
    c.rect(int(cx - 9), 128, int(cx + 9), 152, skin)         # neck
    if style == "bun":
        c.ellipse(cx, 52, 17, 15, hair, soft=1.5)
    if style != "short":
        c.ellipse(cx, 92, 38, 44, hair, soft=1.5)           # hair behind the face
    else:
        c.ellipse(cx, 92, 31, 36, hair, soft=1.5)
    c.ellipse(cx, 104, 29, 35, skin, soft=1.5)              # face
    c.ellipse(cx, 74, 31, 16 if style != "short" else 11, hair, soft=1.5)  # fringe
    c.ellipse(cx - 11, 104, 3, 3.5, (50, 40, 40), soft=1)   # eyes
    c.ellipse(cx + 11, 104, 3, 3.5, (50, 40, 40), soft=1)
    c.ellipse(cx - 18, 115, 5, 3, (255, 150, 150), alpha=0.5, soft=2)  # cheeks
    c.ellipse(cx + 18, 115, 5, 3, (255, 150, 150), alpha=0.5, soft=2)
    c.ellipse(cx, 122, 7, 3, (220, 100, 110), soft=1)       # smile
    mx = cx + 34
    c.rect(int(mx - 1), 150, int(mx + 2), 200, (60, 60, 66))  # microphone stand
    c.ellipse(mx, 144, 7, 10, (70, 70, 78), soft=1.2)
    return c.png()


def banner(number):
    rng = random.Random(1000 + number)
    c = Canvas(710, 324)
    c.gradient((255, 120, 96), (200, 30, 60), tilt=0.6)
    for _ in range(14):
        r = rng.uniform(14, 60)
        c.ellipse(rng.uniform(0, 710), rng.uniform(0, 324), r, r, (255, 230, 200),
                  alpha=rng.uniform(0.12, 0.3), soft=r * 0.7)
    # The advertisement's own words (the hall's banner "tips"), as a service's artwork carries them.
    glyphs.draw_text(c, "新人主播招募", 355, 104, 72, (255, 255, 255), shadow=(170, 20, 50))
    c.rect(235, 200, 475, 204, (255, 255, 255), alpha=0.8)
    return c.png()


_pictures = {}


def picture(rel):
    """The hall's pictures under /static/hall/: cover/<uid>.png and banner/<n>.png."""
    parts = rel.split("/")
    if len(parts) != 2 or not parts[1].endswith(".png") or not parts[1][:-4].isdigit():
        return None
    number = int(parts[1][:-4])
    draw = {"cover": cover, "banner": banner}.get(parts[0])
    if draw is None or number > 10 ** 9:
        return None
    with _lock:
        if rel not in _pictures:
            _pictures[rel] = draw(number)
        return _pictures[rel], "image/png"


http_api.GENERATED_STATIC["hall/"] = picture
