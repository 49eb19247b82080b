"""The recharge actions over real loopback HTTP: balances, orders paid through the payment
notice, phone cards, App Store receipts and the Yeepay pages."""

import json
import os
import sys
import unittest
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
STANDIN = os.path.normpath(os.path.join(HERE, "..", "..", "tools", "standin"))
sys.path.insert(0, STANDIN)

import http_api  # noqa: E402
import api_recharge  # noqa: E402,F401  (registers its actions)

VIEWER = "SESSION-VIEWER01"
NEWBIE = "SESSION-NEWBIE"


class RechargeActions(unittest.TestCase):
    def setUp(self):
        self.service = http_api.StandinService().start()

    def tearDown(self):
        self.service.stop()

    def call(self, acid, data, session=VIEWER):
        body = json.dumps({"requeststamp": "20150603100570421512", "data": data}).encode("utf-8")
        req = urllib.request.Request(self.service.api_url(acid), data=body, method="POST")
        req.add_header("sessionId", session)
        with urllib.request.urlopen(req, timeout=5) as r:
            return json.loads(r.read().decode("utf-8"))

    def notify(self, order):
        req = urllib.request.Request(self.service.base + "/__standin/pay/notify",
                                     data=json.dumps({"order": order}).encode(), method="POST")
        try:
            with urllib.request.urlopen(req, timeout=5) as r:
                return r.status, json.loads(r.read())
        except urllib.error.HTTPError as e:
            return e.code, json.loads(e.read())

    def balance(self, uid=10001, session=VIEWER):
        return self.call(1033, {"uid": uid, "type": "5562"}, session)["jdnumber"]

    def test_channels_credit_once_after_the_notice(self):
        cases = [
            ("alipay", 2127, {"uid": 10001, "subject": "望岚秀场30000金豆", "totalFee": "30"},
             lambda d: urllib.parse.unquote(d["orderInfo"]).split('out_trade_no="')[1].split('"')[0],
             30),
            ("wechat", 2166, {"uid": 10001, "totalFee": 600, "fromType": "5562",
                              "vendorld": "1000"}, lambda d: d["prepayId"], 6),
            ("unionpay", 2119, {"uid": 10001, "totalFee": 12800, "fromType": "5562",
                                "vendorld": "1000"}, lambda d: d["tn"], 128),
        ]
        import urllib.parse  # noqa: F401
        for name, acid, data, order_of, yuan in cases:
            with self.subTest(name):
                before = self.balance()
                reply = self.call(acid, data)
                self.assertEqual(reply["code"], 200)
                order = order_of(reply["data"])
                self.assertEqual(self.balance(), before, "no credit before the notice")
                self.assertEqual(self.notify(order)[0], 200)
                self.notify(order)  # a second notice of one order credits nothing
                self.assertEqual(self.balance(), before + yuan * 1000 + min(10 * yuan, 50000))
        self.assertEqual(self.notify("NOPE")[0], 404)

    def test_the_first_recharge_ends_the_first_recharge_welcome(self):
        newbie = self.service.world.user(10003)
        self.assertEqual((newbie["is2WeekUser"], newbie["hasRecharged"]), (1, 0))
        base = {"uid": 10003, "cardTypeCombine": 0, "payMoney": 0, "sn": "1234567890",
                "password": "111", "cardMoney": 30, "fromType": "5562", "vendorId": "1000",
                "roomId": ""}
        self.assertEqual(self.call(1029, base, NEWBIE)["code"], 200)
        newbie = self.service.world.user(10003)
        self.assertEqual((newbie["is2WeekUser"], newbie["hasRecharged"]), (0, 1))

    def test_wechat_and_unionpay_refuse_text_or_tiny_fees(self):
        for acid in (2166, 2119):
            for fee in ("600", 50):
                with self.subTest(acid=acid, fee=fee):
                    reply = self.call(acid, {"uid": 10001, "totalFee": fee, "fromType": "5562",
                                             "vendorld": "1000"})
                    self.assertEqual(reply["code"], 701)

    def test_phone_card_table(self):
        base = {"uid": 10003, "cardTypeCombine": 0, "payMoney": 0, "sn": "1234567890",
                "password": "111", "cardMoney": 30, "fromType": "5562", "vendorId": "1000",
                "roomId": ""}
        cases = [("good card", {}, 200, 30000 + 300),
                 ("refused card", {"sn": "00000000"}, 10400, 0),
                 ("unknown type", {"cardTypeCombine": 7}, 701, 0)]
        for name, change, code, gained in cases:
            with self.subTest(name):
                self.service.reset()
                reply = self.call(1029, dict(base, **change), NEWBIE)
                self.assertEqual(reply["code"], code)
                self.assertEqual(self.balance(10003, NEWBIE), gained)

    def test_receipt_fails_once_then_credits_once(self):
        data = {"uid": 10001, "receipt": "RECEIPT-kavuno.purchases.6-T1", "roomId": ""}
        before = self.balance()
        self.assertEqual(self.call(1044, data)["code"], 10500)
        self.assertEqual(self.call(1044, data)["code"], 200)
        self.assertEqual(self.balance(), before + 6000 + 60)
        self.assertEqual(self.call(1044, data)["code"], 10502)

    def test_yeepay_pages_pay_and_return_home(self):
        query = ("VERS=4.0&requeststamp=1&uid=10003&totalFee=6&fromType=5562&vendorId=1000"
                 "&gameActivity=1&roomId=&imei=&sessionId=" + NEWBIE)
        with urllib.request.urlopen(self.service.base + "/app/yeepay?" + query, timeout=5) as r:
            page = r.read().decode("utf-8")
        link = page.split('href="')[1].split('"')[0]
        with urllib.request.urlopen(self.service.base + link, timeout=5) as r:
            self.assertIn("/app/returnHome", r.read().decode("utf-8"))
        self.assertEqual(self.balance(10003, NEWBIE), 6000 + 60)
        with self.assertRaises(urllib.error.HTTPError):
            urllib.request.urlopen(self.service.base + "/app/yeepay?uid=10003&totalFee=6"
                                   "&sessionId=SESSION-VIEWER01", timeout=5)


if __name__ == "__main__":
    unittest.main()
