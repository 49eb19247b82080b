"""The live room's stand-in: seeds of every code and type, the lively room, room entry (ACID
1004), the image host and the seed controls, over real loopback HTTP and RTMP."""

import json
import os
import sys
import time
import unittest
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
STANDIN = os.path.normpath(os.path.join(HERE, "..", "..", "tools", "standin"))
sys.path.insert(0, STANDIN)
sys.path.insert(0, HERE)

import http_api  # noqa: E402
import api_room  # noqa: E402
import room_seeds  # noqa: E402
from room_server import RoomServer  # noqa: E402
from test_room_server import Client  # noqa: E402

VIEWER = "SESSION-VIEWER01"


def decoded(seed_text):
    obj = json.loads(seed_text)
    if "msg" in obj:
        obj["msg"] = urllib.parse.unquote(obj["msg"], errors="strict")
    return obj


class SeedKinds(unittest.TestCase):
    def test_every_code_and_type_is_there(self):
        kinds = room_seeds.every_kind()
        seen = set()
        for name, text in kinds:
            obj = decoded(text)
            seen.add((obj["code"], obj.get("type"), obj.get("act")))
        codes = {code for code, _, _ in seen}
        self.assertTrue({0, 2, 32, 3, 4, 5, 26, 50} <= codes)
        types0 = {t for code, t, _ in seen if code == 0}
        self.assertEqual(types0, set(range(9)))
        self.assertEqual({a for code, t, a in seen if code == 0 and t == 4}, {0, 1, 2, 3})
        self.assertEqual({t for code, t, _ in seen if code == 50}, {1, 3, 4})

    def test_msg_encoding_is_the_clients(self):
        text = "a b`赞|%\"<>^\\[]{}#/?&=+:@;$,-_.!~*'()"
        encoded = room_seeds.encode(text)
        self.assertEqual(encoded, "a%20b%60%E8%B5%9E%7C%25%22%3C%3E%5E%5C%5B%5D%7B%7D%23/?&=+:@;$,-_.!~*'()")
        self.assertEqual(urllib.parse.unquote(encoded), text)

    def test_fields_as_the_client_reads_them(self):
        enter = decoded(room_seeds.enter(7, "n", rich=12, vip=3, car=5, badges="1,2"))
        fields = enter["msg"].split("|")
        self.assertEqual((len(fields), fields[1], fields[6], fields[14]), (15, "12", "3", "5"))
        notice = decoded(room_seeds.room_notice("p", "l", "q", "m"))
        self.assertEqual(notice["msg"].split("|#|"), ["p", "l", "q", "m"])
        horn = decoded(room_seeds.site_horn("\\u5927", "hi", "12", "3"))
        self.assertEqual((horn["from"], horn["mtype"], horn["mlink"]), ("\\u5927", "3", "12"))
        self.assertEqual(room_seeds.join(["a", "b"]), "a$%^b")


class LivelyRoom(unittest.TestCase):
    def test_a_busy_room_of_every_sort(self):
        room = room_seeds.LivelyRoom(rng_seed=3)
        seeds = [decoded(s) for _ in range(2000) for s in room.step()]
        kinds = {(s["code"], s.get("type"), s.get("act")) for s in seeds}
        for expected in [(0, 1, 1), (0, 1, 0), (0, 2, 0), (0, 2, 1), (0, 3, 0), (0, 0, 0), (3, None, 0),
                         (3, None, 1), (26, None, None), (50, 4, None), (50, 1, None)]:
            self.assertIn(expected, kinds)
        names = {s.get("fn", "") for s in seeds}
        self.assertTrue(any("onerror" in n for n in names))
        self.assertTrue(any("');alert(1);('" in n for n in names))
        self.assertTrue(any("`" in s.get("msg", "") for s in seeds if s.get("type") == 2))
        self.assertTrue(any(s.get("ti") == 10001 for s in seeds if s.get("type") == 3))
        # Deterministic for a seed value.
        a, b = room_seeds.LivelyRoom(rng_seed=3), room_seeds.LivelyRoom(rng_seed=3)
        self.assertEqual([a.step() for _ in range(50)], [b.step() for _ in range(50)])


class RoomEntryAndControls(unittest.TestCase):
    def setUp(self):
        self.service = http_api.StandinService().start()
        self.server = RoomServer().start()
        self.service.room_server = self.server
        self.clients = []
        self.control("room-lively", {"on": False})

    def tearDown(self):
        for c in self.clients:
            c.close()
        self.server.stop()
        self.service.stop()

    def call(self, acid, data, session=VIEWER):
        body = json.dumps({"requeststamp": "20150603100570421512", "data": data}, indent=2).encode()
        req = urllib.request.Request(self.service.api_url(acid), data=body, method="POST")
        req.add_header("sessionId", session)
        with urllib.request.urlopen(req, timeout=5) as r:
            return json.loads(r.read().decode("utf-8"))

    def control(self, name, args):
        req = urllib.request.Request(self.service.base + "/__standin/" + name,
                                     data=json.dumps(args).encode(), method="POST")
        try:
            with urllib.request.urlopen(req, timeout=5) as r:
                return json.loads(r.read().decode("utf-8"))
        except urllib.error.HTTPError as e:
            return json.loads(e.read().decode("utf-8"))

    def enter(self, room="1234", uid=10001, session=VIEWER):
        return self.call(1004, {"uid": uid, "roomId": room, "pubId": 0, "regTerm": "1214"}, session)

    def test_entry_reply_points_at_the_servers(self):
        reply = self.enter()
        self.assertEqual(reply["code"], 200)
        data = reply["data"]
        self.assertEqual(data["messageFmsUrl"], "rtmp://127.0.0.1:%d/hix" % self.server.port)
        self.assertTrue(data["fmsUrl"].startswith("rtmp://"))
        self.assertEqual((data["uid"], data["roomId"], data["hostId"], data["zNickName"]),
                         (10001, "1234", 20001, "主播甜甜"))
        self.assertEqual(len(data["userMsg"]["msg"].split("|")), 15)
        for key in ("nickName", "amount", "zLevel", "role", "privNotice", "pubUrl", "richLevel", "vip",
                    "isFollow", "broadcastListNew"):
            self.assertIn(key, data)

    def test_entry_errors(self):
        self.assertEqual(self.enter(room="999")["code"], 10046)
        self.assertEqual(self.enter(uid=10002)["code"], 701)
        self.control("room-kick", {"uid": 10001, "roomId": "1234"})
        self.assertEqual(self.enter()["code"], 10045)
        self.assertEqual(self.enter(room="2001")["code"], 200)
        self.control("room-entry", {"roomId": "2001", "noData": True})
        self.assertNotIn("data", self.enter(room="2001"))
        self.control("room-entry", {"roomId": "2002", "data": {"hostId": None, "roomId": 5}})
        data = self.enter(room="2002")["data"]
        self.assertNotIn("hostId", data)
        self.assertEqual(data["roomId"], 5)
        # A guest may enter.
        self.assertEqual(self.call(1004, {"uid": -1, "roomId": "1234", "pubId": 0, "regTerm": "1214"},
                                   session="default")["data"]["nickName"], "游客")

    def test_seeds_on_request_reach_the_room(self):
        c = Client(self.server.port, "10001", "1234")
        self.clients.append(c)
        self.assertEqual(c.next_command()[0], "_result")
        reply = self.control("room-seeds", {"roomId": "1234", "kinds": ["public chat", "gag", "site horn"]})
        self.assertEqual(reply["sent"], 1)
        call = c.next_command()
        self.assertEqual(call[:4], ["sendMsg", 0.0, None, "public"])
        pieces = call[4].split("$%^")
        self.assertEqual([decoded(p)["code"] for p in pieces], [0, 3, 50])
        self.assertEqual(self.control("room-seeds", {"roomId": "1234", "kinds": ["nope"]})["ok"], False)
        everything = self.control("room-seeds", {"roomId": "1234", "kinds": ["all"]})
        self.assertEqual(len(c.next_command()[4].split("$%^")), len(room_seeds.every_kind()))
        self.assertEqual(len(everything["seeds"]), len(room_seeds.every_kind()))
        # The room server's own control channel reaches the same seeds.
        self.assertEqual(self.server.control({"cmd": "room_seeds", "room": "1234", "kinds": ["kick"]})["sent"], 1)
        self.assertEqual(decoded(c.next_command()[4])["code"], 2)
        self.assertTrue(self.server.control({"cmd": "room_seeds", "room": "1234", "lively": 5})["sent"] >= 1)

    def test_the_lively_room_talks_to_whoever_entered(self):
        self.control("room-lively", {"on": True, "interval": 0.02})
        self.assertEqual(self.enter()["code"], 200)
        c = Client(self.server.port, "10001", "1234")
        self.clients.append(c)
        self.assertEqual(c.next_command()[0], "_result")
        got = []
        deadline = time.monotonic() + 10
        while len(got) < 5 and time.monotonic() < deadline:
            call = c.next_command()
            if call[0] == "sendMsg":
                got.extend(call[4].split("$%^"))
        self.assertGreaterEqual(len(got), 5)
        for text in got:
            decoded(text)

    def test_image_host_serves_the_drawn_pictures(self):
        root = api_room.image_root()
        if root is None:
            self.skipTest("the image generator has not drawn the image host's pictures")
        # One rule: the static host is the service's "/static" folder.
        for path in ("/static/hix/images/badge_show_mobile/png/7.png",
                     "/static/hix/images/activity/1.png"):
            with urllib.request.urlopen(self.service.base + path, timeout=5) as r:
                self.assertEqual(r.headers["Content-Type"], "image/png")
                self.assertTrue(r.read().startswith(b"\x89PNG"))
        for path in ("/hix/images/badge_show_mobile/png/7.png",
                     "/static/hix/images/badge_show_mobile/png/9999.png",
                     "/static/hix/images/../../../etc/passwd",
                     "/static/hix/images/%2e%2e/%2e%2e/etc/passwd"):
            with self.assertRaises(urllib.error.HTTPError) as e:
                urllib.request.urlopen(self.service.base + path, timeout=5)
            self.assertEqual(e.exception.code, 404)


if __name__ == "__main__":
    unittest.main()
