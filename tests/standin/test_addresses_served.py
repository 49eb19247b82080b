"""Every address the stand-in names is served: the world files' addresses, the addresses in the
replies of every action, and the image host's badge and mount pictures the client makes from the
ids the replies carry. The stand-in runs without the build's pictures, as on a fresh machine."""

import json
import os
import re
import sys
import unittest
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
STANDIN = os.path.normpath(os.path.join(HERE, "..", "..", "tools", "standin"))
sys.path.insert(0, STANDIN)

import http_api  # noqa: E402
import api_room  # noqa: E402

SESSIONS = {"SESSION-VIEWER01": 10001, "SESSION-NEWBIE": 10003}
BADGE_FOLDERS = ["png", "png_5s", "png_big", "png_5s_big"]
# Addresses that are no pages: the avatar upload (a POST) and the mall's base address (its pages
# are checked below).
NOT_FETCHED = {"uploadUrl", "wxUrl"}


def _requests_for(uid):
    """A few request bodies per action: the ids the world's screens use."""
    common = {"uid": uid, "userId": uid, "fromType": "1214", "roomId": "1234", "emceeId": 20001,
              "familyId": 301, "pageNo": 1, "pageSize": 20, "rankCode": 1001, "keyword": "家族",
              "flag": "1", "type": 1}
    return [{}, {"uid": uid}, common, dict(common, userId=20001, uid=uid, familyId=302)]


class AddressesServed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._image_root = api_room.image_root
        api_room.image_root = lambda: None  # only what the stand-in itself has
        cls.service = http_api.StandinService().start()
        cls.base = cls.service.base

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()
        api_room.image_root = cls._image_root

    def call(self, acid, data, session):
        body = json.dumps({"requeststamp": "20150603100570421512", "data": data}).encode("utf-8")
        req = urllib.request.Request(self.service.api_url(acid), data=body, method="POST")
        req.add_header("sessionId", session)
        with urllib.request.urlopen(req, timeout=10) as r:
            return json.loads(r.read().decode("utf-8"))

    def collect(self, value, where, found):
        """Addresses (absolute or {base}/...) and image-host ids anywhere in a JSON value."""
        if isinstance(value, dict):
            for key, item in value.items():
                if key in NOT_FETCHED:
                    continue
                if key == "badgeIds" and isinstance(item, str):
                    for badge in re.findall(r"\d+", item):
                        for folder in BADGE_FOLDERS:
                            found.setdefault("/static/hix/images/badge_show_mobile/%s/%s.png"
                                             % (folder, badge), "%s.%s" % (where, key))
                elif key in ("carSn", "car") and isinstance(item, int) and item > 0:
                    found.setdefault("/static/hix/images/car_show_mobile/png/%d.png" % item,
                                     "%s.%s" % (where, key))
                else:
                    self.collect(item, "%s.%s" % (where, key), found)
        elif isinstance(value, list):
            for item in value:
                self.collect(item, where, found)
        elif isinstance(value, str):
            text = value.replace("{base}", self.base)
            if text.startswith(self.base + "/"):
                found.setdefault(text[len(self.base):], where)

    def fetch(self, path):
        try:
            with urllib.request.urlopen(self.base + path, timeout=30) as r:
                return r.status, r.read()
        except urllib.error.HTTPError as e:
            return e.code, b""

    def assert_served(self, found):
        self.assertTrue(found)
        missing = []
        for path, where in sorted(found.items()):
            status, payload = self.fetch(path)
            if status != 200:
                missing.append("%s (%s): %s" % (path, where, status))
            elif path.split("?")[0].endswith(".png") and not payload.startswith(b"\x89PNG\r\n\x1a\n"):
                missing.append("%s (%s): not a PNG" % (path, where))
        self.assertEqual(missing, [])

    def test_the_world_files_addresses_are_served(self):
        found = {}
        folder = http_api.DEFAULT_WORLD_DIR
        for name in sorted(os.listdir(folder)):
            if name.endswith(".json"):
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    self.collect(json.load(f), name, found)
        self.assert_served(found)

    def test_every_replys_addresses_and_pictures_are_served(self):
        found = {}
        for acid in sorted(http_api.ACTIONS):
            for session, uid in SESSIONS.items():
                for data in _requests_for(uid):
                    reply = self.call(acid, data, session)
                    if reply.get("code") == 200:
                        self.collect(reply, str(acid), found)
        # The kinds of pictures the client shows from these replies are all among them.
        for kind in ("/static/hix/images/badge_show_mobile/png_big/", "/static/hix/images/car_show_mobile/",
                     "/static/hix/images/activity/", "/static/family/", "/static/ranking/tile/",
                     "/static/hall/cover/", "/static/mall/activity/"):
            self.assertTrue(any(p.startswith(kind) for p in found), kind)
        self.assert_served(found)

    def test_the_mall_answers_under_the_user_cards_base(self):
        card = self.call(1075, {"flag": "1", "uid": 10001}, "SESSION-VIEWER01")["data"]
        base = card["wxUrl"]
        self.assertTrue(base.startswith(self.base))
        query = "?userId=10001&sessionId=SESSION-VIEWER01&roomId=&fromType=5562&v=1.0"
        for page in ("/mall/vip", "/mall/carList"):
            status, payload = self.fetch(base[len(self.base):] + page + query)
            self.assertEqual(status, 200, page)
            text = payload.decode("utf-8")
            # The signed-in viewer is greeted, not asked to log in, and no raw query shows.
            self.assertIn("小鱼儿", text)
            self.assertNotIn('id="login"', text)
            self.assertNotIn("location.search", text)
        status, payload = self.fetch(base[len(self.base):] + "/mall/vip?userId=10001&sessionId=SESSION-EXPIRED")
        self.assertIn('id="login"', payload.decode("utf-8"))
        self.assertNotIn("小鱼儿", payload.decode("utf-8"))


if __name__ == "__main__":
    unittest.main()
