"""The stand-in's families: the home page (2141) as each viewer sees it, the family state
(2142), sign-in (2143) once a day, applying (2144), the details (2145), leaving (2146) and
answering an invitation (2151), with their refusal codes; a host's room found by the host's uid."""

import datetime
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from test_http_api import ServiceCase  # noqa: E402
import api_family  # noqa: E402

VIEWER = "SESSION-VIEWER01"


class Families(ServiceCase):
    def state(self):
        return self.call(2142, {"uid": 10001}, VIEWER)["data"]

    def set_membership(self, record):
        api_family._st(self.service)["memberships"]["10001"] = record

    def test_page_of_the_full_family(self):
        page = self.call(2141, {"uid": 10001, "familyId": 301}, VIEWER)["data"]
        self.assertEqual(page["isFamilyMember"], 1)
        self.assertEqual(len(page["familyEmcees"]), 12)
        self.assertTrue(any(h["isLive"] == 1 for h in page["familyEmcees"]))
        self.assertEqual(page["rankInfo"]["consumeRank"], 21)
        guest = self.call(2141, {"uid": -1, "familyId": 301})["data"]
        self.assertEqual(guest["isFamilyMember"], 0)
        self.assertEqual(self.call(2141, {"uid": -1, "familyId": 0})["code"], 10141)
        # No donation line: null, as the service sends it.
        self.assertIsNone(self.call(2141, {"uid": -1, "familyId": 303})["data"]["donateLog"])

    def test_state_lists_the_own_family_and_the_attached_ones(self):
        data = self.state()
        self.assertEqual((data["hasFamily"], data["familyId"], data["isFamilyGuest"]), (1, 301, 1))
        self.assertEqual([g["familyId"] for g in data["gustFamilyIds"]], [302])
        self.assertEqual(self.call(2142, {"uid": 10002}, VIEWER)["code"], 701)

    def test_sign_in_apply_and_leave_codes(self):
        cases = [
            ("sign in", 2143, {"familyId": 301}, 200),
            ("sign in twice", 2143, {"familyId": 301}, 10144),
            ("sign in elsewhere", 2143, {"familyId": 302}, 10143),
            ("apply while in a family", 2144, {"familyId": 303}, 10145),
            ("leave a family not joined", 2146, {"familyId": 303}, 10148),
            ("leave a guest place", 2146, {"familyId": 302}, 200),
            ("leave the own family", 2146, {"familyId": 301}, 200),
            ("apply after leaving", 2144, {"familyId": 303}, 200),
            ("apply twice", 2144, {"familyId": 303}, 10146),
        ]
        for name, acid, data, code in cases:
            with self.subTest(name):
                data = dict(data, uid=10001)
                self.assertEqual(self.call(acid, data, VIEWER)["code"], code)
        self.assertEqual(self.state()["hasFamily"], 0)
        self.assertEqual(self.state()["gustFamilyIds"], [])

    def test_who_left_is_gone_from_the_page_and_the_details(self):
        # 10001: family VIP and badge member of 301, here also one of its deputies and hosts.
        fam = api_family._st(self.service)["families"]["301"]
        fam["deputies"].append(10001)
        fam["hosts"].append(10001)

        def listed():
            page = self.call(2141, {"uid": 10001, "familyId": 301}, VIEWER)["data"]
            details = self.call(2145, {"uid": 10001, "familyId": 301}, VIEWER)["data"]
            return {"vips": [v["userId"] for v in page["familyVips"]],
                    "hosts": [h["uid"] for h in page["familyEmcees"]],
                    "members": [m["userId"] for m in details["members"]],
                    "deputies": [d["userId"] for d in details["deputy"]]}

        for where, uids in listed().items():
            with self.subTest("before", where=where):
                self.assertIn(10001, uids)
        self.assertEqual(self.call(2146, {"uid": 10001, "familyId": 301}, VIEWER)["code"], 200)
        for where, uids in listed().items():
            with self.subTest("after", where=where):
                self.assertNotIn(10001, uids)
                self.assertTrue(uids)  # the others stay

    def test_owner_cannot_leave(self):
        self.set_membership({"hasFamily": 1, "familyId": 301, "isEmcee": 0, "guest": []})
        api_family._st(self.service)["families"]["301"]["owner"] = 10001
        self.assertEqual(self.call(2146, {"uid": 10001, "familyId": 301}, VIEWER)["code"], 10147)

    def test_invitation(self):
        self.set_membership({"hasFamily": 0, "isEmcee": 0, "guest": []})
        self.assertEqual(self.call(2151, {"uid": 10001, "familyId": 303, "userState": 2},
                                   VIEWER)["code"], 10151)
        api_family._st(self.service)["invites"][(10001, 303)] = {"emcee", "vip"}
        page = self.call(2141, {"uid": 10001, "familyId": 303}, VIEWER)["data"]
        self.assertEqual((page["receiveFamilyEmceeInvite"], page["receiveVipEmceeInvite"]), (1, 1))
        reply = self.call(2151, {"uid": 10001, "familyId": 303, "userState": 2}, VIEWER)
        self.assertEqual(reply["code"], 200)
        self.assertEqual(reply["data"]["isEmcee"], 0)  # the VIP invitation was the one shown
        self.assertEqual([g["familyId"] for g in reply["data"]["gustFamilyIds"]], [303])
        self.assertEqual(self.call(2151, {"uid": 10001, "familyId": 303, "userState": 2},
                                   VIEWER)["code"], 10151)

    def test_details(self):
        data = self.call(2145, {"uid": -1, "familyId": 301})["data"]
        self.assertEqual(len(data["members"]), 9)
        self.assertEqual(len(data["deputy"]), 3)
        self.assertEqual(data["owner"]["userId"], 20005)

    def test_host_room_by_uid(self):
        import api_room
        self.assertEqual(api_room.room_of(self.service.world, "20001")["roomId"], "1234")
        self.assertIsNone(api_room.room_of(self.service.world, "99999"))


class FamilyTrade(ServiceCase):
    """Boards (2140), search (2152), the shop (2149, 2150) and donations (2147, 2148)."""

    def set_membership(self, record):
        api_family._st(self.service)["memberships"]["10001"] = record

    def shop(self, family_id=301):
        return self.call(2149, {"uid": 10001, "familyId": family_id}, VIEWER)["data"]

    def buy(self, sn, family_id=301):
        return self.call(2150, {"uid": 10001, "familyId": family_id, "giftSn": sn, "giftNum": 1},
                         VIEWER)["code"]

    def test_boards_rank_every_family_highest_first(self):
        data = self.call(2140, {"uid": -1})["data"]
        self.assertEqual(sorted(data), ["consume", "fight", "popular"])
        for board in data.values():
            for period in ("day", "week", "month"):
                scores = [row["score"] for row in board[period]]
                self.assertEqual(len(scores), 25)
                self.assertEqual(scores, sorted(scores, reverse=True))
        self.assertNotEqual(data["consume"]["day"], data["fight"]["day"])

    def test_search_matches_the_trimmed_keyword(self):
        for keyword, expected in [("星河", [301]), (" 月光 ", [302]), ("月光家族", [302]),
                                  ("", []), ("   ", []), ("没有这个", [])]:
            with self.subTest(keyword):
                found = self.call(2152, {"keyword": keyword})["data"]["list"]
                self.assertEqual([f["familyId"] for f in found], expected)
                # Names are the families' own: the screens add "家族" where they say it.
                self.assertFalse(any(f["familyName"].endswith("家族") for f in found))
        self.assertEqual(len(self.call(2152, {"keyword": "家族"})["data"]["list"]), 25)

    def test_shop_lists_the_unlocked_goods_and_the_next_level(self):
        data = self.shop()
        self.assertEqual([g["giftSn"] for g in data["goods"]][:3], [1, 2, 3])
        self.assertEqual([g["giftSn"] for g in data["nextLevelGoods"]], [1104])
        self.assertEqual((data["userPoint"], data["amount"], data["familyBadgeWord"]),
                         (1200, 8800, "星河"))
        self.assertEqual(self.shop(303)["nextLevelGoods"], [])

    def test_purchase_refusals_and_spending(self):
        cases = [
            ("a stranger", {"hasFamily": 0, "isEmcee": 0, "guest": []}, 301, 1101, 10160),
            ("a guest buys a badge", {"hasFamily": 0, "isEmcee": 0, "guest": [[301, 1]]}, 301, 1, 10161),
            ("a guest buys a good", {"hasFamily": 0, "isEmcee": 0, "guest": [[301, 1]]}, 301, 1101, 200),
            ("a locked good", {"hasFamily": 1, "familyId": 301, "guest": []}, 301, 1104, 10162),
            ("a member buys a badge", {"hasFamily": 1, "familyId": 301, "guest": []}, 301, 1, 200),
            ("the badge's limit", {"hasFamily": 1, "familyId": 301, "guest": []}, 301, 1, 10163),
        ]
        for name, record, family_id, sn, code in cases:
            with self.subTest(name):
                self.set_membership(record)
                self.assertEqual(self.buy(sn, family_id), code)
        # Points are the family's, beans the account's balance.
        self.assertEqual((self.shop()["userPoint"], self.shop()["amount"]), (1200 - 50 - 100, 8800 - 20))
        self.assertEqual(self.service.world.user(10001)["virtualCurrency"], 8780)
        api_family._set_wallet(self.service, {"uid": 10001, "points": 10, "beans": 800})
        self.assertEqual(self.buy(1101), 10164)
        api_family._set_wallet(self.service, {"uid": 10001, "points": 1000, "beans": 10})
        self.assertEqual(self.buy(1101), 10165)
        self.assertEqual(self.shop()["goods"][0]["hasByNum"], 1)

    def test_donations_by_plain_members_lead_the_history(self):
        self.assertEqual(self.call(2147, {"uid": 10001, "giftSn": 1810, "giftNum": 5},
                                   VIEWER)["code"], 10170)  # a family VIP
        self.set_membership({"hasFamily": 1, "familyId": 301, "isFamilyGuest": 0, "isEmcee": 0,
                             "guest": []})
        reply = self.call(2147, {"uid": 10001, "giftSn": 1811, "giftNum": 5}, VIEWER)
        self.assertEqual((reply["code"], reply["data"]["amount"]), (200, 8700))
        self.assertEqual(self.call(2147, {"uid": 10001, "giftSn": 99, "giftNum": 5},
                                   VIEWER)["code"], 10171)
        page = lambda n: self.call(2148, {"uid": 10001, "familyId": 301, "pageNo": n,
                                          "pageSize": 20})["data"]["donateHistory"]
        first = page(1)
        self.assertEqual(len(first), 20)
        self.assertEqual((first[0]["uid"], first[0]["giftSn"], first[0]["point"]), (10001, 1811, 25))
        # A new donation bears the time it was made.
        made = datetime.datetime.strptime(first[0]["addTime"], "%Y-%m-%d %H:%M")
        self.assertLess(abs(datetime.datetime.now() - made), datetime.timedelta(minutes=5))
        self.assertEqual(len(page(2)), 6)
        self.assertEqual(page(3), [])
