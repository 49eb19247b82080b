"""The benchmarks' inflate control over real loopback HTTP: every list of an action's reply grown
to K rows with distinct ids, only the named lists with "fields", nested lists left alone, and
back to normal on "rows": null or a reset."""

import json
import os
import sys
import unittest
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
STANDIN = os.path.normpath(os.path.join(HERE, "..", "..", "tools", "standin"))
sys.path.insert(0, STANDIN)

import http_api  # noqa: E402
import api_inflate  # noqa: E402,F401  (registers the control)

VIEWER = "SESSION-VIEWER01"


@http_api.action(9901, session="optional")
def _lists(ctx, data):
    return {"data": {"rows": [{"uid": 7, "nickName": "a", "tags": [{"x": 1}]},
                              {"uid": "8", "nickName": "b", "tags": []}],
                     "other": [{"familyId": 3}], "empty": [], "plain": [1, 2]}}


class Inflate(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.service = http_api.StandinService().start()

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()

    def setUp(self):
        self.control("reset", {})

    def control(self, what, args):
        req = urllib.request.Request(self.service.base + "/__standin/" + what,
                                     data=json.dumps(args).encode("utf-8"), method="POST")
        with urllib.request.urlopen(req, timeout=5) as r:
            return json.loads(r.read().decode("utf-8"))

    def call(self):
        body = json.dumps({"requeststamp": "20150603100570421512", "data": {}}).encode("utf-8")
        req = urllib.request.Request(self.service.api_url(9901), data=body, method="POST")
        req.add_header("sessionId", VIEWER)
        with urllib.request.urlopen(req, timeout=5) as r:
            return json.loads(r.read().decode("utf-8"))["data"]

    def test_every_list_of_objects_grows_with_distinct_ids_and_nested_lists_stay(self):
        self.control("inflate", {"acid": 9901, "rows": 5})
        data = self.call()
        self.assertEqual([r["uid"] for r in data["rows"]], [7, "8", 1000007, "1000008", 2000007])
        self.assertEqual(data["rows"][2]["nickName"], "a #1")
        self.assertEqual(data["rows"][4]["tags"], [{"x": 1}])
        self.assertEqual(len(data["other"]), 5)
        self.assertEqual((data["empty"], data["plain"]), ([], [1, 2]))

    def test_fields_limit_it_and_null_rows_or_a_reset_undo_it(self):
        self.control("inflate", {"acid": 9901, "rows": 3, "fields": ["other"]})
        data = self.call()
        self.assertEqual((len(data["rows"]), len(data["other"])), (2, 3))
        self.control("inflate", {"acid": 9901, "rows": None})
        self.assertEqual(len(self.call()["other"]), 1)
        self.control("inflate", {"acid": 9901, "rows": 4})
        self.control("reset", {})
        self.assertEqual(len(self.call()["rows"]), 2)

    def test_a_bad_setting_is_refused(self):
        for args in ({"rows": 3}, {"acid": 9901, "rows": -1}, {"acid": 9901, "rows": "3"}):
            with self.assertRaises(urllib.error.HTTPError):
                self.control("inflate", args)


if __name__ == "__main__":
    unittest.main()
