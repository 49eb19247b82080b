"""The room extras on the stand-in: audience pages, cards, gag and kick announced as seeds,
follow, seals, guards, the year ticket, the room menu and the mall's mount purchase."""

import json
import os
import sys
import unittest
import urllib.error
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
STANDIN = os.path.normpath(os.path.join(HERE, "..", "..", "tools", "standin"))
sys.path.insert(0, STANDIN)
sys.path.insert(0, HERE)

import http_api  # noqa: E402
from room_server import RoomServer  # noqa: E402
from test_room_server import Client  # noqa: E402

VIEWER = "SESSION-VIEWER01"


class RoomExtras(unittest.TestCase):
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
        body = json.dumps({"requeststamp": "20150603100570421512", "data": data}).encode()
        req = urllib.request.Request(self.service.api_url(acid), data=body, method="POST")
        req.add_header("sessionId", session)
        with urllib.request.urlopen(req, timeout=5) as r:
            return json.loads(r.read().decode("utf-8"))

    def control(self, name, args):
        req = urllib.request.Request(self.service.base + "/__standin/" + name,
                                     data=json.dumps(args).encode(), method="POST")
        with urllib.request.urlopen(req, timeout=5) as r:
            return json.loads(r.read().decode("utf-8"))

    def page(self, n, session=VIEWER):
        return self.call(1007, {"uid": 10001, "roomId": "1234", "begin": n}, session)

    def test_audience_pages_of_thirty(self):
        pages = [self.page(n) for n in range(4)]
        self.assertEqual([p["userTotal"] for p in pages], [70] * 4)
        self.assertEqual([len(p["data"]["infoList"]) for p in pages], [30, 30, 10, 0])
        members = [m for p in pages for m in p["data"]["infoList"]]
        self.assertEqual(len({m["uid"] for m in members}), 70)
        host, viewer = members[0], members[1]
        self.assertEqual((host["uid"], host["isAuthentication"]), (20001, 1))
        self.assertEqual((viewer["uid"], viewer["nickName"]), (10001, "小鱼儿"))
        for key in ("level", "levelName", "vip", "seal", "phoneAvatar"):
            self.assertIn(key, viewer)
        self.assertTrue(any(m["vip"] >= 1 for m in members) and any(m["seal"] >= 1 for m in members))
#A guest sees the room without itself.
        self.assertEqual(self.page(0, session="default")["data"]["infoList"][1]["uid"], 30001)

    def test_room_size_and_page_size_are_controlled(self):
        self.control("room-audience", {"count": 5000})
        first, last = self.page(0), self.page(166)
        self.assertEqual((first["userTotal"], len(first["data"]["infoList"])), (5000, 30))
        self.assertEqual(len(last["data"]["infoList"]), 5000 - 166 * 30)
        # A server that answers the whole room in one page.
        self.control("room-audience", {"page": 5000})
        members = self.page(0)["data"]["infoList"]
        self.assertEqual(len(members), 5000)
        self.assertEqual(len({m["uid"] for m in members}), 5000)
        self.assertEqual(self.page(1)["data"]["infoList"], [])

    def test_cards(self):
        card = self.call(2185, {"userId": 30001})
        self.assertEqual(card["code"], 200)
        data = card["data"]
        for key in ("userId", "level", "richLevel", "vipLevel", "car", "goodnum", "badgeIds",
                    "nickName", "avatar"):
            self.assertIn(key, data)
        self.assertEqual(data["goodnum"], 123456)
        self.assertEqual(self.call(2185, {"userId": 20001})["data"]["nickName"], "主播甜甜")
        self.assertEqual(self.call(2185, {"userId": 5})["code"], 10050)

    def test_gag_and_kick_are_announced_and_the_kicked_leave(self):
        c = Client(self.server.port, "10001", "1234")
        self.clients.append(c)
        self.assertEqual(c.next_command()[0], "_result")
        reply = self.call(2186, {"userId": 10001, "toUserId": 30002, "roomId": "1234"})
        self.assertEqual(reply["code"], 200)
        seed = json.loads(c.next_command()[4])
        self.assertEqual((seed["code"], seed["act"], seed["ti"], seed["fi"]), (3, 0, 30002, 10001))
        self.assertEqual(self.call(2187, {"userId": 10001, "toUserId": 30002, "roomId": "1234"})["code"], 200)
        self.assertEqual(json.loads(c.next_command()[4])["code"], 2)
        uids = [m["uid"] for n in range(3) for m in self.page(n)["data"]["infoList"]]
        self.assertNotIn(30002, uids)
        self.assertEqual(self.page(0)["userTotal"], 69)
#Rights and refusals.
        self.assertEqual(self.call(2186, {"userId": 10001, "toUserId": 20001, "roomId": "1234"})["code"], 10071)
        self.control("room-rights", {"uid": 10001, "gag": False})
        self.assertEqual(self.call(2186, {"userId": 10001, "toUserId": 30003, "roomId": "1234"})["code"], 10070)
        self.assertEqual(self.call(2186, {"userId": 10001, "toUserId": 30003, "roomId": "1234"},
                                   session="default")["code"], 10032)

    def test_a_moderator_gags_or_kicks_anyone(self):
        c = Client(self.server.port, "10001", "1234")
        self.clients.append(c)
        c.next_command()
        self.control("room-moderate", {"roomId": "1234", "uid": 10001})
        seed = json.loads(c.next_command()[4])
        self.assertEqual((seed["code"], seed["ti"], seed["fi"]), (3, 10001, 20001))
        self.control("room-moderate", {"roomId": "1234", "uid": 30004, "kick": True})
        self.assertEqual(json.loads(c.next_command()[4])["code"], 2)
        self.assertEqual(self.page(0)["userTotal"], 69)

    def test_seal_charges_and_tells_the_room(self):
        c = Client(self.server.port, "10001", "1234")
        self.clients.append(c)
        c.next_command()
        body = {"userId": 10001, "fn": "小鱼儿", "tid": 30001, "tn": "星河", "rid": "1234", "seal": 4001}
        reply = self.call(1099, body)
        self.assertEqual((reply["code"], reply["data"]["amount"]), (200, 8400))
        seed = json.loads(c.next_command()[4])
        self.assertEqual((seed["code"], seed["ti"]), (26, 30001))
        self.assertEqual(self.page(0)["data"]["infoList"][2]["seal"], 4001)
        self.assertEqual(self.call(1099, dict(body, seal=4101))["code"], 10061)
        self.assertEqual(self.call(1099, dict(body, seal=4009))["code"], 10060)

    def test_guards_follow_year_ticket_menu(self):
        guards = self.call(2110, {"uid": "10001", "roomId": "1234"})["data"]["list"]
        self.assertEqual(len(guards), 6)
        self.assertEqual(set(guards[0]), {"uid", "nickname", "avatar"})
        self.assertEqual(self.call(2109, {"uid": "10001", "roomId": "1234", "type": "3"})["code"], 701)
        self.assertEqual(self.call(2109, {"uid": "10001", "roomId": "1234", "type": "1"})["code"], 10062)
        self.assertEqual(self.call(1025, {"uid": "10001", "followingUid": "20001"})["code"], 200)
        self.assertEqual(self.call(2191, {"userId": 10001, "roomId": "1234", "fromType": "1214"})["data"]["seconds"], 3600)
        self.control("year-ticket", {"code": 501, "message": "系统无响应"})
        self.assertEqual(self.call(2191, {"userId": 10001, "roomId": "1234", "fromType": "1214"})["code"], 501)
        self.control("room-menu", {"mall": "9", "activities": 3})
        shake = self.call(2181, {"uid": 10001})["data"]
        self.assertEqual((shake["mall"], len(shake["activities"])), ("9", 3))

    def test_activity_list_is_a_form_post(self):
        req = urllib.request.Request(self.service.api_url(2165), data=b"requeststamp=2015060310057042",
                                     method="POST")
        req.add_header("Content-Type", "application/x-www-form-urlencoded")
        req.add_header("sessionId", VIEWER)
        with urllib.request.urlopen(req, timeout=5) as r:
            reply = json.loads(r.read().decode("utf-8"))
        self.assertEqual(reply["code"], 200)
        self.assertEqual(len(reply["data"]["activities"]), 2)
        entry = reply["data"]["activities"][0]
        self.assertEqual(set(entry), {"hasActivity", "activityName", "icon", "activityUrl", "id"})
        req = urllib.request.Request(self.service.api_url(2165), data=b"x=1", method="POST")
        with urllib.request.urlopen(req, timeout=5) as r:
            self.assertEqual(json.loads(r.read().decode("utf-8"))["code"], 701)

    def test_mall_mount_purchase(self):
        def buy(uid, session):
            query = urllib.parse.urlencode({"userId": uid, "carSn": 4, "sessionId": session})
            with urllib.request.urlopen(self.service.base + "/?" + query, timeout=5) as r:
                return json.loads(r.read().decode("utf-8"))
        self.assertEqual(buy(10001, VIEWER)["result"], 1)
        self.assertEqual(buy(10002, VIEWER)["result"], 0)
        # The session counts only in the query, where the rooms send it.
        query = urllib.parse.urlencode({"userId": 10001, "carSn": 4})
        req = urllib.request.Request(self.service.base + "/?" + query)
        req.add_header("sessionId", VIEWER)
        with urllib.request.urlopen(req, timeout=5) as r:
            self.assertEqual(json.loads(r.read().decode("utf-8"))["result"], 0)
        self.control("mount-buy", {"result": 0, "msg": "座驾已售罄"})
        self.assertEqual(buy(10001, VIEWER), {"result": 0, "msg": "座驾已售罄"})


if __name__ == "__main__":
    unittest.main()
