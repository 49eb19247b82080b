"""The stand-in's fruit server over real loopback HTTP: the bet rules (stakes, the largest
stake's VIP rule, one bet per fruit and round, the betting window, the balance), the stock the
wins fill and 304 empties for beans, and actions 1033 and 1100 reading the same records."""

import json
import os
import sys
import unittest
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.normpath(os.path.join(HERE, "..", "..", "tools", "standin")))

import api_fruit  # noqa: E402
import http_api  # noqa: E402

UID = 10001


class FruitApi(unittest.TestCase):
    def setUp(self):
        self.service = http_api.StandinService().start()
        self.service.reset()
        self.control("fruit", {"status": 1, "remaining": 10})
        self.control("fruit-user", {"uid": UID, "beans": 20000, "vip": 2})

    def tearDown(self):
        self.service.stop()

    def control(self, what, args):
        req = urllib.request.Request(self.service.base + "/__standin/" + what,
                                     data=json.dumps(args).encode("utf-8"), method="POST")
        req.add_header("Content-Type", "application/json")
        with urllib.request.urlopen(req, timeout=5) as r:
            return r.status

    def call(self, acid, data):
        body = json.dumps({"requeststamp": "20150603100570421512", "data": data}).encode("utf-8")
        req = urllib.request.Request(self.service.api_url(acid), data=body, method="POST")
        req.add_header("Content-Type", "application/json")
        # The balance is the signed-in viewer's own (1033 asks for the session).
        req.add_header("sessionId", "SESSION-VIEWER01")
        with urllib.request.urlopen(req, timeout=5) as r:
            return json.loads(r.read().decode("utf-8"))

    def get(self, path, **query):
        query.setdefault("userId", UID)
        query.setdefault("userSecretKey", api_fruit.secret_for(UID))
        url = self.service.base + path + "?" + urllib.parse.urlencode(query)
        with urllib.request.urlopen(url, timeout=5) as r:
            text = r.read().decode("utf-8")
        if text.startswith("mobile("):
            text = text[len("mobile("):-1]
        return json.loads(text)

    def bet(self, fruit, coin):
        return self.get("/userBet/bet", roomId=api_fruit.ROOM_ID, fruitId=fruit, coin=coin,
                        coinType=1, serialId=1)["result"]

    def beans(self):
        return self.call(1033, {"uid": str(UID), "type": "1214"})["jdnumber"]

    def test_bet_rules(self):
        cases = [
            ("accepted", 1, 1000, 1, 19000),
            ("second bet on the fruit", 1, 5000, -14, 19000),
            ("no such stake", 2, 2000, -1, 19000),
            ("largest stake below VIP 6", 2, 100000, -1, 19000),
            ("a larger stake on another fruit", 3, 10000, 1, 9000),
            ("balance too low", 4, 10000, -8, 9000),
        ]
        for name, fruit, coin, result, beans in cases:
            with self.subTest(name):
                self.assertEqual(self.bet(fruit, coin), result)
                self.assertEqual(self.beans(), beans)
        self.control("fruit-user", {"uid": UID, "vip": 6, "beans": 200000})
        self.assertEqual(self.bet(5, 100000), 1)
        self.control("fruit", {"status": 4, "remaining": 10})
        self.assertEqual(self.bet(6, 1000), -7)

    def test_exchange_moves_stock_into_beans(self):
        self.control("fruit-user", {"uid": UID, "stock": {"1808": 3, "1503": 1}})
        stock = self.call(1100, {"userId": str(UID)})
        self.assertEqual(stock["code"], 200)
        self.assertEqual(stock["data"]["virtualCurrency"], 20000)
        self.assertEqual(stock["data"]["gifts"], [
            {"gift_sn": 1503, "gift_num": 1, "price": 80000},
            {"gift_sn": 1808, "gift_num": 3, "price": 500}])
        cases = [("one of three", 1808, 1, 1, 20500), ("more than left", 1808, 3, -2, 20500),
                 ("none", 1808, 0, -2, 20500), ("the rest", 1808, 2, 1, 21500)]
        for name, gift, nums, result, beans in cases:
            with self.subTest(name):
                reply = self.get("/user/giftExchange", callback="mobile", hostId=9002,
                                 giftId=gift, nums=nums)
                self.assertEqual(reply["result"], result)
                self.assertEqual(self.beans(), beans)
        gifts = self.call(1100, {"userId": str(UID)})["data"]["gifts"]
        self.assertEqual([g["gift_sn"] for g in gifts], [1503])

    def test_a_won_round_fills_the_stock(self):
        self.control("fruit", {})  # the running clock
        state = api_fruit._st(self.service)
        state["epoch"] -= api_fruit.BET_TIME + 1  # drawing of round 0
        cell = api_fruit._cells_of_round(0)[0]
        fruit = api_fruit.fruit_of_cell(cell)
        if fruit not in api_fruit._ODDS:
            self.skipTest("round 0 draws a lucky cell")
        state["bets"][(UID, 0)] = {fruit: 1000}
        prize = self.get("/user/getPrize", roomId=api_fruit.ROOM_ID, serialId=1)
        self.assertIn("gifts", prize["data"])
        item = prize["data"]["gifts"]["items"][0]
        gifts = self.call(1100, {"userId": str(UID)})["data"]["gifts"]
        self.assertEqual(gifts, [{"gift_sn": item["giftId"], "gift_num": item["nums"],
                                  "price": api_fruit.gift_price(item["giftId"])}])
        # Asking again adds nothing.
        self.get("/user/getPrize", roomId=api_fruit.ROOM_ID, serialId=1)
        self.assertEqual(self.call(1100, {"userId": str(UID)})["data"]["gifts"][0]["gift_num"],
                         item["nums"])


if __name__ == "__main__":
    unittest.main()
