"""The stand-in's free gifts over real loopback HTTP: the stock (2179) and producing one (2178),
both named by "userId" without a session, until the viewer holds the limit."""

import json
import os
import sys
import unittest
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.normpath(os.path.join(HERE, "..", "..", "tools", "standin")))

import http_api  # noqa: E402


class FreeGifts(unittest.TestCase):
    def setUp(self):
        self.service = http_api.StandinService().start()
        self.service.reset()

    def tearDown(self):
        self.service.stop()

    def call(self, acid, data):
        body = json.dumps({"requeststamp": "20150603100570421512", "data": data}).encode("utf-8")
        req = urllib.request.Request(self.service.api_url(acid), data=body, method="POST")
        req.add_header("Content-Type", "application/json")
        with urllib.request.urlopen(req, timeout=5) as r:
            return json.loads(r.read().decode("utf-8"))

    def control(self, what, args):
        req = urllib.request.Request(self.service.base + "/__standin/" + what,
                                     data=json.dumps(args).encode("utf-8"), method="POST")
        req.add_header("Content-Type", "application/json")
        with urllib.request.urlopen(req, timeout=5) as r:
            return r.status

    def test_production_adds_one_until_the_limit(self):
        stock = self.call(2179, {"userId": "10001"})
        self.assertEqual(stock["code"], 200)
        self.assertEqual(stock["data"], {"amount": 3, "isLimited": 0})
        self.control("gift-store", {"uid": 10001, "free": 8, "freeLimit": 10})
        self.assertEqual(self.call(2178, {"userId": "10001", "roomId": "123"})["data"],
                         {"isLimited": 0})
        self.assertEqual(self.call(2178, {"userId": 10001, "roomId": "123"})["data"],
                         {"isLimited": 1})
        # At the limit nothing more is produced.
        self.assertEqual(self.call(2178, {"userId": "10001", "roomId": "123"})["data"],
                         {"isLimited": 1})
        self.assertEqual(self.call(2179, {"userId": "10001"})["data"],
                         {"amount": 10, "isLimited": 1})

    def test_unknown_viewers_and_missing_fields_are_refused(self):
        self.assertEqual(self.call(2179, {"userId": "99999999"})["code"], 10254)
        self.assertEqual(self.call(2178, {"userId": "10001"})["code"], 701)
        self.assertEqual(self.call(2178, {"userId": "10001", "roomId": ""})["code"], 701)


if __name__ == "__main__":
    unittest.main()
