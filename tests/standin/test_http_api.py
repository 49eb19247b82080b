"""The stand-in's HTTP side over real loopback HTTP: envelope, session codes, the account actions,
static files, fault injection and the command line's start and stop."""

import http.client
import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
STANDIN = os.path.normpath(os.path.join(HERE, "..", "..", "tools", "standin"))
sys.path.insert(0, STANDIN)

import http_api  # noqa: E402

DEVICE = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"


class ServiceCase(unittest.TestCase):
    def setUp(self):
        self.service = http_api.StandinService().start()

    def tearDown(self):
        self.service.stop()

    def post(self, acid, data=None, session="default", envelope=None, raw=None, timeout=5):
        body = raw if raw is not None else json.dumps(
            envelope if envelope is not None else {"requeststamp": "20150603100570421512",
                                                   "data": data or {}}).encode("utf-8")
        req = urllib.request.Request(self.service.api_url(acid), data=body, method="POST")
        req.add_header("Content-Type", "text/xml")
        if session is not None:
            req.add_header("sessionId", session)
        with urllib.request.urlopen(req, timeout=timeout) as r:
            return r.status, r.headers.get("Content-Type"), r.read()

    def call(self, acid, data=None, session="default", **kw):
        status, ctype, body = self.post(acid, data, session, **kw)
        self.assertEqual(status, 200)
        self.assertTrue(ctype.startswith("application/json"))
        return json.loads(body.decode("utf-8"))

    def control(self, name, args):
        """One of the stand-in's own controls (/__standin/...) and its answer."""
        req = urllib.request.Request(self.service.base + "/__standin/" + name,
                                     data=json.dumps(args).encode(), method="POST")
        with urllib.request.urlopen(req, timeout=5) as r:
            return json.loads(r.read().decode("utf-8"))

    def login(self, email="viewer01", password="kavuno123"):
        return self.call(1002, {"password": password, "email": email, "imei": DEVICE,
                                "regTerm": "1214", "vendorId": "1000"})


class EnvelopeAndSessions(ServiceCase):
    def test_shared_codes(self):
        card = {"flag": "00001000", "uid": 10001}
        cases = [
            ("no session header", None, 10032),
            ("default session", "default", 10032),
            ("empty session", "", 10032),
            ("unknown session", "NOPE", 10254),
            ("expired session", "SESSION-EXPIRED", 401),
            ("valid session", "SESSION-VIEWER01", 200),
        ]
        for name, session, code in cases:
            with self.subTest(name):
                self.assertEqual(self.call(1075, card, session=session)["code"], code)

    def test_parameter_errors_are_701(self):
        cases = [
            ("not JSON", dict(raw=b"{oops")),
            ("no stamp", dict(envelope={"data": {}})),
            ("data not an object", dict(envelope={"requeststamp": "1", "data": [1]})),
            ("missing field", dict(data={"email": "viewer01"})),
        ]
        for name, kw in cases:
            with self.subTest(name):
                reply = self.call(1002, **kw)
                self.assertEqual(reply["code"], 701)
                self.assertEqual(reply["message"], "请求参数错误")
        self.assertEqual(self.call(987654, {})["code"], 701)

    def test_wrong_client_constants_and_device_id_are_refused(self):
        base = {"password": "kavuno123", "email": "viewer01", "imei": DEVICE,
                "regTerm": "1214", "vendorId": "1000"}
        for key, value in (("regTerm", "5562"), ("vendorId", 1000), ("imei", DEVICE.lower())):
            with self.subTest(key):
                self.assertEqual(self.call(1002, dict(base, **{key: value}))["code"], 701)

    def test_failure_inside_an_action_is_501(self):
        http_api.ACTIONS[4242] = http_api.Action(4242, lambda ctx, data: 1 / 0, "none", {})
        try:
            reply = self.call(4242, {})
        finally:
            del http_api.ACTIONS[4242]
        self.assertEqual(reply["code"], 501)

    def test_requests_are_logged_with_headers(self):
        self.call(1009, {"uid": "-1", "oldVersion": "4.0", "type": "1214", "vendorId": "1000",
                         "imei": DEVICE}, session="default")
        (entry,) = self.service.requests_for(1009)
        self.assertEqual(entry["version"], "4.0")
        self.assertEqual(entry["headers"]["content-type"], "text/xml")
        self.assertEqual(entry["headers"]["sessionid"], "default")


class AccountActions(ServiceCase):
    def test_login_reply_carries_the_user_fields_and_a_working_session(self):
        reply = self.login()
        self.assertEqual(reply["code"], 200)
        self.assertEqual(reply["uid"], 10001)
        self.assertEqual(reply["virtualCurrency"], 8800)
        self.assertTrue(reply["avatarUrl"].startswith(self.service.base + "/static/"))
        card = self.call(1075, {"flag": "00001000", "uid": 10001}, session=reply["sessionId"])
        self.assertEqual(card["code"], 200)
        self.assertEqual(card["data"]["account"], {"amount": 8800, "vipLevel": "2"})
        self.assertEqual(self.login(password="wrong")["code"], 10022)

    def test_expired_session_after_control_call(self):
        session = self.login()["sessionId"]
        self.assertTrue(self.service.world.expire_session(session))
        self.assertEqual(self.call(1075, {"flag": "0", "uid": 10001}, session=session)["code"], 401)

    def test_guest_card_needs_no_session(self):
        reply = self.call(1075, {"flag": "00000000", "uid": -1})
        self.assertEqual(reply["code"], 200)
        self.assertNotIn("account", reply["data"])

    def test_registration_with_code_then_phone_login(self):
        self.assertEqual(self.call(2170, {"uid": -1, "mobileNo": "13912345678",
                                          "packageName": ""})["code"], 200)
        form = {"mobileNo": "13912345678", "code": "000000", "password": "secret1",
                "nickname": "阿福", "imei": DEVICE, "imsi": "", "regTerm": "1214",
                "vendorId": "1000"}
        self.assertEqual(self.call(2173, form)["code"], 10021)
        reply = self.call(2173, dict(form, code="123456"))
        self.assertEqual(reply["code"], 200)
        self.assertEqual(reply["nickName"], "阿福")
        self.assertEqual(self.call(2173, dict(form, code="123456"))["code"], 10011)
        phone = self.call(2174, {"mobileNo": "13912345678", "password": "secret1"})
        self.assertEqual(phone["uid"], reply["uid"])

    def test_social_login_makes_one_user_per_open_id(self):
        form = {"token": "t", "openId": "OPEN1", "expiresIn": "7200", "type": "3",
                "nickname": "微信朋友", "regTerm": "1214", "vendorId": "1000", "imei": DEVICE}
        first = self.call(1040, form)
        second = self.call(1040, form)
        self.assertEqual(first["code"], 200)
        self.assertEqual(first["uid"], second["uid"])
        self.assertNotEqual(first["sessionId"], second["sessionId"])

    def test_password_change_checks_the_old_one(self):
        session = self.login()["sessionId"]
        bad = self.call(1063, {"uid": 10001, "oldpwd": "nope", "newpwd": "newpass1"}, session=session)
        self.assertEqual(bad["code"], 201)
        ok = self.call(1063, {"uid": 10001, "oldpwd": "kavuno123", "newpwd": "newpass1"}, session=session)
        self.assertEqual(ok["code"], 200)
        self.assertEqual(self.login(password="newpass1")["code"], 200)

    def test_feedback_and_version_check(self):
        session = self.login()["sessionId"]
        fb = {"uid": 10001, "propose": "很好用", "fromType": "1214", "version": "4.0",
              "device": "PC", "systemVersion": "12"}
        self.assertEqual(self.call(1072, fb, session=session)["code"], 200)
        self.assertEqual(self.call(1072, dict(fb, uid="10001"), session=session)["code"], 701)
        update = self.call(1009, {"uid": "-1", "oldVersion": "3.9", "type": "1214",
                                  "vendorId": "1000", "imei": DEVICE})
        self.assertEqual(update["message"], "success")


class StaticFiles(ServiceCase):
    def get(self, path):
        try:
            with urllib.request.urlopen(self.service.base + path, timeout=5) as r:
                return r.status, r.headers.get("Content-Type"), r.read()
        except urllib.error.HTTPError as e:
            return e.code, None, b""

    def test_files_and_traversal(self):
        status, ctype, body = self.get("/static/avatar/10001.png")
        self.assertEqual((status, ctype), (200, "image/png"))
        self.assertTrue(body.startswith(b"\x89PNG"))
        for path in ("/static/../http_api.py", "/static/%2e%2e/http_api.py", "/static/nope.png"):
            with self.subTest(path):
                self.assertEqual(self.get(path)[0], 404)


class Faults(ServiceCase):
    def test_chosen_code_for_one_action_once(self):
        self.service.add_fault(acid=1075, code=12345, message="自定义错误", times=1)
        reply = self.call(1075, {"flag": "0", "uid": -1})
        self.assertEqual((reply["code"], reply["message"]), (12345, "自定义错误"))
        self.assertEqual(self.call(1075, {"flag": "0", "uid": -1})["code"], 200)

    def test_non_json_and_dropped_connection(self):
        self.service.add_fault(acid=1075, non_json=True, times=1)
        status, ctype, body = self.post(1075, {"flag": "0", "uid": -1})
        self.assertEqual(ctype.split(";")[0], "text/html")
        with self.assertRaises(ValueError):
            json.loads(body)
        self.service.add_fault(acid=1075, drop=True, times=1)
        with self.assertRaises((urllib.error.URLError, ConnectionError, http.client.HTTPException)):
            self.post(1075, {"flag": "0", "uid": -1})

    def test_sized_reply_is_that_many_bytes_of_json(self):
        for length in (3 << 20, (3 << 20) + 7):
            self.service.add_fault(acid=1075, length=length, times=1)
            status, ctype, body = self.post(1075, {"flag": "0", "uid": -1})
            self.assertEqual(len(body), length)
            self.assertEqual(json.loads(body)["message"], "long")

    def test_reply_of_many_rows(self):
        for count in (0, 1, 5000):
            self.service.add_fault(acid=1075, rows=count, times=1)
            reply = self.call(1075, {"flag": "0", "uid": -1})
            self.assertEqual(len(reply["data"]), count)
            if count:
                self.assertEqual(reply["data"][-1]["uid"], 10000 + count)

    def test_delay_and_control_endpoint(self):
        req = urllib.request.Request(self.service.base + "/__standin/fault", method="POST",
                                     data=json.dumps({"acid": 1075, "delay": 0.3, "times": 1}).encode())
        urllib.request.urlopen(req, timeout=5).read()
        start = time.monotonic()
        self.assertEqual(self.call(1075, {"flag": "0", "uid": -1})["code"], 200)
        self.assertGreaterEqual(time.monotonic() - start, 0.3)
        with urllib.request.urlopen(self.service.base + "/__standin/requests", timeout=5) as r:
            log = json.loads(r.read())["requests"]
        self.assertEqual([e["acid"] for e in log], [1075])


class ResetAfterEarlierRequests(ServiceCase):
    """A reset over HTTP empties the log only once what reached the service before it is in."""

    def reset_in_background(self):
        done, reply = threading.Event(), {}

        def run():
            req = urllib.request.Request(self.service.base + "/__standin/reset", data=b"{}",
                                         method="POST")
            with urllib.request.urlopen(req, timeout=30) as r:
                reply.update(json.loads(r.read()))
            done.set()

        threading.Thread(target=run, daemon=True).start()
        return done, reply

    def half_sent_request(self):
        """A connection with a request's head and half its body sent; returns it and the rest."""
        body = json.dumps({"requeststamp": "1", "data": {"flag": "0", "uid": -1}}).encode()
        head = ("POST %s?ACID=1075&VERS=4.0 HTTP/1.1\r\nHost: x\r\nsessionId: default\r\n"
                "Content-Length: %d\r\n\r\n" % (http_api.API_PATH, len(body))).encode()
        conn = socket.create_connection(("127.0.0.1", self.service.port), timeout=10)
        self.addCleanup(conn.close)
        conn.sendall(head + body[:10])
        return conn, body[10:]

    def test_waits_for_a_request_that_was_coming_in(self):
        conn, rest = self.half_sent_request()
        done, reply = self.reset_in_background()
        self.assertFalse(done.wait(0.3), "reset before the request was in")
        conn.sendall(rest)
        self.assertTrue(conn.recv(4096).startswith(b"HTTP/1.1 200"))
        self.assertTrue(done.wait(10))
        self.assertEqual(reply, {"ok": True, "quiet": True})
        self.assertEqual(self.service.requests, [])  # logged before the reset, not after it

    def test_idle_and_held_connections_do_not_hold_it_up_and_a_stuck_one_only_for_a_while(self):
        # A kept-alive connection between requests, as the client's connections mostly are.
        idle = http.client.HTTPConnection("127.0.0.1", self.service.port, timeout=10)
        self.addCleanup(idle.close)
        idle.request("GET", "/__standin/requests")
        idle.getresponse().read()
        # A logged request whose reply a delay fault holds back past the bound.
        self.service.QUIET_BOUND_S = 1.0
        self.service.add_fault(acid=1075, delay=3, times=1)
        held, rest = self.half_sent_request()
        held.sendall(rest)
        deadline = time.monotonic() + 10
        while not self.service.requests and time.monotonic() < deadline:
            time.sleep(0.01)
        self.assertEqual(len(self.service.requests), 1)
        done, reply = self.reset_in_background()
        self.assertTrue(done.wait(10))
        self.assertEqual(reply, {"ok": True, "quiet": True})
        # A request that never ends delays it by the bound alone, and says so.
        self.service.QUIET_BOUND_S = 0.2
        self.half_sent_request()
        done, reply = self.reset_in_background()
        self.assertTrue(done.wait(10))
        self.assertEqual(reply, {"ok": True, "quiet": False})


class CommandLine(unittest.TestCase):
    def test_starts_writes_its_address_and_stops_on_sigterm(self):
        with tempfile.TemporaryDirectory() as tmp:
            addr_file = os.path.join(tmp, "addr")
            proc = subprocess.Popen([sys.executable, os.path.join(STANDIN, "standin.py"),
                                     "--address-file", addr_file],
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            try:
                printed = proc.stdout.readline().strip()
                deadline = time.monotonic() + 10
                while not os.path.exists(addr_file) and time.monotonic() < deadline:
                    time.sleep(0.05)
                with open(addr_file) as f:
                    address = f.read().strip()
                self.assertEqual(address, printed)
                self.assertRegex(address, r"^http://127\.0\.0\.1:\d+$")
                with urllib.request.urlopen(address + "/static/index.html", timeout=5) as r:
                    self.assertEqual(r.status, 200)
            finally:
                proc.send_signal(signal.SIGTERM)
                rc = proc.wait(timeout=10)
                proc.stdout.close()
                proc.stderr.close()
            self.assertEqual(rc, 0)

    def test_given_port_is_used(self):
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        service = http_api.StandinService(port=port).start()
        try:
            self.assertEqual(service.base, "http://127.0.0.1:%d" % port)
        finally:
            service.stop()


if __name__ == "__main__":
    unittest.main()
