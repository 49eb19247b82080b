"""The stand-in's registration side: the code "sent" per phone number and read back through the
control endpoint, the registration refusals the screen switches on, and the binding."""

import json
import os
import sys
import unittest
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from test_http_api import DEVICE, ServiceCase  # noqa: E402


class Registration(ServiceCase):
    def control(self, what, args=None, method="POST"):
        data = json.dumps(args).encode("utf-8") if args is not None else None
        req = urllib.request.Request(self.service.base + "/__standin/" + what, data=data,
                                     method=method)
        with urllib.request.urlopen(req, timeout=5) as r:
            return json.loads(r.read().decode("utf-8"))

    def form(self, **kw):
        base = {"mobileNo": "13912345678", "code": "", "password": "secret1",
                "nickname": "阿福", "imei": DEVICE, "imsi": "", "regTerm": "1214",
                "vendorId": "1000"}
        base.update(kw)
        return base

    def test_code_is_kept_per_number_and_registration_refusals(self):
        self.assertIsNone(self.control("verification-code", {"mobileNo": "13912345678"})["code"])
        self.assertEqual(self.call(2170, {"uid": -1, "mobileNo": "13912345678",
                                          "packageName": ""})["code"], 200)
        self.assertEqual(self.call(2170, {"uid": -1, "mobileNo": "1391234567",
                                          "packageName": ""})["code"], 10020)
        code = self.control("verification-code", {"mobileNo": "13912345678"})["code"]
        self.assertEqual(len(code), 6)
        self.assertEqual(self.control("verification-codes", method="GET")["codes"],
                         {"13912345678": code})
        cases = [
            ("wrong code", self.form(code="000000"), 10021),
            ("nickname taken", self.form(code=code, nickname="小鱼儿"), 10013),
            ("registered", self.form(code=code), 200),
            ("number taken", self.form(code=code, nickname="别人"), 10011),
        ]
        for name, form, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.call(2173, form)["code"], expected)
        # The new account logs in by its number with either login.
        self.assertEqual(self.call(2174, {"mobileNo": "13912345678",
                                          "password": "secret1"})["code"], 200)
        self.assertEqual(self.call(1002, {"email": "13912345678", "password": "secret1",
                                          "imei": DEVICE, "regTerm": "1214",
                                          "vendorId": "1000"})["code"], 200)


if __name__ == "__main__":
    unittest.main()
