"""Actions of the rankings: the ranking tiles (2047), the gift stars of this and last week
(2048), the combined ranking (2049), a room's fans ranking (1087) and a host's honour page
(2182), and their pictures, drawn here on request.

People come from the world: hosts from "hall.json", viewers from "users.json" plus the first 20
made-up viewers (uids 30001 .., named as everywhere else: people.py). Every list is worked out from fixed seeds, so a reply is the same on
every run.

2047 {"uid"}: the two rankings the screen opens: the gift stars, then the combined ranking with
    the ranking code 1001 (a number). Each tile's picture carries its ranking's name.
2049 {"rankCode"}: four boards (明星, 新秀 of hosts; 富豪, 新丁 of viewers) by day, week and month,
    ranks 1 to 20 (新丁's month list is empty). An unknown code is 701.
2048 {"uid"}: this week's leading hosts for gifts of the gift catalogue (one gift with none, one
    with ten) and last week's star of each gift with up to six super fans.
1087 {"roomId"}: the room's fans by day (10), week (12) and month (15; room "1235" has an empty
    month list).
2182 {"userId", "emceeId"}: the host's activity badges (host 20001 has one, of two gifts),
    the four host badges' progress, the fans rankings of the hour (5), day (10), week (12) and
    month (15) with the viewer placed in them, and the floating lines' templates and values.

Pictures: /static/ranking/tile/<n>.png (tiles), /static/ranking/badge/<id>.png (activity badges).

Control: POST /__standin/ranking-tiles {"extra": n} lists n more tiles after the two (a ranking
this client has no screen for, its picture reading 敬请期待), for trying a tile that leads nowhere;
a reset lists the two again.
"""

import math
import random
import threading

import http_api
from http_api import TEXT, TEXT_OR_NUMBER, ApiError, action, control
from api_account import as_int
import api_gifts
import api_hall
import api_room_extras
import glyphs
import people

RANK_CODE = 1001
FANS = 20  # made-up viewers 30001 .. 30020 rank beside the world's viewers


def _people(ctx):
    """(hosts, viewers) of the world as ranking rows' sources."""
    hosts = api_hall.hall(ctx.world)["hosts"]
    viewers = []
    for user in ctx.world.users:
        if not user.get("isEmcee"):
            viewers.append({"uid": user["uid"], "nickName": user.get("nickName", ""),
                            "avatarUrl": user.get("avatarUrl", "{base}/static/avatar/default.png"),
                            "richLevel": user.get("richLevel", 1), "vip": user.get("vip", 0)})
    for uid in range(people.FIRST, people.FIRST + FANS):
        # The same person as in the rooms and the profiles.
        fan = api_room_extras.made_up(uid)
        viewers.append({"uid": uid, "nickName": fan["nickName"],
                        "avatarUrl": "{base}" + fan["avatar"],
                        "richLevel": fan["richLevel"], "vip": fan["vip"]})
    return hosts, viewers


def _url(ctx, value):
    return value.replace("{base}", ctx.base) if isinstance(value, str) else value


def _pick(pool, count, seed):
    rng = random.Random(seed)
    return rng.sample(pool, min(count, len(pool)))


def _complex_row(ctx, person, is_host, rank_seed):
    return {"imgUrl": _url(ctx, person.get("avatarUrl", "")),
            "level": person.get("level", 1) if is_host else person.get("richLevel", 1),
            "live": person.get("isLive", 0) if is_host else 0,
            "nickname": person.get("nickName", ""),
            "pubId": 80000 + rank_seed,
            "roomId": int(person.get("roomId", 0)) if is_host else 0,
            "userId": person["uid"],
            "vip": person.get("vip", 0)}


@action(2047, session="optional", fields={"uid": TEXT_OR_NUMBER})
def tiles(ctx, data):
    listed = [{"imgUrl": ctx.url("/static/ranking/tile/1.png"), "rankCode": "giftStar"},
              {"imgUrl": ctx.url("/static/ranking/tile/2.png"), "rankCode": RANK_CODE}]
    for n in range(getattr(ctx.service, "_ranking_extra_tiles", 0)):
        listed.append({"imgUrl": ctx.url("/static/ranking/tile/%d.png" % (n + 3)),
                       "rankCode": "soon%d" % (n + 1)})
    return {"data": {"normal": listed}}


@control("ranking-tiles")
def _extra_tiles(service, args):
    service._ranking_extra_tiles = max(0, min(10, int(args.get("extra", 0))))
    return 200, {"ok": True}


def _reset(service):
    service._ranking_extra_tiles = 0


http_api.RESET_HOOKS.append(_reset)


@action(2049, session="optional")
def combined(ctx, data):
    code = data.get("rankCode")
    if code != RANK_CODE and str(code) != str(RANK_CODE):
        raise ApiError(701, "请求参数错误")
    hosts, viewers = _people(ctx)
    newer = [h for h in hosts if h.get("newer")] or hosts
    boards = [(hosts, 1, "明星"), (newer, 1, "新秀"), (viewers, 0, "富豪"), (viewers[::-1], 0, "新丁")]
    desc, ranks = [], []
    for b, (pool, is_host, name) in enumerate(boards):
        desc.append({"name": name, "isEmcee": is_host})
        lists = {}
        for p, key in enumerate(("rankDayList", "rankWeekList", "rankMonthList")):
            count = 0 if (b == 3 and p == 2) else 20
            people = _pick(pool, count, b * 10 + p)
            lists[key] = [_complex_row(ctx, person, is_host, b * 100 + p * 20 + i)
                          for i, person in enumerate(people)]
        ranks.append(lists)
    return {"data": {"combinedRanksDesc": desc, "combinedRanks": ranks}}


def _star_gifts():
    shown = [g for g in api_gifts.GIFT_LIST if g.get("displayType") == 1 and g["giftSenderCurrency"] > 0]
    return shown[:8]


@action(2048, session="optional", fields={"uid": TEXT_OR_NUMBER})
def gift_stars(ctx, data):
    hosts, viewers = _people(ctx)
    this_week, last_week = [], []
    folder = ctx.url(api_gifts.GIFT_FOLDER)
    for g, gift in enumerate(_star_gifts()):
        count = 0 if g == 2 else 10 if g == 1 else 6
        leaders = _pick(hosts, count, 500 + g)
        top = [{"avatar": _url(ctx, h.get("avatarUrl", "")), "count": 300 - 17 * i - g,
                "isLive": h.get("isLive", 0), "level": h.get("level", 1),
                "nickname": h.get("nickName", ""), "roomId": str(h.get("roomId", "")),
                "userId": h["uid"]} for i, h in enumerate(leaders)]
        this_week.append({"giftImg": "%s%d.png" % (folder, gift["giftSn"]),
                          "giftName": gift["giftName"], "giftSn": gift["giftSn"], "top6": top})
        star = _pick(hosts, 1, 900 + g)[0]
        fans = _pick(viewers, 0 if g == 3 else 6, 700 + g)
        last_week.append({
            "avatar": _url(ctx, star.get("avatarUrl", "")), "emceeId": star["uid"],
            "giftCount": 520 + 13 * g, "giftImg": "%s%d.png" % (folder, gift["giftSn"]),
            "giftName": gift["giftName"], "giftSn": gift["giftSn"], "isLive": star.get("isLive", 0),
            "level": star.get("level", 1), "nickname": star.get("nickName", ""),
            "roomId": str(star.get("roomId", "")),
            "topFans": [{"avatar": _url(ctx, f["avatarUrl"]), "count": 200 - 25 * i,
                         "nickname": f["nickName"], "richLevel": f["richLevel"],
                         "userId": f["uid"]} for i, f in enumerate(fans)]})
    return {"data": {"rankThisWeek": this_week, "rankLastWeek": last_week}}


def _fans(ctx, seed, count, top_score, exclude=None):
    _, viewers = _people(ctx)
    viewers = [v for v in viewers if v["uid"] != exclude]
    rng = random.Random(seed)
    out = []
    score = top_score
    for i, person in enumerate(_pick(viewers, count, seed)):
        out.append({"userId": person["uid"], "nickName": person["nickName"],
                    "avatar": _url(ctx, person["avatarUrl"]), "level": person["richLevel"],
                    "score": score, "vip": person["vip"],
                    "goodnum": [0, 0, 88888, 0, 666666][i % 5]})
        score -= rng.randint(10, 300)
    return out


@action(1087, session="optional", fields={"roomId": TEXT_OR_NUMBER})
def fans_rank(ctx, data):
    room = str(data["roomId"])
    seed = sum(ord(c) for c in room)
    rows = []
    for p, (count, top) in enumerate(((10, 3000), (12, 20000), (0 if room == "1235" else 15, 90000))):
        fans = _fans(ctx, seed * 3 + p, count, top)
        rows.append([{"userId": f["userId"], "vip": f["vip"], "level": f["level"],
                      "avatar": f["avatar"], "nickName": f["nickName"], "score": f["score"]}
                     for f in fans])
    return {"data": {"dayRankList": rows[0], "weekRankList": rows[1], "monthRankList": rows[2]}}


# The floating lines: the first value is the viewer's place, the second the beans still needed.
TEMPLATES = {
    "hour": "您在本小时粉丝榜第%s名，只需再送%s金豆就能超越前一名",
    "day": "您在今日粉丝榜第%s名，只需再送%s金豆就能超越前一名",
    "week": "您在本周粉丝榜第%s名，只需再送%s金豆就能超越前一名",
    "weekFar": "您本周粉丝榜第%s名，只需再送%s金豆就能进入前二十",
    "month": "您在本月粉丝榜第%s名，只需再送%s金豆就能超越前一名",
}


def _standing(fans, viewer):
    """The viewer's place in a list and the beans to pass the one above (0 at the top)."""
    for i, f in enumerate(fans):
        if f["userId"] == viewer:
            return i + 1, 0 if i == 0 else fans[i - 1]["score"] - f["score"] + 1
    return len(fans) + 21, (fans[-1]["score"] + 1) if fans else 1


@action(2182, session="optional", fields={"userId": TEXT_OR_NUMBER, "emceeId": TEXT_OR_NUMBER})
def honour(ctx, data):
    viewer = as_int(data["userId"])
    host = as_int(data["emceeId"])
    lists = {}
    for p, (name, count, top) in enumerate((("hour", 5, 900), ("day", 10, 5000),
                                             ("week", 12, 30000), ("month", 15, 120000))):
        # The viewer ranks in the day and month lists only, far down the week's.
        fans = _fans(ctx, host * 7 + p, count, top, exclude=viewer)
        if viewer > 0 and name in ("day", "month") and len(fans) > 3:
            # The signed-in viewer is among the fans of the day and the month.
            _, viewers = _people(ctx)
            me = next((v for v in viewers if v["uid"] == viewer), None)
            if me and all(f["userId"] != viewer for f in fans):
                fans[3].update({"userId": viewer, "nickName": me["nickName"],
                                "avatar": _url(ctx, me["avatarUrl"]), "vip": me["vip"]})
        lists[name] = fans
    reply = {}
    for name, fans in lists.items():
        place, gap = _standing(fans, viewer)
        key = "weekFar" if name == "week" and place >= 21 else name
        reply[name + "Template"] = TEMPLATES[key]
        reply[name + "Data"] = [str(place), str(gap)]
        reply[name + "Rank"] = fans
    badges = []
    if host == 20001:
        badges.append({"badgeId": 7, "badgeName": "浪漫七夕", "badgeDesc": "七夕收到玫瑰与香吻",
                       "badgeImgGray": ctx.url("/static/ranking/badge/7.png"),
                       "badgeImgLight": ctx.url("/static/ranking/badge/7.png"),
                       "process": 0.45, "startTime": "2026-08-01 00:00:00",
                       "endTime": "2026-08-31 23:59:59",
                       "giftId": [1110, 1617], "giftNum": [520, 66], "giftLimit": [1314, 100]})
    reply["activityBadges"] = badges
    reply["emceeBadges"] = {
        "100": {"num": 3, "process": 0.6},
        "101": {"num": 2, "process": 0.2},
        "102": {"kissNum": 520, "proposeNum": 12, "roseNum": 999, "process": 0.5},
        "103": {"carNum": 80, "chariotNum": 10, "proposeNum": 1, "process": 1.0}}
    return {"data": reply}


# ---- pictures -------------------------------------------------------------------------------

_lock = threading.Lock()
_pictures = {}
TILE_COLOURS = [((255, 120, 90), (210, 40, 60)), ((120, 160, 255), (70, 60, 200)),
                ((150, 220, 160), (40, 150, 120))]


TILE_NAMES = {1: "礼物之星", 2: "综合实力榜"}


def tile(n):
    """A ranking's tile: its colour, a sign of its own and its name underneath."""
    c = api_hall.Canvas(304, 254)
    top, bottom = TILE_COLOURS[(n - 1) % len(TILE_COLOURS)]
    c.gradient(top, bottom, tilt=0.3)
    white, gold = (255, 255, 255), (255, 215, 80)
    if n == 1:  # a star over a gift box
        c.rect(112, 110, 192, 160, white, alpha=0.9)
        c.rect(104, 96, 200, 112, white)
        c.rect(148, 96, 156, 160, top)
        for k in range(5):
            a = -math.pi / 2 + k * 2 * math.pi / 5
            c.ellipse(152 + 22 * math.cos(a), 58 + 22 * math.sin(a), 9, 9, gold, soft=2)
        c.ellipse(152, 58, 16, 16, gold, soft=2)
    elif n == 2:  # a podium: three steps, the middle one highest
        for x0, h in ((92, 40), (127, 70), (162, 25)):
            c.rect(x0, 160 - h, x0 + 50, 160, white, alpha=0.85)
        c.ellipse(152, 66, 18, 18, gold, soft=2)
    else:  # an hourglass: not open yet
        c.rect(132, 60, 172, 66, white)
        c.rect(132, 154, 172, 160, white)
        for j in range(44):
            half = 18 - abs(22 - j) * 18 // 22 + 2
            c.rect(152 - half, 66 + j * 2, 152 + half, 68 + j * 2, white, alpha=0.8)
    glyphs.draw_text(c, TILE_NAMES.get(n, "敬请期待"), 152, 186, 36, white, shadow=bottom)
    return c.png()


def badge(n):
    c = api_hall.Canvas(120, 120)
    c.gradient((255, 190, 210), (230, 60, 110))
    c.ellipse(60, 60, 40, 40, (255, 255, 255), alpha=0.9, soft=2)
    c.ellipse(48, 52, 14, 14, (230, 40, 90), soft=1.5)
    c.ellipse(72, 52, 14, 14, (230, 40, 90), soft=1.5)
    c.ellipse(60, 70, 18, 16, (230, 40, 90), soft=1.5)
    return c.png()


def picture(rel):
    parts = rel.split("/")
    if len(parts) != 2 or not parts[1].endswith(".png") or not parts[1][:-4].isdigit():
        return None
    number = int(parts[1][:-4])
    draw = {"tile": tile, "badge": badge}.get(parts[0])
    if draw is None or number > 10 ** 6:
        return None
    with _lock:
        if rel not in _pictures:
            _pictures[rel] = draw(number)
        return _pictures[rel], "image/png"


http_api.GENERATED_STATIC["ranking/"] = picture
