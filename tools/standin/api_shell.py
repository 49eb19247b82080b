"""Actions of the application shell: the live-start reminder poll.

Reminders come from the world file "reminders.json":
  [{"uid": 10001, "messageList": [{"type": 0, "message": "..."}, ...]}, ...]
Each user's reminders are pending until a poll hands them out once; a world reload (the control
endpoint's reset) makes them pending again. The left menu's user card (ACID 1075) lives with the
account actions.
"""

import json
import os
import threading

from http_api import TEXT, TEXT_OR_NUMBER, ApiError, action
from api_account import as_int, signed_in_user

_lock = threading.Lock()


def _pending(world):
    """The reminders still to hand out, per uid; made afresh after every world reload."""
    with _lock:
        state = getattr(world, "_shell_reminders", None)
        # A reload replaces the world's user list; the reminders start over with it.
        if state is None or state[0] is not world.users:
            path = os.path.join(world.folder, "reminders.json")
            entries = []
            if os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    entries = json.load(f)
            pending = {}
            for entry in entries:
                pending.setdefault(int(entry["uid"]), []).extend(entry.get("messageList", []))
            state = (world.users, pending)
            world._shell_reminders = state
        return state[1]


def add_reminders(world, uid, message_list):
    """Tests: queue reminders for a user."""
    pending = _pending(world)
    with _lock:
        pending.setdefault(int(uid), []).extend(message_list)


@action(1010, fields={"uid": TEXT_OR_NUMBER, "type": TEXT})
def live_start_reminders(ctx, data):
    if data["type"] != "0":
        raise ApiError(701, "请求参数错误")
    user = signed_in_user(ctx, data)
    pending = _pending(ctx.world)
    with _lock:
        messages = pending.pop(user["uid"], [])
    return {"data": {"messageList": messages}}
