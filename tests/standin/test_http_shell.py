"""The shell's actions over real loopback HTTP: the live-start reminder poll (ACID 1010) and the
left menu's user card (ACID 1075) as the menu uses it."""

import json
import os
import sys
import unittest
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
STANDIN = os.path.normpath(os.path.join(HERE, "..", "..", "tools", "standin"))
sys.path.insert(0, STANDIN)

import http_api  # noqa: E402
import api_shell  # noqa: E402  (registers its actions)

VIEWER = "SESSION-VIEWER01"


class ShellActions(unittest.TestCase):
    def setUp(self):
        self.service = http_api.StandinService().start()

    def tearDown(self):
        self.service.stop()

    def call(self, acid, data, session=VIEWER):
        body = json.dumps({"requeststamp": "20150603100570421512", "data": data},
                          indent=2).encode("utf-8")
        req = urllib.request.Request(self.service.api_url(acid), data=body, method="POST")
        req.add_header("Content-Type", "text/xml")
        req.add_header("sessionId", session)
        with urllib.request.urlopen(req, timeout=5) as r:
            self.assertEqual(r.status, 200)
            return json.loads(r.read().decode("utf-8"))

    def test_reminders_handed_out_once_then_again_after_reset(self):
        first = self.call(1010, {"uid": 10001, "type": "0"})
        self.assertEqual(first["code"], 200)
        self.assertEqual([(m["type"], m["message"]) for m in first["data"]["messageList"]],
                         [(0, "夏天主播"), (1, "月亮姐姐")])
        again = self.call(1010, {"uid": 10001, "type": "0"})
        self.assertEqual(again["data"]["messageList"], [])
        self.service.reset()
        after_reset = self.call(1010, {"uid": 10001, "type": "0"})
        self.assertEqual(len(after_reset["data"]["messageList"]), 2)

    def test_reminders_queued_by_a_test(self):
        api_shell.add_reminders(self.service.world, 10003, [{"type": "1", "message": "新主播"}])
        # 10003 has no session in the world: log in first.
        login = self.call(1002, {"password": "newbie123", "email": "newbie",
                                 "imei": "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0",
                                 "regTerm": "1214", "vendorId": "1000"}, session="default")
        reply = self.call(1010, {"uid": "10003", "type": "0"}, session=login["sessionId"])
        self.assertEqual(reply["data"]["messageList"], [{"type": "1", "message": "新主播"}])

    def test_reminder_errors(self):
        cases = [
            ("no session", {"uid": 10001, "type": "0"}, "default", 10032),
            ("unknown session", {"uid": 10001, "type": "0"}, "NOPE", 10254),
            ("expired session", {"uid": 10001, "type": "0"}, "SESSION-EXPIRED", 401),
            ("another user's uid", {"uid": 10002, "type": "0"}, VIEWER, 701),
            ("type other than 0", {"uid": 10001, "type": "1"}, VIEWER, 701),
            ("type as a number", {"uid": 10001, "type": 0}, VIEWER, 701),
            ("no uid", {"type": "0"}, VIEWER, 701),
        ]
        for name, data, session, code in cases:
            with self.subTest(name):
                self.assertEqual(self.call(1010, data, session=session)["code"], code)

    def test_menu_card_for_guest_and_viewer(self):
        guest = self.call(1075, {"flag": "00000000", "uid": -1}, session="default")
        self.assertEqual(guest["code"], 200)
        self.assertNotIn("account", guest["data"])
        viewer = self.call(1075, {"flag": "00001000", "uid": 10001})
        self.assertEqual(viewer["data"]["account"], {"amount": 8800, "vipLevel": "2"})


if __name__ == "__main__":
    unittest.main()
