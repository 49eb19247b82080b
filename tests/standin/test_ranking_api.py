"""The rankings' actions over real loopback HTTP: tiles (2047), combined ranking (2049), gift
stars (2048), a room's fans (1087) and a host's honour page (2182), and their pictures."""

import json
import os
import sys
import unittest
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
STANDIN = os.path.normpath(os.path.join(HERE, "..", "..", "tools", "standin"))
sys.path.insert(0, STANDIN)

import http_api  # noqa: E402
import api_ranking  # noqa: E402  (registers its actions)

VIEWER = "SESSION-VIEWER01"


class RankingActions(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.service = http_api.StandinService().start()

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()

    def call(self, acid, data, session=VIEWER):
        body = json.dumps({"requeststamp": "20150603100570421512", "data": data}).encode("utf-8")
        req = urllib.request.Request(self.service.api_url(acid), data=body, method="POST")
        req.add_header("Content-Type", "application/json; charset=utf-8")
        req.add_header("sessionId", session)
        with urllib.request.urlopen(req, timeout=5) as r:
            return json.loads(r.read().decode("utf-8"))

    def control(self, name, args):
        req = urllib.request.Request(self.service.base + "/__standin/" + name,
                                     data=json.dumps(args).encode("utf-8"), method="POST")
        with urllib.request.urlopen(req, timeout=5) as r:
            return json.loads(r.read().decode("utf-8"))

    def test_tiles_list_the_two_rankings_with_pictures_of_their_own(self):
        tiles = self.call(2047, {"uid": 10001})["data"]["normal"]
        # Only the rankings the screen opens: the gift stars, then the combined ranking's code.
        self.assertEqual([t["rankCode"] for t in tiles], ["giftStar", api_ranking.RANK_CODE])
        pictures = []
        for tile in tiles:
            with urllib.request.urlopen(tile["imgUrl"], timeout=30) as r:
                pictures.append(r.read())
        self.assertTrue(all(p.startswith(b"\x89PNG\r\n\x1a\n") for p in pictures))
        self.assertNotEqual(pictures[0], pictures[1])  # each carries its own name
        # A tile the client has no screen for is listed only when asked for.
        self.control("ranking-tiles", {"extra": 1})
        try:
            tiles = self.call(2047, {"uid": -1}, session="default")["data"]["normal"]
            self.assertEqual(len(tiles), 3)
            with urllib.request.urlopen(tiles[2]["imgUrl"], timeout=30) as r:
                self.assertEqual(r.status, 200)
        finally:
            self.control("reset", {})
        self.assertEqual(len(self.call(2047, {"uid": 10001})["data"]["normal"]), 2)

    def test_combined_ranking_boards_and_codes(self):
        reply = self.call(2049, {"rankCode": api_ranking.RANK_CODE})
        self.assertEqual(reply["code"], 200)
        desc = reply["data"]["combinedRanksDesc"]
        self.assertEqual([d["isEmcee"] for d in desc], [1, 1, 0, 0])
        boards = reply["data"]["combinedRanks"]
        self.assertEqual(len(boards[0]["rankDayList"]), 20)
        self.assertEqual(boards[3]["rankMonthList"], [])
        self.assertEqual(self.call(2049, {"rankCode": "nope"})["code"], 701)

    def test_gift_stars_cover_the_edge_lists(self):
        data = self.call(2048, {"uid": -1}, session="default")["data"]
        sizes = [len(g["top6"]) for g in data["rankThisWeek"]]
        self.assertIn(0, sizes)
        self.assertIn(10, sizes)
        self.assertIn(0, [len(s["topFans"]) for s in data["rankLastWeek"]])

    def test_fans_rank_per_room(self):
        data = self.call(1087, {"roomId": "1235"})["data"]
        self.assertEqual((len(data["dayRankList"]), len(data["weekRankList"]),
                          len(data["monthRankList"])), (10, 12, 0))
        scores = [f["score"] for f in data["weekRankList"]]
        self.assertEqual(scores, sorted(scores, reverse=True))

    def test_honour_page_places_the_viewer(self):
        data = self.call(2182, {"userId": 10001, "emceeId": 20001})["data"]
        self.assertEqual(len(data["activityBadges"]), 1)
        self.assertEqual(set(data["emceeBadges"]), {"100", "101", "102", "103"})
        ids = [f["userId"] for f in data["dayRank"]]
        self.assertEqual(data["dayData"][0], str(ids.index(10001) + 1))
        self.assertEqual(data["dayTemplate"].count("%s"), 2)
        # A viewer far down the week list gets the template for places from 21 on.
        self.assertTrue(data["weekTemplate"].startswith("您本周"))
        self.assertEqual(self.call(2182, {"userId": -1, "emceeId": 20002})["data"]["activityBadges"], [])


if __name__ == "__main__":
    unittest.main()
