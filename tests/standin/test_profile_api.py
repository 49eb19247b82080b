"""The stand-in's profiles: one follow graph written by follow (1025) and unfollow (1026) and
read by the profile (1005), the car choice (1097) and the badge catalogue (2183) with its
controls."""

import json
import os
import urllib.request
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from test_http_api import ServiceCase  # noqa: E402

VIEWER = "SESSION-VIEWER01"


class Profiles(ServiceCase):
    def profile(self, uid, session=VIEWER, viewer=10001):
        return self.call(1005, {"uId": viewer, "zUserId": uid}, session=session)

    def test_follow_and_unfollow_show_in_the_profile(self):
        before = self.profile(20001)["data"]
        self.assertEqual(before["isFollowingUser"], 0)
        self.assertEqual(self.call(1025, {"uid": 10001, "followingUid": 20001}, VIEWER)["code"], 200)
        after = self.profile(20001)["data"]
        self.assertEqual(after["isFollowingUser"], 1)
        self.assertEqual(after["followedNum"], before["followedNum"] + 1)
        self.assertEqual(self.call(1026, {"uid": 10001, "followingUid": 20001}, VIEWER)["code"], 200)
        self.assertEqual(self.profile(20001)["data"]["isFollowingUser"], 0)

    def test_who_has_a_profile(self):
        cases = [
            ("rich host", 20001, VIEWER, 10001, 200),
            ("world user", 10002, VIEWER, 10001, 200),
            ("made-up room viewer, asked by a guest", 30005, "default", None, 200),
            ("nobody", 99, VIEWER, 10001, 10005),
            ("uId not the session's user", 20001, VIEWER, 10002, 701),
        ]
        for name, uid, session, viewer, code in cases:
            with self.subTest(name):
                self.assertEqual(self.profile(uid, session, viewer)["code"], code)

    def test_rich_host(self):
        data = self.profile(20001)["data"]
        self.assertEqual(len([b for b in data["badgeIds"].split(",") if b != "130"]), 9)
        self.assertEqual([c["carSn"] for c in data["car"]], [4, 35, 2])
        self.assertTrue(11 <= data["car"][1]["carSn"] <= 99)  # the permanent one
        role = data["familyRoleInfo"]
        self.assertEqual((role["hasFamily"], len(role["gustFamilyIds"])), (1, 2))

    def test_car_choice(self):
        self.assertEqual(self.call(1097, {"userId": 10001, "carSn": "35"}, VIEWER)["code"], 200)
        cars = self.profile(10001)["data"]["car"]
        self.assertEqual({c["carSn"]: c["isUse"] for c in cars}, {2: 0, 35: 1})
        self.assertEqual(self.call(1097, {"userId": 10001, "carSn": "4"}, VIEWER)["code"], 10097)

    def test_list_pages_by_offset(self):
        def page(begin, target=20001, kind=0):
            reply = self.call(1017, {"begin": begin, "limit": 20, "targetUid": target,
                                     "uid": 10001, "type": kind}, VIEWER)
            return [row["uid"] for row in reply["data"]["fansList"]]
        self.assertEqual(page(0), list(range(30001, 30021)))
        self.assertEqual(page(40), list(range(30041, 30046)))
        self.assertEqual(page(45), [])
        self.assertEqual(len(page(0, target=10001, kind=0)), 20)
        self.assertEqual(page(0, target=10001, kind=1), [20002, 20005, 20013, 20021, 20040, 20055])
        # An unfollow takes the person out: the next page starts one earlier.
        self.call(1026, {"uid": 10001, "followingUid": 20002}, VIEWER)
        self.assertEqual(page(0, target=10001, kind=1), [20005, 20013, 20021, 20040, 20055])

    def test_own_profile(self):
        data = self.call(1020, {"uid": 10001}, VIEWER)["data"]
        self.assertEqual(data["nickname"], "小鱼儿")
        self.assertEqual(data["followingNum"], 6)
        self.assertEqual(data["followedNum"], 25)
        self.assertEqual(data["mobileNo"], "13800000001")
        self.assertEqual(self.call(1020, {"uid": 10002}, VIEWER)["code"], 701)

    def test_badge_catalogue_and_its_controls(self):
        reply = self.call(2183, {"userId": None})
        self.assertEqual(reply["data"]["version"], "v1.0.9")
        ids = [b["id"] for b in reply["data"]["badgeInfos"]]
        self.assertIn(7, ids)
        self.assertIn(121, ids)
        self.service.reset()
        import http_api
        http_api.CONTROLS[("POST", "badge-bump")](self.service, {})
        self.assertEqual(self.call(2183, {})["data"]["version"], "v1.0.10")
        http_api.CONTROLS[("POST", "badge-catalogue")](self.service, {"badgeInfos": False})
        self.assertNotIn("badgeInfos", self.call(2183, {})["data"])


if __name__ == "__main__":
    unittest.main()


class ProfileEditing(ServiceCase):
    BOUNDARY = b"----IOSFormBoundary461647731"
    PNG = b"\x89PNG\r\n\x1a\n" + b"\x00picture-bytes\r\n--not-a-boundary"

    def own(self):
        return self.call(1020, {"uid": 10001}, VIEWER)["data"]

    def test_nickname_and_sex_changes(self):
        cases = [
            ("ten UTF-16 units", {"type": 0, "info": "一二三四五六七八九十"}, 200),
            ("eleven units", {"type": 0, "info": "一二三四五六七八九十1"}, 701),
            ("a surrogate pair counts twice", {"type": 0, "info": "一二三四五六七八九\U0001F600"}, 701),
            ("<> together", {"type": 0, "info": "a<>b"}, 701),
            ("< and > apart", {"type": 0, "info": "<a>"}, 200),
            ("empty", {"type": 0, "info": ""}, 701),
            ("another user's nickname", {"type": 0, "info": "夏天主播"}, 10083),
            ("a sensitive word", {"type": 0, "info": "我是敏感词"}, 601),
            ("the sex: female", {"type": 2, "info": 2}, 200),
            ("a sex out of range", {"type": 2, "info": 3}, 701),
            ("another user's uid", {"type": 0, "info": "x", "uid": 10002}, 701),
            ("an unknown type", {"type": 5, "info": "x"}, 701),
        ]
        for name, data, code in cases:
            with self.subTest(name):
                self.assertEqual(self.call(1008, dict({"uid": 10001}, **data), VIEWER)["code"], code)
        own = self.own()
        self.assertEqual((own["nickname"], own["gender"]), ("<a>", 2))
        self.assertEqual(self.call(1008, {"uid": 10001, "type": 0, "info": "x"})["code"], 10032)

    def upload(self, body, query="?uid=10001&requeststamp=1&type=1&userId=10001&sessionId=SESSION-VIEWER01",
               session="SESSION-VIEWER01", ctype=None):
        req = urllib.request.Request(self.service.base + "/app/upload/avatar" + query, data=body,
                                     method="POST")
        req.add_header("Content-Type", ctype or "multipart/form-data; boundary=" + self.BOUNDARY.decode())
        if session is not None:
            req.add_header("SessionId", session)
        with urllib.request.urlopen(req, timeout=5) as r:
            return json.loads(r.read().decode("utf-8"))["code"]

    def body(self, picture=None, name=b"pic"):
        return (b"\r\n--" + self.BOUNDARY + b"\r\nContent-Disposition: form-data; name=\"" + name +
                b"\";filename=\"userAvatar.png\"\r\nContent-Type: image/png\r\n\r\n" +
                (self.PNG if picture is None else picture) + b"\r\n--" + self.BOUNDARY + b"--\r\n")

    def test_avatar_upload_checks_the_request_byte_for_byte(self):
        good = self.body()
        cases = [
            ("the closing boundary alone", b"\r\n--" + self.BOUNDARY + b"--\r\n", {}, 701),
            ("another part name", self.body(name=b"file"), {}, 701),
            ("not a PNG", self.body(picture=b"GIF89a...."), {}, 701),
            ("another boundary", good, {"ctype": "multipart/form-data; boundary=x"}, 701),
            ("another uid", good, {"query": "?requeststamp=1&type=1&userId=10002&sessionId=SESSION-VIEWER01"}, 701),
            ("session query and header differ", good,
             {"query": "?requeststamp=1&type=1&userId=10001&sessionId=OTHER"}, 701),
            ("no session", good, {"session": None}, 10254),
            ("expired session", good, {"session": "SESSION-EXPIRED",
                                       "query": "?requeststamp=1&type=1&userId=10001&sessionId=SESSION-EXPIRED"}, 401),
            ("fields joined with & to the handed-out query", good, {}, 200),
        ]
        for name, body, kw, code in cases:
            with self.subTest(name):
                self.assertEqual(self.upload(body, **kw), code)
        uploads = self.call_control("avatar-uploads")["uploads"]
        self.assertEqual([u["accepted"] for u in uploads], [False] * 8 + [True])
        url = self.own()["avatarUrl"]
        self.assertTrue(url.startswith(self.service.base + "/static/uploaded-avatar/10001-"))
        with urllib.request.urlopen(url, timeout=5) as r:
            self.assertEqual(r.read(), self.PNG)

    def call_control(self, name, args=None):
        req = urllib.request.Request(self.service.base + "/__standin/" + name,
                                     data=json.dumps(args or {}).encode(), method="POST")
        with urllib.request.urlopen(req, timeout=5) as r:
            return json.loads(r.read().decode("utf-8"))
