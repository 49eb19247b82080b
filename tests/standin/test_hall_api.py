"""The hall's actions over real loopback HTTP: the tab pages (ACID 2075) with their banner and
paging, the host search (ACID 2000), and the drawn covers and banner."""

import json
import os
import struct
import sys
import unittest
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
STANDIN = os.path.normpath(os.path.join(HERE, "..", "..", "tools", "standin"))
sys.path.insert(0, STANDIN)

import http_api  # noqa: E402
import api_hall  # noqa: E402  (registers its actions)
import api_room  # noqa: E402  (room entry, for the hosts' rooms)

VIEWER = "SESSION-VIEWER01"
LISTS = {"1": "fullList", "2": "hotList", "3": "newerList", "4": "followedList"}


class HallActions(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.service = http_api.StandinService().start()

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()

    def call(self, acid, data, session="default"):
        body = json.dumps({"requeststamp": "20150603100570421512", "data": data}).encode("utf-8")
        req = urllib.request.Request(self.service.api_url(acid), data=body, method="POST")
        req.add_header("Content-Type", "application/json; charset=utf-8")
        req.add_header("sessionId", session)
        with urllib.request.urlopen(req, timeout=5) as r:
            return json.loads(r.read().decode("utf-8"))

    def page(self, tab, n, uid="-1", session="default"):
        return self.call(2075, {"uid": uid, "tabId": tab, "pagenum": str(n)}, session)

    def walk(self, tab, uid="-1", session="default"):
        """Every page of a tab up to the first empty one: (cards, number of pages)."""
        cards, n = [], 1
        while True:
            reply = self.page(tab, n, uid, session)
            self.assertEqual(reply["code"], 200)
            got = reply["data"]["index"][LISTS[tab]]
            if not got:
                return cards, n - 1
            cards.extend(got)
            n += 1

    def test_every_tab_pages_through_distinct_hosts(self):
        all_cards, pages = self.walk("1")
        self.assertEqual(len(all_cards), 60)
        self.assertEqual(pages, 5)
        self.assertEqual(len({c["uid"] for c in all_cards}), 60)
        # Live hosts first, the most watched first.
        live = [c["isLive"] for c in all_cards]
        self.assertEqual(live, sorted(live, reverse=True))
        hot, _ = self.walk("2")
        self.assertTrue(hot and all(c["isLive"] == 1 for c in hot))
        self.assertEqual([c["roomPeople"] for c in hot],
                         sorted((c["roomPeople"] for c in hot), reverse=True))
        newer, _ = self.walk("3")
        self.assertEqual(len(newer), 20)

    def test_card_fields_and_cover_addresses(self):
        card = self.page("1", 1)["data"]["index"]["fullList"][0]
        for key in ("uid", "level", "isLive", "isEmcee", "roomPeople", "nickName", "imgUrl",
                    "roomId", "tag", "avatarUrl", "virtualCurrency"):
            self.assertIn(key, card)
        self.assertIsInstance(card["roomId"], str)
        self.assertEqual(card["imgUrl"], "%s/static/hall/cover/%d.png" % (self.service.base, card["uid"]))

    def test_banner_only_on_the_first_page_of_the_all_tab(self):
        first = self.page("1", 1)["data"]["index"]
        banner = first["banner"]
        self.assertEqual(banner["isOpen"], 1)
        self.assertEqual(banner["content"]["type"], 1)
        self.assertTrue(banner["content"]["advertisement"]["imgUrl"].startswith(self.service.base))
        self.assertNotIn("banner", self.page("1", 2)["data"]["index"])
        self.assertNotIn("banner", self.page("2", 1)["data"]["index"])

    def test_followed_hosts_need_the_viewers_session(self):
        guest, _ = self.walk("4")
        self.assertEqual(guest, [])
        followed, _ = self.walk("4", uid="10001", session=VIEWER)
        self.assertEqual([c["uid"] for c in followed],
                         [20002, 20005, 20013, 20021, 20040, 20055])
        # A uid that is not the session's own is not served.
        self.assertEqual(self.page("4", 1, uid="10001")["code"], 10254)

    def test_page_errors(self):
        cases = [({"uid": "-1", "tabId": "5", "pagenum": "1"}, 701),
                 ({"uid": "-1", "tabId": "1", "pagenum": "0"}, 701),
                 ({"uid": "-1", "tabId": 1, "pagenum": "1"}, 701),
                 ({"uid": "-1", "tabId": "1"}, 701)]
        for data, code in cases:
            with self.subTest(data=data):
                self.assertEqual(self.call(2075, data)["code"], code)

    def test_search(self):
        def found(keyword):
            reply = self.call(2000, {"uid": "-1", "keyword": keyword})
            self.assertEqual(reply["code"], 200)
            return reply["data"]["searchedList"]

        self.assertEqual([c["nickName"] for c in found("琪琪")], ["琪琪"])
        self.assertEqual(found("没有这个主播"), [])
        self.assertEqual(found("   "), [])
        self.assertEqual(len(found("200")), 60)  # every uid
        self.assertEqual([c["uid"] for c in found("20007")], [20007])  # by room number
        self.assertEqual(self.call(2000, {"uid": "-1"})["code"], 701)

    def test_pictures_are_png_of_the_card_shape(self):
        for path, size in (("hall/cover/20001.png", (304, 200)), ("hall/banner/1.png", (710, 324))):
            with urllib.request.urlopen(self.service.base + "/static/" + path, timeout=10) as r:
                self.assertEqual(r.headers["Content-Type"], "image/png")
                head = r.read(24)
            self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(struct.unpack(">II", head[16:24]), size)
        for bad in ("hall/cover/x.png", "hall/other/1.png", "hall/cover/../../http_api.py"):
            with self.subTest(path=bad):
                with self.assertRaises(urllib.error.HTTPError) as e:
                    urllib.request.urlopen(self.service.base + "/static/" + bad, timeout=5)
                self.assertEqual(e.exception.code, 404)

    def test_every_hosts_room_can_be_entered(self):
        self.assertEqual(api_hall.host_for_room(self.service.world, "20007")["uid"], 20007)
        self.assertIsNone(api_hall.host_for_room(self.service.world, "1"))
        cards, _ = self.walk("1")
        for card in cards:
            with self.subTest(room=card["roomId"]):
                reply = self.call(1004, {"uid": "0", "roomId": card["roomId"], "pubId": "0",
                                         "regTerm": "1214"})
                self.assertEqual(reply["code"], 200)
                self.assertEqual(reply["data"]["hostId"], card["uid"])
                self.assertEqual(reply["data"]["zNickName"], card["nickName"])


if __name__ == "__main__":
    unittest.main()
