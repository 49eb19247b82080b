"""Hostile texts in the fields screens show from replies.

    POST /__standin/hostile {"index": k}   every name, title, family name, gift name, message
                                           and banner text of every reply becomes HOSTILE[k]
    POST /__standin/hostile {"off": true}  replies as the world has them (also after a reset)
    GET  /__standin/hostile                 {"texts": HOSTILE, "index": k or null}

A service written by someone else may send any of these where a name belongs: markup, entities,
quotes, a script end, direction marks, a very long text, an empty text, null, a number, an array.
"""

import threading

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
]

# The fields screens show as text (names, titles, family names, gift names, messages, banners).
SHOWN = {
    "nickName", "nickname", "userNickName", "zNickName", "hostNickName", "fromNickName",
    "toNickName", "familyName", "giftName", "name", "title", "activityName", "content", "msg",
    "notice", "familyNotice", "signature", "desc", "description", "taskName", "missonName",
    "awardContent", "carName", "badgeName",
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


def _reset(service):
    with _lock:
        _state["index"] = None


REPLY_HOOKS.append(_hook)
RESET_HOOKS.append(_reset)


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
