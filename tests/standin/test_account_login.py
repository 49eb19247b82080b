"""The stand-in's login and version actions: the refusal codes the login screens switch on, the
WeChat code exchange and the version check's three answers."""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from test_http_api import DEVICE, ServiceCase  # noqa: E402


class LoginRefusals(ServiceCase):
    def test_account_and_phone_logins_tell_unknown_account_from_wrong_password(self):
        cases = [
            ("account ok", 1002, {"email": "viewer01", "password": "kavuno123"}, 200),
            ("unknown account", 1002, {"email": "nobody", "password": "kavuno123"}, 10021),
            ("empty account", 1002, {"email": "", "password": "kavuno123"}, 10021),
            ("wrong password", 1002, {"email": "viewer01", "password": "nope"}, 10022),
            ("phone ok", 2174, {"mobileNo": "13800000001", "password": "kavuno123"}, 200),
            ("unknown phone", 2174, {"mobileNo": "13899999999", "password": "kavuno123"}, 10021),
            ("phone with blanks is not the phone", 2174,
             {"mobileNo": " 13800000001 ", "password": "kavuno123"}, 10021),
            ("phone, wrong password", 2174, {"mobileNo": "13800000001", "password": "x"}, 10022),
        ]
        for name, acid, data, code in cases:
            with self.subTest(name):
                if acid == 1002:
                    data = dict(data, imei=DEVICE, regTerm="1214", vendorId="1000")
                reply = self.call(acid, data)
                self.assertEqual(reply["code"], code)
                if code == 200:
                    self.assertEqual(reply["uid"], 10001)
                    self.assertTrue(reply["sessionId"])

    def test_wechat_code_exchange_then_social_login(self):
        reply = self.call(2172, {"code": "0a1b2c3d", "fromType": "1214"})
        self.assertEqual(reply["code"], 200)
        open_id = reply["data"]["openId"]
        self.assertTrue(open_id)
        self.assertEqual(self.call(2172, {"code": "", "fromType": "1214"})["code"], 10030)
        login = self.call(1040, {"token": "reduzova", "openId": open_id, "expiresIn": "0.000000",
                                 "type": "3", "nickname": reply["data"]["nickname"],
                                 "regTerm": "1214", "vendorId": "1000", "imei": DEVICE})
        self.assertEqual(login["code"], 200)
        self.assertEqual(login["nickName"], reply["data"]["nickname"])


class VersionCheck(ServiceCase):
    def check(self, old):
        return self.call(1009, {"uid": "-1", "oldVersion": old, "type": "1214",
                                "vendorId": "1000", "imei": DEVICE})

    def test_newer_same_and_unpublished(self):
        newer = self.check("3.9")
        self.assertEqual((newer["code"], newer["message"], newer["is_update"]), (200, "success", 0))
        self.assertTrue(newer["file_path"].startswith(self.service.base))
        self.assertTrue(newer["version_message"])
        self.assertEqual((self.check("4.0")["code"], self.check("4.0")["message"]), (200, "failed"))
        self.service.world.settings["updateRequired"] = True
        self.assertEqual(self.check("3.9")["is_update"], 1)
        del self.service.world.settings["latestVersion"]
        self.assertEqual(self.check("3.9")["code"], 10092)


if __name__ == "__main__":
    unittest.main()
