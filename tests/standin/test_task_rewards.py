"""Every task claim pays what it says it gives into the balance the left menu's user card (1075)
shows: daily tasks, festival tasks, new-user missions (the phone-binding reward among them), the
daily sign-in and its boxes. A refused claim pays nothing."""

import datetime
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from test_http_api import ServiceCase  # noqa: E402

VIEWER = "SESSION-VIEWER01"   # uid 10001, 8800 beans
NEWBIE = "SESSION-NEWBIE"     # uid 10003, no beans, no garage


class TaskRewards(ServiceCase):
    def setUp(self):
        super().setUp()
        # The task states live as long as the process: start from the world's.
        self.control("reset", {})

    def balance(self, uid, session):
        card = self.call(1075, {"flag": "00001000", "uid": uid}, session=session)
        self.assertEqual(card["code"], 200)
        return card["data"]["account"]["amount"]

    def garage(self, uid, session):
        reply = self.call(1020, {"uid": uid}, session=session)
        self.assertEqual(reply["code"], 200)
        return {car["carSn"]: car for car in reply["data"]["car"]}

    def claim_pays(self, uid, session, acid, data, code=200):
        """The claim's reply code and how much the balance moved."""
        before = self.balance(uid, session)
        reply = self.call(acid, data, session=session)
        self.assertEqual(reply["code"], code, reply)
        return reply, self.balance(uid, session) - before

    def test_daily_claims_pay_the_login_reward_once(self):
        self.control("tasks", {"uid": 10001, "set": {"daily": {"login": 1, "gift100": 1,
                                                               "rechargeAny": 0}}})
        cases = [  # task id, reply code, beans paid
            ("login", 1000, 200, 50),
            ("login again", 1000, 10356, 0),
            ("100-fold prize (an item)", 2, 200, 0),
            ("recharge row not done", 3, 10356, 0),
        ]
        for name, task, code, beans in cases:
            with self.subTest(name):
                reply, paid = self.claim_pays(10001, VIEWER, 2156,
                                              {"uid": 10001, "taskId": task, "fromType": "1214"}, code)
                self.assertEqual(paid, beans)
        reply, _ = self.claim_pays(10003, NEWBIE, 2156,
                                   {"uid": 10003, "taskId": 1000, "fromType": "1214"})
        self.assertEqual(reply["data"]["msg"], "领取成功,获得50金豆")

    def test_a_guest_is_paid_nothing(self):
        reply = self.call(2156, {"uid": -1, "taskId": 1000, "fromType": "1214"})
        self.assertEqual(reply["code"], 10356)
        self.assertEqual(reply["data"]["msg"], "请先登录再领取奖励")
        # The row stays claimable for after the login.
        daily = self.call(2155, {"uid": -1, "fromType": "1214"})["data"]
        self.assertEqual(daily["login"], 1)
        reply = self.call(2162, {"uid": -1, "taskId": 7, "idx": 1, "fromType": "1214"})
        self.assertEqual((reply["code"], reply["msg"]), (10357, "请先登录再领取奖励"))
        festival = self.call(2161, {"uid": -1, "fromType": "1214"})["data"]
        self.assertEqual(festival["taskList"][0]["status"], 1)

    def test_festival_claims_pay_beans_and_mounts(self):
        self.control("tasks", {"uid": 10003, "set": {"festival": {"taskList": [
            {"idx": 1, "taskDesc": "送出10个汤圆", "rewardTips": "奖励: 宝马座驾3天", "status": 1},
            {"idx": 2, "taskDesc": "观看直播30分钟", "rewardTips": "奖励: 100金豆", "status": 1},
            {"idx": 3, "taskDesc": "分享直播间", "rewardTips": "奖励: 100金豆", "status": 0}]}}})
        claim = {"uid": 10003, "taskId": 7, "fromType": "1214"}
        _, paid = self.claim_pays(10003, NEWBIE, 2162, dict(claim, idx=2))
        self.assertEqual(paid, 100)
        _, paid = self.claim_pays(10003, NEWBIE, 2162, dict(claim, idx=3), code=10357)
        self.assertEqual(paid, 0)
        self.assertEqual(self.garage(10003, NEWBIE), {})
        _, paid = self.claim_pays(10003, NEWBIE, 2162, dict(claim, idx=1))
        self.assertEqual(paid, 0)
        car = self.garage(10003, NEWBIE)[2]  # the mount catalogue's 宝马
        self.assertEqual(car["carName"], "宝马")
        self.assertEqual(car["expireTime"],
                         (datetime.date.today() + datetime.timedelta(days=3)).isoformat())
        self.assertEqual(car["isUse"], 1)  # the garage's only car

    def test_missions_pay_their_reward_and_binding_pays_once(self):
        # viewer01's profile mission is done and the account has a phone number.
        _, paid = self.claim_pays(10001, VIEWER, 1038, {"uid": 10001, "missionId": 1})
        self.assertEqual(paid, 50)
        _, paid = self.claim_pays(10001, VIEWER, 1038, {"uid": 10001, "missionId": 6})
        self.assertEqual(paid, 200)
        _, paid = self.claim_pays(10001, VIEWER, 1038, {"uid": 10001, "missionId": 6}, code=10382)
        self.assertEqual(paid, 0)
        _, paid = self.claim_pays(10001, VIEWER, 1038, {"uid": 10001, "missionId": 4}, code=10381)
        self.assertEqual(paid, 0)

    def test_signing_in_and_the_boxes_pay(self):
        self.control("tasks", {"uid": 10003, "set": {"signIn": {"today": "2026-03-20",
                                                                "signed": [1, 2, 3, 4]}}})
        reply, paid = self.claim_pays(10003, NEWBIE, 1046, {"uid": 10003, "targetDate": "2026-03-20"})
        self.assertEqual(paid, 10)
        self.assertEqual(reply["message"], "签到成功,获得10金豆")
        _, paid = self.claim_pays(10003, NEWBIE, 1046, {"uid": 10003, "targetDate": "2026-03-20"},
                                  code=1000)
        self.assertEqual(paid, 0)
        # Five days signed: box 1 (50) pays, box 2 (10 days) not yet.
        _, paid = self.claim_pays(10003, NEWBIE, 1047, {"uid": 10003, "rank": "1"})
        self.assertEqual(paid, 50)
        _, paid = self.claim_pays(10003, NEWBIE, 1047, {"uid": 10003, "rank": "1"}, code=10361)
        self.assertEqual(paid, 0)
        _, paid = self.claim_pays(10003, NEWBIE, 1047, {"uid": 10003, "rank": "2"}, code=10362)
        self.assertEqual(paid, 0)


if __name__ == "__main__":
    unittest.main()
