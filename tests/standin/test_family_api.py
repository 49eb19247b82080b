"""The stand-in's families: the home page (2141) as each viewer sees it, the family state
(2142), sign-in (2143) once a day, applying (2144), the details (2145), leaving (2146) and
answering an invitation (2151), with their refusal codes; a host's room found by the host's uid."""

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
