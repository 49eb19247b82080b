"""The horn (ACID 2157) and the fly screen (ACID 1098) of the stand-in: balance and VIP rules,
error codes, and the seeds they send to the rooms of the message server, over real loopback
HTTP and RTMP."""

import json
import os
import sys
import unittest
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


def seeds_of(call):
    out = []
    for text in call[4].split("$%^"):
        obj = json.loads(text)
        obj["msg"] = urllib.parse.unquote(obj.get("msg", ""))
        out.append(obj)
    return out


class HornAndFlyScreen(unittest.TestCase):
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

    def client(self, uid, room):
        c = Client(self.server.port, uid, room)
        self.clients.append(c)
        self.assertEqual(c.next_command()[0], "_result")
        self.server.wait_for("joined", uid=uid, room=room)
        return c

    def next_send(self, c):
        while True:
            call = c.next_command()
            if call[0] == "sendMsg":
                return call

    def horn(self, content="大家好`赞", uid=10001):
        return self.call(2157, {"uid": uid, "roomId": "1234", "content": content, "fromType": "1214"})

    def fly(self, msg="飞起来", uid=10001):
        return self.call(1098, {"userId": uid, "fn": "小鱼儿", "tid": 0, "tn": "", "msg": msg,
                                "rid": "1234"})

    def test_horn_costs_4000_and_reaches_every_occupied_room(self):
        here = self.client("10001", "1234")
        there = self.client("10003", "2001")
        for beans, code in ((3999, 10062), (4000, 200)):
            self.control("room-input-user", {"uid": 10001, "virtualCurrency": beans})
            self.assertEqual(self.horn()["code"], code, beans)
        user = self.control("room-input-user", {"uid": 10001})["user"]
        self.assertEqual(user["virtualCurrency"], 0)
        for c in (here, there):
            (seed,) = seeds_of(self.next_send(c))
            self.assertEqual((seed["code"], seed["type"], seed["mtype"]), (50, 4, "0"))
            self.assertEqual((seed["from"], seed["msg"], seed["mlink"]), ("小鱼儿", "大家好`赞", "1234"))

    def test_fly_screen_costs_1600_needs_vip2_and_is_relayed_to_its_room(self):
        other = self.client("10003", "1234")
        self.control("room-input-user", {"uid": 10001, "virtualCurrency": 1599, "vip": 2})
        self.assertEqual(self.fly()["code"], 10062)
        self.control("room-input-user", {"uid": 10001, "virtualCurrency": 1600, "vip": 1})
        self.assertEqual(self.fly()["code"], 10065)
        self.control("room-input-user", {"uid": 10001, "vip": 2})
        reply = self.fly()
        self.assertEqual((reply["code"], reply["data"]["amount"]), (200, 0))
        (seed,) = seeds_of(self.next_send(other))
        self.assertEqual((seed["code"], seed["type"], seed["act"]), (0, 4, 1))
        self.assertEqual((seed["fi"], seed["fn"], seed["msg"]), (10001, "小鱼儿", "飞起来"))

    def test_refusals(self):
        self.control("room-input-user", {"uid": 10001, "virtualCurrency": 100000})
        self.assertEqual(self.horn(content="   ")["code"], 701)
        self.assertEqual(self.fly(msg=" ")["code"], 701)
        self.assertEqual(self.horn(uid=10002)["code"], 701)
        self.assertEqual(self.call(2157, {"uid": -1, "roomId": "1234", "content": "x",
                                          "fromType": "1214"}, session="default")["code"], 10032)
        self.assertEqual(self.call(2157, {"uid": 10001, "roomId": "1234", "content": "x",
                                          "fromType": "9"})["code"], 701)
        # Nothing was charged for the refusals.
        self.assertEqual(self.control("room-input-user", {"uid": 10001})["user"]["virtualCurrency"],
                         100000)


if __name__ == "__main__":
    unittest.main()
