"""The mall host's pages sell: a viewer with the beans buys a VIP membership or a mount by the
page's own form (the pages' links have no purchase word), which debits the balance and grants
what was bought where the program reads it (the user card 1075, the profile's garage 1020); a
viewer short of beans is sent to recharge, a guest to log in."""

import datetime
import html.parser
import json
import os
import sys
import unittest
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from test_http_api import ServiceCase  # noqa: E402

VIEWER = "SESSION-VIEWER01"   # uid 10001, VIP 2, 8800 beans
NEWBIE = "SESSION-NEWBIE"     # uid 10003


class _Buttons(html.parser.HTMLParser):
    """Each element with an id: its tag, its link and, inside a form, the form's action, method
    and fields so far."""

    def __init__(self):
        super().__init__()
        self.by_id, self.form = {}, None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "form":
            self.form = {"action": a.get("action"), "method": a.get("method"), "fields": {}}
        elif tag == "input" and self.form is not None:
            self.form["fields"][a["name"]] = a.get("value", "")
        if "id" in a:
            self.by_id[a["id"]] = {"tag": tag, "href": a.get("href"),
                                   "form": dict(self.form, fields=dict(self.form["fields"]))
                                   if self.form else None}

    def handle_endtag(self, tag):
        if tag == "form":
            self.form = None


class Mall(ServiceCase):
    def setUp(self):
        super().setUp()
        self.control("reset", {})

    def page(self, path, uid=None, session=None):
        """The page's address as the program builds it and its buttons by id."""
        query = {"userId": uid if uid is not None else -1, "sessionId": session or "",
                 "roomId": "", "fromType": "5562", "v": "1.0"}
        url = self.service.base + "/wx/mall/" + path + "?" + urllib.parse.urlencode(query)
        with urllib.request.urlopen(url, timeout=5) as r:
            text = r.read().decode("utf-8")
        parser = _Buttons()
        parser.feed(text)
        return url, text, parser.by_id

    def press(self, url, button):
        """Submits the button's form as a web view would; answers the page it gets."""
        form = button["form"]
        self.assertIsNotNone(form, button)
        self.assertEqual(form["method"], "post")
        target = urllib.parse.urljoin(url, form["action"])
        req = urllib.request.Request(target, data=urllib.parse.urlencode(form["fields"]).encode(),
                                     method="POST")
        req.add_header("Content-Type", "application/x-www-form-urlencoded")
        with urllib.request.urlopen(req, timeout=5) as r:
            return r.read().decode("utf-8")

    def account(self, uid, session):
        return self.call(1075, {"flag": "00001000", "uid": uid}, session=session)["data"]["account"]

    def garage(self, uid, session):
        return {c["carSn"]: c for c in self.call(1020, {"uid": uid}, session=session)["data"]["car"]}

    def test_buying_a_vip_membership_debits_and_raises_the_level(self):
        url, _, buttons = self.page("vip", 10001, VIEWER)
        # 8800 beans: gold (3000) can be bought here, diamond (12000) needs a recharge first.
        self.assertEqual(buttons["buyDiamond"]["href"], "onRecharge")
        answer = self.press(url, buttons["buyGold"])
        self.assertIn("购买成功", answer)
        self.assertEqual(self.account(10001, VIEWER), {"amount": 5800, "vipLevel": "3"})
        self.assertEqual(self.call(1020, {"uid": 10001}, session=VIEWER)["data"]["vip"], 3)
        # The page now shows the level held and the new balance; buying it again is refused.
        _, text, again = self.page("vip", 10001, VIEWER)
        self.assertEqual(again["buyGold"]["tag"], "span")
        self.assertIn('<span id="balance">5800</span>', text)
        self.assertIn("无需开通", self.press(url, buttons["buyGold"]))
        self.assertEqual(self.account(10001, VIEWER)["amount"], 5800)

    def test_buying_a_mount_puts_it_in_the_garage(self):
        _, _, buttons = self.page("carList", 10001, VIEWER)
        # The mounts on sale are the catalogue's: 自行车 30000 for 30 days, 火箭 88000.
        self.assertEqual({k for k in buttons if k.startswith("buyCar")}, {"buyCar1", "buyCar4"})
        self.assertEqual(buttons["buyCar1"]["href"], "onRecharge")
        self.control("fruit-user", {"uid": 10001, "beans": 40000})
        url, _, buttons = self.page("carList", 10001, VIEWER)
        self.assertIn("购买成功", self.press(url, buttons["buyCar1"]))
        self.assertEqual(self.account(10001, VIEWER)["amount"], 10000)
        car = self.garage(10001, VIEWER)[1]
        self.assertEqual(car["carName"], "自行车")
        self.assertEqual(car["expireTime"],
                         (datetime.date.today() + datetime.timedelta(days=30)).isoformat())
        self.assertEqual(car["isUse"], 0)  # the car in use stays in use

    def test_a_purchase_that_cannot_be_paid_or_is_not_the_buyers_buys_nothing(self):
        url, _, buttons = self.page("vip", 10001, VIEWER)
        gold = buttons["buyGold"]
        forged = dict(gold, form=dict(gold["form"], fields=dict(gold["form"]["fields"])))
        cases = [  # name, fields changed, words of the answer
            ("another's session", {"sessionId": NEWBIE}, "请先登录"),
            ("expired session", {"sessionId": "SESSION-EXPIRED"}, "请先登录"),
            ("a dearer mount than the balance", {"item": "car:4"}, "金豆不足"),
            ("an item not on sale", {"item": "car:2"}, "没有这件商品"),
            ("a VIP level not on sale", {"item": "vip:8"}, "没有这件商品"),
        ]
        for name, fields, words in cases:
            with self.subTest(name):
                forged["form"]["fields"] = dict(gold["form"]["fields"], **fields)
                self.assertIn(words, self.press(url, forged))
                self.assertEqual(self.account(10001, VIEWER), {"amount": 8800, "vipLevel": "2"})
        self.assertNotIn(4, self.garage(10001, VIEWER))

    def test_a_guest_is_asked_to_log_in(self):
        for path, button in (("vip", "buyGold"), ("carList", "buyCar1")):
            with self.subTest(path):
                _, _, buttons = self.page(path)
                self.assertEqual(buttons[button]["href"], "onLogin")
                self.assertIsNone(buttons[button]["form"])


if __name__ == "__main__":
    unittest.main()
