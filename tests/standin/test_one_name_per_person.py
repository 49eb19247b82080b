"""One name per person across the stand-in: whatever place names a uid (the world files, the hall,
rankings, fans, audiences, user cards, guards, families, follow lists, room entry, the rooms'
scripted chatter) gives the name that uid's profile shows."""

import collections
import json
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from test_http_api import STANDIN, ServiceCase  # noqa: E402
import room_seeds  # noqa: E402

VIEWER = "SESSION-VIEWER01"

# (uid key, name key) pairs that name a person when one object holds both.
PAIRS = [("uid", "nickName"), ("uid", "nickname"), ("userId", "nickName"), ("userId", "nickname"),
         ("userId", "userNickname"), ("zUserId", "userNickname"), ("hostId", "zNickName"),
         ("emceeId", "nickname"), ("fi", "fn"), ("ti", "tn")]


def named(value):
    """Every (uid, name) an answer holds, at any depth."""
    if isinstance(value, list):
        for item in value:
            yield from named(item)
    elif isinstance(value, dict):
        for uid_key, name_key in PAIRS:
            uid = value.get(uid_key)
            if name_key in value and uid not in (None, "", 0, -1):
                yield int(uid), value[name_key]
        for item in value.values():
            yield from named(item)


def seed_objects(text):
    return [json.loads(part) for part in text.split(room_seeds.SEPARATOR) if part]


class OneNamePerPerson(ServiceCase):
    def setUp(self):
        super().setUp()
        self.places = collections.defaultdict(lambda: collections.defaultdict(set))

    def note(self, where, answer):
        for uid, name in named(answer):
            self.places[uid][name].add(where)

    def ask(self, where, acid, data, session=VIEWER):
        reply = self.call(acid, data, session=session)
        self.assertEqual(reply["code"], 200, (where, reply))
        self.note(where, reply)
        return reply

    def world_file(self, name):
        with open(os.path.join(STANDIN, "world", name), encoding="utf-8") as f:
            return json.load(f)

    def gather(self):
        for name in ("users.json", "hall.json", "rooms.json", "families.json"):
            self.note("world/" + name, self.world_file(name))
        self.note("scripted seeds", [seed_objects(text) for _, text in room_seeds.every_kind()])
        lively = room_seeds.LivelyRoom(rng_seed=1)
        self.note("lively room", [seed_objects(s) for _ in range(3000) for s in lively.step()])

        for page in range(1, 7):
            self.ask("hall page %d" % page, 2075, {"uid": "10001", "tabId": "1", "pagenum": str(page)})
        self.ask("combined ranking", 2049, {"rankCode": 1001})
        self.ask("gift stars", 2048, {"uid": 10001})
        rooms = ["1234", "2001", "2002", "20004"]
        for room in rooms:
            self.ask("fans of room " + room, 1087, {"roomId": room})
            self.ask("guards of room " + room, 2110, {"uid": "10001", "roomId": room})
            for begin in range(3):
                self.ask("audience of room " + room, 1007, {"uid": 10001, "roomId": room, "begin": begin})
        self.ask("room entry", 1004, {"uid": 10001, "roomId": "1234", "pubId": 0, "regTerm": "1214"})
        for host in (20001, 20002, 20004):
            self.ask("honour of %d" % host, 2182, {"userId": 10001, "emceeId": host})
        for uid in (20001, 10001, 30001):
            for kind in (1, 2):
                self.ask("follow list %d/%d" % (uid, kind), 1017,
                         {"uid": 10001, "targetUid": uid, "type": kind, "begin": 0, "limit": 100})
        for family in (301, 302, 303):
            self.ask("family %d" % family, 2141, {"uid": 10001, "familyId": family})
            self.ask("family members %d" % family, 2145, {"uid": 10001, "familyId": family})
        # Everybody named so far, on their user card and their profile.
        for uid in sorted(self.places):
            card = self.call(2185, {"userId": uid}, session=VIEWER)
            if card["code"] == 200:
                self.note("user card", card)
            self.ask("profile", 1005, {"zUserId": uid, "uId": 10001})

    def test_every_uid_has_one_name_everywhere(self):
        self.gather()
        # The gathering reached the places that name made-up viewers and hosts alike.
        self.assertGreater(len([u for u in self.places if u >= 30001]), 40)
        self.assertGreater(len([u for u in self.places if 20001 <= u < 30000]), 40)
        clashes = {uid: {name: sorted(where) for name, where in names.items()}
                   for uid, names in self.places.items() if len(names) > 1}
        self.assertEqual(clashes, {}, json.dumps(clashes, ensure_ascii=False, indent=1))


if __name__ == "__main__":
    unittest.main()
