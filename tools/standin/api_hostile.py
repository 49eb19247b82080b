"""Hostile texts in the fields screens show from replies and room seeds.

    POST /__standin/hostile {"index": k}   every name, title, family name, gift name, message,
                                           notice, task and banner text of every reply becomes
                                           HOSTILE[k]; so do the names and texts of the seeds
                                           "room-seeds" sends by kind (chat lines, gifts, fly
                                           screens, horns, banners, notices, entries)
    POST /__standin/hostile {"off": true}  replies as the world has them (also after a reset)
    GET  /__standin/hostile                 {"texts": HOSTILE, "index": k or null}

A service written by someone else may send any of these where a name belongs: markup, entities,
quotes, a script end, direction marks, a very long text, an empty text, null, a number, an array,
an override left open, an ampersand, line breaks (LF, CRLF, U+2028, U+2029), ":" and "|".
"""

import json
import threading

import api_room
import room_seeds
from http_api import REPLY_HOOKS, RESET_HOOKS, control

HOSTILE = [
    "<b>x</b>",
    "<img src=x>",
    "<a href=javascript:1>t</a>",
    "&lt;",
    "\"'",
    "</script>",
    "\u202eabc\u202c",
    "w" * 10000,
    "",
    None,
    12345,
    ["a"],
    "\u202eabc",
    "a&b",
    "a\nb\r\nc\u2028d\u2029e",
    "a:b|c",
]

# The fields screens show as text (names, titles, family names, gift names, messages, notices,
# tasks, banners, the honour page's lines, and the amounts the recharge screens and the sign-in
# boxes write out as sent). Numbers that happen to be called names ("levelName", a wealth
# level) are not among them.
SHOWN = {
    "nickName", "nickname", "userNickName", "userNickname", "zNickName", "jNickName",
    "hostNickName", "fromNickName", "toNickName", "familyName", "familyDesc", "familyBadgeWord",
    "giftName", "giftDesc", "stuffName", "packageName", "treasureName", "name", "title",
    "activityName", "content", "msg", "notice", "pubNotice", "privNotice", "familyNotice",
    "signature", "desc", "description", "taskName", "taskDesc", "rewardTips", "festivalTaskName",
    "missonName", "missionName", "awardContent", "awardName", "awardCount", "carName",
    "badgeName", "badgeDesc", "tips", "hourTemplate", "dayTemplate", "weekTemplate",
    "monthTemplate", "amountAdditional", "amountAdditionalLimit", "currVipChargeAmt",
    "nextVipChargeAmt",
}

_lock = threading.Lock()
_state = {"index": None}


def _substitute(value, text):
    if isinstance(value, dict):
        return {k: (text if k in SHOWN and not isinstance(v, (dict, list)) else _substitute(v, text))
                for k, v in value.items()}
    if isinstance(value, list):
        return [_substitute(v, text) for v in value]
    return value


def _hook(service, acid, reply):
    with _lock:
        index = _state["index"]
    if index is None:
        return reply
    text = HOSTILE[index]
    # The envelope's own "code" and "message" stay: they decide the reply's path.
    out = _substitute({k: v for k, v in reply.items() if k not in ("code", "message")}, text)
    out["code"] = reply["code"]
    out["message"] = reply["message"]
    return out


def _seed_text(text):
    """A hostile value as a seed's free text: texts as they are, anything else as the JSON the
    service would write for it."""
    return text if isinstance(text, str) else json.dumps(text)


def seed_kinds(text, viewer=10001, viewer_name="小鱼儿", host=20001, host_name="主播甜甜"):
    """The room_seeds.every_kind table with the hostile value in every name and text a room
    shows: senders, receivers, chat and whisper lines, gift names, fly screens, horns, the
    lottery banner, notices and system messages. Names keep the value's JSON kind (null, a
    number, a list); texts inside a seed's "msg" carry its text."""
    a = 30001
    words = _seed_text(text)
    piece = words.replace("|", "/")
    seed = room_seeds.seed
    return {
        "system level": seed(0, 0, 0, "17", ti=a, tn=text, info="0"),
        "system text": room_seeds.system_text(words),
        "enter": seed(0, 1, 1, room_seeds.enter_record(3, 2), fi=a, fn=text, userBadgeIds="7,12"),
        "enter riding": seed(0, 1, 1, room_seeds.enter_record(25, 0, 6), fi=30003, fn=text),
        "leave": seed(0, 1, 0, "0", fi=a, fn=text),
        "public chat": seed(0, 2, 0, words, fi=a, fn=text, ti=-1, tn="所有人"),
        "chat to the viewer": seed(0, 2, 1, words, fi=a, fn=text, ti=viewer, tn=viewer_name),
        "whisper": seed(0, 3, 0, words, fi=a, fn=text, ti=viewer, tn=viewer_name),
        "gift": seed(0, 4, 0, "1110|1|%s|0|%d" % (piece, a), fi=a, fn=text, ti=host, tn=text,
                     roomId="", lianSongTime=-1),
        "fly screen": seed(0, 4, 1, words, fi=a, fn=text, tn=""),
        "lottery win": seed(0, 4, 2, "500|1110|1", fi=a, fn=text, roomId=""),
        "room notice": room_seeds.room_notice(piece, "", piece, ""),
        "kick": room_seeds.kick(30002, text, host, host_name),
        "gag": room_seeds.gag(30002, text, host, host_name),
        "seal": room_seeds.seal(30003, text, a, text, 4),
        "site horn": room_seeds.site_horn(words, words, "2002", "0"),
        "private message": room_seeds.private_message(words),
        "system lottery": room_seeds.system_lottery(words),
    }


def _seeds(kinds_table, args):
    with _lock:
        index = _state["index"]
    if index is None:
        return kinds_table
    hostile = seed_kinds(HOSTILE[index], **args.get("people", {}))
    return {k: hostile.get(k, v) for k, v in kinds_table.items()}


def _reset(service):
    with _lock:
        _state["index"] = None


REPLY_HOOKS.append(_hook)
RESET_HOOKS.append(_reset)
api_room.SEED_KIND_HOOKS.append(_seeds)


@control("hostile")
def _set(service, args):
    with _lock:
        if args.get("off"):
            _state["index"] = None
        else:
            index = int(args["index"])
            if not 0 <= index < len(HOSTILE):
                return 400, {"error": "index out of range"}
            _state["index"] = index
    return 200, {"ok": True, "index": _state["index"]}


@control("hostile", method="GET")
def _get(service, args):
    with _lock:
        return 200, {"texts": HOSTILE, "index": _state["index"]}
