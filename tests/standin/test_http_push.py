"""Push delivery over real loopback HTTP: payloads queued at /__standin/push (or by a test) are
taken once, oldest first, from /__standin/push/pending; bad payloads are refused; a reset drops
what is pending."""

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
import api_push  # noqa: E402

HOST_PUSH = {"aps": {"badge": 1, "alert": "夏天主播开播了"}, "type": "host", "roomid": "1234"}
ACTIVITY_PUSH = {"aps": {"alert": "活动"}, "type": "activity", "url": "http://a/1.html",
                 "title": "活动一", "roomid": 8001}


class PushQueue(unittest.TestCase):
    def setUp(self):
        self.service = http_api.StandinService().start()

    def tearDown(self):
        self.service.stop()

    def request(self, method, what, body=None):
        """(HTTP status, parsed reply) of a control request; body: bytes or a JSON value."""
        if body is not None and not isinstance(body, bytes):
            body = json.dumps(body, ensure_ascii=False).encode("utf-8")
        req = urllib.request.Request(self.service.base + "/__standin/" + what, data=body,
                                     method=method)
        if body is not None:
            req.add_header("Content-Type", "application/json")
        try:
            with urllib.request.urlopen(req, timeout=5) as r:
                return r.status, json.loads(r.read().decode("utf-8"))
        except urllib.error.HTTPError as e:
            with e:
                return e.code, json.loads(e.read().decode("utf-8"))

    def pending(self):
        status, reply = self.request("GET", "push/pending")
        self.assertEqual(status, 200)
        self.assertTrue(reply["ok"])
        return reply["payloads"]

    def test_queued_payloads_are_taken_once_in_order_as_sent(self):
        self.assertEqual(self.pending(), [])
        self.assertEqual(self.request("POST", "push", HOST_PUSH), (200, {"ok": True, "pending": 1}))
        self.assertEqual(self.request("POST", "push", ACTIVITY_PUSH), (200, {"ok": True, "pending": 2}))
        # Texts stay texts and numbers numbers ("roomid" either way), non-ASCII intact.
        self.assertEqual(self.pending(), [HOST_PUSH, ACTIVITY_PUSH])
        self.assertEqual(self.pending(), [])

    def test_python_api_and_http_share_one_queue(self):
        self.assertEqual(api_push.queue_push(self.service, HOST_PUSH), 1)
        self.request("POST", "push", ACTIVITY_PUSH)
        self.assertEqual(api_push.take_pushes(self.service), [HOST_PUSH, ACTIVITY_PUSH])
        self.assertEqual(self.pending(), [])
        with self.assertRaises(TypeError):
            api_push.queue_push(self.service, [HOST_PUSH])

    def test_services_keep_their_own_queues(self):
        other = http_api.StandinService().start()
        try:
            api_push.queue_push(other, HOST_PUSH)
            self.assertEqual(self.pending(), [])
            self.assertEqual(api_push.take_pushes(other), [HOST_PUSH])
        finally:
            other.stop()

    def test_bad_payloads_are_refused_and_queue_nothing(self):
        cases = [
            ("no body", None),
            ("empty object", {}),
            ("a list", [HOST_PUSH]),
            ("a text", "host"),
            ("not JSON", b"{type: host"),
        ]
        for name, body in cases:
            with self.subTest(name):
                status, reply = self.request("POST", "push", body if body is not None else b"")
                self.assertEqual(status, 400)
                self.assertFalse(reply["ok"])
        self.assertEqual(self.pending(), [])

    def test_wrong_methods_are_unknown_and_take_nothing(self):
        api_push.queue_push(self.service, HOST_PUSH)
        self.assertEqual(self.request("GET", "push")[0], 404)
        self.assertEqual(self.request("POST", "push/pending", {})[0], 404)
        # A HEAD must not hand the payloads out.
        req = urllib.request.Request(self.service.base + "/__standin/push/pending", method="HEAD")
        with self.assertRaises(urllib.error.HTTPError) as caught:
            urllib.request.urlopen(req, timeout=5)
        caught.exception.close()
        self.assertEqual(caught.exception.code, 404)
        self.assertEqual(self.pending(), [HOST_PUSH])

    def test_reset_drops_what_is_pending(self):
        self.request("POST", "push", HOST_PUSH)
        self.assertEqual(self.request("POST", "reset")[0], 200)
        self.assertEqual(self.pending(), [])
        api_push.queue_push(self.service, ACTIVITY_PUSH)
        self.service.reset()
        self.assertEqual(self.pending(), [])


if __name__ == "__main__":
    unittest.main()
