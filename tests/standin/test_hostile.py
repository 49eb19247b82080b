"""The hostile-text control: it puts each hostile text into the shown fields of every reply,
keeps the envelope's code and message, and is off again after "off" and after a reset."""

import json
import os
import sys
import unittest
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.normpath(os.path.join(HERE, "..", "..", "tools", "standin")))

import api_hostile  # noqa: E402
import api_room  # noqa: E402
import http_api  # noqa: E402
import room_seeds  # noqa: E402

DEVICE = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"


class Hostile(unittest.TestCase):
    def setUp(self):
        self.service = http_api.StandinService().start()
        self.service.reset()

    def tearDown(self):
        self.service.stop()

    def control(self, args):
        req = urllib.request.Request(self.service.base + "/__standin/hostile",
                                     data=json.dumps(args).encode("utf-8"), method="POST")
        with urllib.request.urlopen(req, timeout=5) as r:
            return r.status

    def login(self):
        body = json.dumps({"requeststamp": "20150603100570421512",
                           "data": {"password": "kavuno123", "email": "viewer01", "imei": DEVICE,
                                    "regTerm": "1214", "vendorId": "1000"}}).encode("utf-8")
        req = urllib.request.Request(self.service.api_url(1002), data=body, method="POST")
        req.add_header("sessionId", "default")
        with urllib.request.urlopen(req, timeout=5) as r:
            return json.loads(r.read().decode("utf-8"))

    def shown(self, reply):
        found = []

        def walk(v):
            if isinstance(v, dict):
                for k, x in v.items():
                    if k in api_hostile.SHOWN and not isinstance(x, dict):
                        found.append(x)
                    walk(x)
            elif isinstance(v, list):
                for x in v:
                    walk(x)

        walk({k: v for k, v in reply.items() if k not in ("code", "message")})
        return found

    def test_every_text_reaches_the_shown_fields(self):
        plain = self.login()
        self.assertTrue(self.shown(plain))
        for index, text in enumerate(api_hostile.HOSTILE):
            with self.subTest(index=index):
                self.assertEqual(self.control({"index": index}), 200)
                reply = self.login()
                self.assertEqual(reply["code"], plain["code"])
                self.assertEqual(reply["message"], plain["message"])
                self.assertTrue(all(v == text for v in self.shown(reply)), self.shown(reply)[:3])
                self.assertEqual(len(self.shown(reply)), len(self.shown(plain)))

    def test_off_and_reset_restore_the_world(self):
        plain = self.login()
        self.control({"index": 0})
        self.control({"off": True})
        self.assertEqual(self.shown(self.login()), self.shown(plain))
        self.control({"index": 1})
        self.service.reset()
        self.assertEqual(self.shown(self.login()), self.shown(plain))

    def test_room_seeds_by_kind_carry_the_text(self):
        kinds = ["public chat", "whisper", "gift", "fly screen", "site horn", "system lottery",
                 "room notice", "enter", "nothing"]
        plain = api_room.seeds_for({"kinds": kinds})
        for index, text in enumerate(api_hostile.HOSTILE):
            with self.subTest(index=index):
                self.control({"index": index})
                seeds = [json.loads(t) for t in api_room.seeds_for({"kinds": kinds})]
                chat, whisper, gift, fly, horn, lottery, notice, enter, nothing = seeds
                words = text if isinstance(text, str) else json.dumps(text)
                msg = lambda s: urllib.parse.unquote(s["msg"])  # noqa: E731
                # Names keep the value as it is (left out when null).
                for s in (chat, whisper, gift, fly, enter):
                    self.assertEqual(s.get("fn"), text)
                for s in (chat, whisper, fly, horn, lottery):
                    self.assertEqual(msg(s), words)
                self.assertEqual(msg(gift).split("|")[2], words.replace("|", "/"))
                self.assertEqual(msg(notice).split("|#|")[0], words.replace("|", "/"))
                # The seeds' kinds stay what they were: only the texts change.
                for before, after in zip(plain, seeds):
                    b, a = json.loads(before), after
                    self.assertEqual((b.get("code"), b.get("type"), b.get("act")),
                                     (a.get("code"), a.get("type"), a.get("act")))
                self.assertEqual(json.dumps(nothing, ensure_ascii=False),
                                 room_seeds.nothing())
        self.control({"off": True})
        self.assertEqual(api_room.seeds_for({"kinds": kinds}), plain)


if __name__ == "__main__":
    unittest.main()
