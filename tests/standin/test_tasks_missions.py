"""The new-user missions follow what the user has done: a sign-in makes "完成一次签到" ready to
claim, a phone number on the account makes "绑定手机号" ready; a claimed mission stays claimed."""

import datetime
import json
import os
import sys
import unittest
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from test_http_api import ServiceCase  # noqa: E402

NEWBIE = "SESSION-NEWBIE"
VIEWER = "SESSION-VIEWER01"


class Missions(ServiceCase):
    def setUp(self):
        super().setUp()
        # The task states live as long as the process: start from the world's.
        req = urllib.request.Request(self.service.base + "/__standin/reset", data=b"{}", method="POST")
        urllib.request.urlopen(req, timeout=5).read()

    def statuses(self, uid, session):
        reply = self.call(1037, {"uid": uid}, session=session)
        self.assertEqual(reply["code"], 200)
        return {m["missionName"]: m["status"] for m in reply["data"]["missionList"]}

    def test_signing_in_makes_the_sign_in_mission_claimable(self):
        self.assertEqual(self.statuses(10003, NEWBIE)["完成一次签到"], 0)
        self.assertEqual(self.call(1038, {"uid": 10003, "missionId": 2}, session=NEWBIE)["code"], 10381)
        today = datetime.date.today().isoformat()
        self.assertEqual(self.call(1046, {"uid": 10003, "targetDate": today}, session=NEWBIE)["code"], 200)
        self.assertEqual(self.statuses(10003, NEWBIE)["完成一次签到"], 1)
        self.assertEqual(self.call(1038, {"uid": 10003, "missionId": 2}, session=NEWBIE)["code"], 200)
        self.assertEqual(self.statuses(10003, NEWBIE)["完成一次签到"], 2)

    def test_the_phone_mission_follows_the_accounts_number(self):
        # viewer01 has a number from the start; newbie gets one by binding.
        self.assertEqual(self.statuses(10001, VIEWER)["绑定手机号"], 1)
        self.assertEqual(self.statuses(10003, NEWBIE)["绑定手机号"], 0)
        self.assertEqual(self.call(2170, {"uid": 10003, "mobileNo": "13955556666", "packageName": ""},
                                   session=NEWBIE)["code"], 200)
        code = self.service.world.verification_codes["13955556666"]
        self.assertEqual(self.call(2171, {"uid": 10003, "mobileNo": "13955556666", "code": code},
                                   session=NEWBIE)["code"], 200)
        self.assertEqual(self.statuses(10003, NEWBIE)["绑定手机号"], 1)
        # The binding screen claims its reward as mission 6.
        self.assertEqual(self.call(1038, {"uid": 10003, "missionId": 6}, session=NEWBIE)["code"], 200)
        self.assertEqual(self.statuses(10003, NEWBIE)["绑定手机号"], 2)
        # Untouched missions keep their state.
        self.assertEqual(self.statuses(10003, NEWBIE)["进入直播间观看"], 0)


if __name__ == "__main__":
    unittest.main()
