"""Long lists for the benchmarks: a control that makes every list in an action's replies K rows.

    POST /__standin/inflate {"acid": N, "rows": K}                 every list of objects in the
                                                                   replies of ACID N
    POST /__standin/inflate {"acid": N, "rows": K, "fields": [..]} only the lists under these keys
    POST /__standin/inflate {"acid": N}                            (no rows) back to normal
    GET  /__standin/inflate                                        what is inflated now

A list is grown from its own rows, repeated in turn; each copy gets its id-like fields (names
ending in "id"/"Id"/"ID", numbers or digit strings; a gift's or car's serial stays, so that its
picture and catalogue entry are found) moved by the copy number times a million
so rows stay distinct, and its name-like fields a " #n" suffix. A list inside a grown row is left
as it is, so nested lists do not multiply. Empty lists stay empty. A reset clears every setting.
"""

import copy
import threading

import http_api
from http_api import control

_lock = threading.Lock()
_settings = {}  # acid -> (rows, fields or None)

_NAME_KEYS = ("name", "nickname", "nick", "title")


def _is_id(key):
    return key.endswith(("id", "Id", "ID"))


def _copy_row(row, n):
    out = copy.deepcopy(row)
    if n == 0 or not isinstance(out, dict):
        return out
    for key, value in out.items():
        if _is_id(key):
            if isinstance(value, bool):
                continue
            if isinstance(value, int):
                out[key] = value + n * 1000000
            elif isinstance(value, str) and value.isdigit():
                out[key] = str(int(value) + n * 1000000)
        elif isinstance(value, str) and key.lower().endswith(_NAME_KEYS):
            out[key] = "%s #%d" % (value, n)
    return out


def _grow(rows, count):
    base = len(rows)
    return [_copy_row(rows[i % base], i // base) for i in range(count)]


def _inflate(value, rows, fields, key=None):
    if isinstance(value, dict):
        return {k: _inflate(v, rows, fields, k) for k, v in value.items()}
    if isinstance(value, list):
        if value and all(isinstance(r, dict) for r in value) and \
                (fields is None or key in fields):
            return _grow(value, rows)
        return [_inflate(v, rows, fields) for v in value]
    return value


def _hook(service, acid, reply):
    with _lock:
        setting = _settings.get(acid)
    if setting is None:
        return reply
    rows, fields = setting
    return _inflate(reply, rows, fields)


@control("inflate")
def _set(service, args):
    acid = args.get("acid")
    if not isinstance(acid, int):
        return 400, {"error": "acid (a number) is needed"}
    rows = args.get("rows")
    fields = args.get("fields")
    with _lock:
        if rows is None:
            _settings.pop(acid, None)
        elif not isinstance(rows, int) or rows < 0 or \
                (fields is not None and not isinstance(fields, list)):
            return 400, {"error": "rows: a number >= 0; fields: a list of keys"}
        else:
            _settings[acid] = (rows, set(fields) if fields is not None else None)
    return 200, {"ok": True}


@control("inflate", method="GET")
def _get(service, args):
    with _lock:
        return 200, {"inflated": {str(a): {"rows": r, "fields": sorted(f) if f else None}
                                  for a, (r, f) in _settings.items()}}


def _reset(service):
    with _lock:
        _settings.clear()


http_api.REPLY_HOOKS.append(_hook)
http_api.RESET_HOOKS.append(_reset)
