"""The stand-in's gift actions over real loopback HTTP: the catalogue and its files, the mount
catalogue, the store, package claims, treasure boxes, sending with its balance rules and the
gift seed relayed to the room."""

import json
import os
import struct
import sys
import tempfile
import unittest
import urllib.error
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
STANDIN = os.path.normpath(os.path.join(HERE, "..", "..", "tools", "standin"))
sys.path.insert(0, STANDIN)

import gift_files  # noqa: E402
import http_api  # noqa: E402

SESSION = "SESSION-VIEWER01"


def send_body(gift, count=1, consume=0, combo=0, room="123", receiver=10002):
    return {"giftId": gift, "uid": 10001, "receiveUid": receiver, "roomId": room, "type": 1,
            "fromType": "1214", "giftNum": count, "giftLevel": 1, "isConsumeStorage": consume,
            "isLianSong": combo, "lianSongTime": 3 if combo else 0}


class GiftCase(unittest.TestCase):
    def setUp(self):
        self.service = http_api.StandinService().start()
        self.service.reset()

    def tearDown(self):
        self.service.stop()

    def call(self, acid, data, session=SESSION):
        body = json.dumps({"requeststamp": "20150603100570421512", "data": data}).encode("utf-8")
        req = urllib.request.Request(self.service.api_url(acid), data=body, method="POST")
        req.add_header("Content-Type", "application/json")
        req.add_header("sessionId", session)
        with urllib.request.urlopen(req, timeout=5) as r:
            return json.loads(r.read().decode("utf-8"))

    def fetch(self, url):
        try:
            with urllib.request.urlopen(url, timeout=5) as r:
                return r.status, r.read()
        except urllib.error.HTTPError as e:
            return e.code, e.read()


class Catalogue(GiftCase):
    def test_catalogue_covers_the_panel_and_points_at_served_files(self):
        reply = self.call(1066, {"version": "0.0.0"}, session="default")
        self.assertEqual(reply["code"], 200)
        self.assertEqual(reply["version"], "2.1")
        gifts = reply["data"]["giftList"]
        self.assertEqual({g["categoryId"] for g in gifts}, {1, 2, 3, 4, 5})
        self.assertEqual(gifts[0]["giftSn"], 1921)
        self.assertIn(1110, [g["giftSn"] for g in gifts])
        self.assertTrue(any(g["giftType"] == 1 for g in gifts))
        self.assertTrue(any(g["displayType"] == 0 for g in gifts))
        self.assertEqual(reply["userCustomizedGifts"][0]["giftSn"], 1888)

        status, png = self.fetch(reply["pngFilepath"] + "1110.png")
        self.assertEqual((status, png[:8]), (200, b"\x89PNG\r\n\x1a\n"))
        status, small = self.fetch(reply["pngFilepath"] + "32x32/1110.png")
        self.assertEqual(struct.unpack(">II", small[16:24]), (32, 32))
        status, gif = self.fetch(reply["gifFilePath"] + "1110.gif")
        self.assertEqual((status, gif[:6]), (200, b"GIF89a"))
        status, swf = self.fetch(reply["swfFilePath"] + "android/1500.swf")
        self.assertEqual((status, swf[:3]), (200, b"FWS"))
        self.assertEqual(struct.unpack("<I", swf[4:8])[0], len(swf))
        status, _ = self.fetch(reply["gifFilePath"] + "1999.gif")
        self.assertEqual(status, 404)

    def test_served_files_are_what_the_generator_draws(self):
        with tempfile.TemporaryDirectory() as out:
            gift_files.main(out)
            for rel in ("hix/images/gift_show_mobile/png/1110.png",
                        "hix/images/gift_show_mobile/gif/1008.gif",
                        "hix/images/gift_show_mobile/swf/android/1524.swf",
                        "hix/images/car_show_mobile/png/1.png"):
                with open(os.path.join(out, rel), "rb") as a, \
                        open(os.path.join(STANDIN, "static", rel), "rb") as b:
                    self.assertEqual(a.read(), b.read(), rel)

    def test_mounts(self):
        reply = self.call(2184, {"userId": 10001})
        self.assertEqual(reply["data"]["version"], "v1.9")
        self.assertEqual(reply["data"]["carInfos"][0]["getMethod"]["days"], 30)


class StoreAndSending(GiftCase):
    def test_store_lists_each_kind(self):
        data = self.call(1101, {"userId": "10001"})["data"]
        self.assertEqual(data["treasureList"][0]["id"], 701)
        self.assertEqual([p["packageId"] for p in data["packageList"]], [9001, 9002, 9003])
        self.assertIn(701, [s["stuffSn"] for s in data["stuffList"]])
        self.assertEqual(self.call(1101, {"userId": "10002"})["code"], 701)

    def test_send_rules(self):
        cases = [
            ("priced gift", send_body(1110, 5), 200, 8800 - 5),
            ("too dear", send_body(1524, 1), 10062, None),
            ("too dear while held", send_body(1524, 1, combo=1), 10431, None),
            ("store item", send_body(701, 2, consume=1), 200, 8800),
            ("store item short", send_body(4001, 5, consume=1), 10433, None),
            ("free gift", send_body(1921, 1, consume=1), 200, 8800),
            ("not in the catalogue", send_body(4242, 1), 701, None),
            ("other uid", dict(send_body(1110), uid=10003), 701, None),
            ("count as text", dict(send_body(1110), giftNum="5"), 701, None),
        ]
        for name, body, code, amount in cases:
            with self.subTest(name):
                self.service.reset()
                reply = self.call(1006, body)
                self.assertEqual(reply["code"], code)
                if amount is not None:
                    self.assertEqual(reply["amount"], amount)

    def test_store_send_lowers_the_stuff_item_only(self):
        self.call(1006, send_body(701, 2, consume=1))
        data = self.call(1101, {"userId": "10001"})["data"]
        self.assertEqual([t["id"] for t in data["treasureList"]], [701])
        self.assertEqual([s["stuffNums"] for s in data["stuffList"] if s["stuffSn"] == 701], [3])

    def test_claim_and_treasure(self):
        reply = self.call(1102, {"userId": "10001", "pkgId": "9001"})
        self.assertEqual(reply["amount"], 9800)
        self.assertNotIn("treasureList", reply["data"])
        self.assertEqual([p["packageId"] for p in reply["data"]["packageList"]], [9002, 9003])
        self.assertEqual(self.call(1102, {"userId": "10001", "pkgId": "9001"})["code"], 10434)
        opened = self.call(2190, {"userId": 10001, "id": 701, "roomId": "123", "fromType": "1214"})
        self.assertEqual([e["stuffType"] for e in opened["data"]["list"]], [2, 4])
        self.assertEqual(
            self.call(2190, {"userId": 10001, "id": 701, "roomId": "123", "fromType": "1214"})["code"],
            10436)

    def test_send_relays_the_gift_seed_to_the_room(self):
        pushed = []

        class Room:
            def push_seeds(self, room, seeds, channel="public"):
                pushed.append((room, seeds))
                return 1

        self.service.room_server = Room()
        self.call(1006, send_body(1110, 5, room="123"))
        self.assertEqual(self.call(1006, send_body(1524, 1))["code"], 10062)
        self.assertEqual(len(pushed), 1)  # a refused send is not relayed
        room, seeds = pushed[0]
        self.assertEqual(room, "123")
        seed = json.loads(seeds[0])
        self.assertEqual((seed["fi"], seed["ti"], seed["tn"]), (10001, 10002, "夏天主播"))

    def test_gift_seed(self):
        seed = json.loads(http_api_gift_seed())
        self.assertEqual((seed["type"], seed["act"], seed["code"]), (4, 0, 0))
        fields = urllib.parse.unquote(seed["msg"]).split("|")
        self.assertEqual(fields[0], "1110")
        self.assertEqual(fields[1], "5")
        self.assertEqual(fields[4], "10001")
        self.assertEqual(seed["roomId"], "123")


def http_api_gift_seed():
    import api_gifts
    return api_gifts.gift_seed({"uid": 10001, "nickName": "v"}, 10002, "h",
                               {"giftSn": 1110, "giftName": "玫瑰"}, 5, "123", 0)


if __name__ == "__main__":
    unittest.main()
