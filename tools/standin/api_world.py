"""The stand-in's small world: users (with their passwords), sessions, zones and settings.

Read from JSON files in a folder; changes made by requests stay in memory (the files are the
starting state, so every run and every test starts from the same world).
  users.json     [{"uid", "email", "password", "mobileNo", "nickName", ...}, ...]
  sessions.json  [{"sessionId", "uid", "expired"}, ...]
  zones.json     [{"zoneId", "name"}, ...]
  settings.json  {"verificationCode", "latestVersion", "updateUrl", ...}
Text values may hold "{base}", replaced by the service's own address when sent.
"""

import copy
import json
import os
import threading


def _load(folder, name, default):
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        return copy.deepcopy(default)
    with open(path, encoding="utf-8") as f:
        return json.load(f)


class World:
    def __init__(self, folder):
        self.folder = os.path.abspath(folder)
        self.lock = threading.RLock()
        self.reload()

    def reload(self):
        with self.lock:
            self.users = _load(self.folder, "users.json", [])
            sessions = _load(self.folder, "sessions.json", [])
            self.sessions = {s["sessionId"]: s for s in sessions}
            self.zones = _load(self.folder, "zones.json", [])
            self.settings = _load(self.folder, "settings.json", {})
            self.feedback = []
            self.verification_codes = {}  # mobileNo -> code sent
            self._session_counter = 0
            self._next_uid = max([u["uid"] for u in self.users] + [10000]) + 1

    # -- users -------------------------------------------------------------------------------

    def user(self, uid):
        with self.lock:
            for u in self.users:
                if u["uid"] == uid:
                    return u
        return None

    def find_user(self, **match):
        with self.lock:
            for u in self.users:
                if all(u.get(k) == v for k, v in match.items()):
                    return u
        return None

    def add_user(self, **fields):
        with self.lock:
            user = {
                "uid": self._next_uid, "email": "", "password": "", "mobileNo": "",
                "nickName": "", "avatarUrl": "{base}/static/avatar/default.png",
                "liveHostNum": 0, "followerUser": 0, "isAuthenticated": 0, "richLevel": 0,
                "level": 1, "vip": 0, "isNewer": 1, "virtualCurrency": 0, "is2WeekUser": 1,
                "hasRecharged": 0, "isEmcee": 0,
            }
            user.update(fields)
            self._next_uid += 1
            self.users.append(user)
            return user

    # -- sessions ----------------------------------------------------------------------------

    def session(self, session_id):
        with self.lock:
            return self.sessions.get(session_id)

    def new_session(self, uid):
        with self.lock:
            self._session_counter += 1
            sid = "S%d%04d%s" % (uid, self._session_counter, os.urandom(4).hex().upper())
            self.sessions[sid] = {"sessionId": sid, "uid": uid, "expired": False}
            return sid

    def expire_session(self, session_id):
        with self.lock:
            s = self.sessions.get(session_id)
            if s is None:
                return False
            s["expired"] = True
            return True

    def expire_sessions_of(self, uid):
        with self.lock:
            for s in self.sessions.values():
                if s["uid"] == uid:
                    s["expired"] = True
