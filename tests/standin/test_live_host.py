"""The live host of the stand-in's rooms (tools/standin/live-stream.sh): which rooms it serves, a
picture in every one of them for a user who is not root, and the run command's start of it when
it cannot start."""

import json
import os
import pwd
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
STANDIN = os.path.join(ROOT, "tools", "standin")
sys.path.insert(0, STANDIN)

import live_rooms  # noqa: E402

WIDTH, HEIGHT = 320, 240


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def read_picture(url):
    """One decoded picture of a stream as RGB bytes, or None with ffmpeg's complaint."""
    r = subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-analyzeduration", "0",
                        "-probesize", "4096", "-rw_timeout", "15000000", "-i", url,
                        "-map", "0:v:0", "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24",
                        "-"], capture_output=True, timeout=60)
    if r.returncode != 0 or not r.stdout:
        return None, r.stderr.decode("utf-8", "replace").strip()
    return r.stdout, ""


def write_world(folder, rooms, hosts):
    with open(os.path.join(folder, "rooms.json"), "w", encoding="utf-8") as f:
        json.dump(rooms, f)
    with open(os.path.join(folder, "hall.json"), "w", encoding="utf-8") as f:
        json.dump({"hosts": hosts}, f)


class StreamRooms(unittest.TestCase):
    def test_every_room_the_standin_enters_has_a_stream(self):
        with open(os.path.join(STANDIN, "world", "hall.json"), encoding="utf-8") as f:
            hall = [str(h["roomId"]) for h in json.load(f)["hosts"]]
        with open(os.path.join(STANDIN, "world", "rooms.json"), encoding="utf-8") as f:
            rooms = [str(r["roomId"]) for r in json.load(f)]
        served = live_rooms.stream_rooms()
        self.assertEqual(len(hall), 60)
        self.assertEqual(sorted(served), sorted(set(hall) | set(rooms)))

    def test_a_room_marked_without_a_stream_has_none(self):
        with tempfile.TemporaryDirectory() as world:
            write_world(world,
                        [{"roomId": "1", "stream": False}, {"roomId": "2"}, {"roomId": "3"}],
                        [{"roomId": "2"}, {"roomId": "3", "stream": False}, {"roomId": "4"},
                         {"roomId": "a b"}])
            # Marked in either file, no stream; an id that names no RTMP application, none either.
            self.assertEqual(live_rooms.stream_rooms(world), ["2", "4"])


class LiveHostAsUser(unittest.TestCase):
    """The live host run by a user who is not root (nobody, when the tests run as root): nginx's
    built-in paths (/var/log/nginx, /run) are closed to such a user."""

    def setUp(self):
        self.prefix = []
        if os.geteuid() == 0:
            try:
                pwd.getpwnam("nobody")
            except KeyError:
                self.skipTest("running as root and no user 'nobody' to run the live host as")
            if shutil.which("runuser") is None:
                self.skipTest("running as root and no runuser to run the live host as 'nobody'")
            self.prefix = ["runuser", "-u", "nobody", "--"]
        # Its own copy of the live host and a world of its own, readable by that user wherever
        # the source tree lies.
        self.dir = tempfile.mkdtemp(prefix="kavuno-live-test.")
        os.chmod(self.dir, 0o777)
        for name in ("live-stream.sh", "live_rooms.py"):
            shutil.copy(os.path.join(STANDIN, name), self.dir)
        world = os.path.join(self.dir, "world")
        os.mkdir(world)
        write_world(world,
                    [{"roomId": "1234", "hostId": 20001}, {"roomId": "7001", "stream": False}],
                    [{"roomId": "1234", "uid": 20001}, {"roomId": "7002", "uid": 20070},
                     {"roomId": "7003", "uid": 20071}])
        for root, dirs, files in os.walk(self.dir):
            for name in dirs + files:
                os.chmod(os.path.join(root, name), 0o755)
        self.host = None

    def tearDown(self):
        if self.host is not None and self.host.poll() is None:
            self.host.terminate()
            try:
                self.host.wait(30)
            except subprocess.TimeoutExpired:
                self.host.kill()
                self.host.wait()
        if self.host is not None:
            self.host.stdout.close()
            self.host.stderr.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_every_room_plays_one_picture_for_a_normal_user(self):
        port = free_port()
        address_file = os.path.join(self.dir, "address")
        self.host = subprocess.Popen(
            self.prefix + ["bash", os.path.join(self.dir, "live-stream.sh"), "--port", str(port),
                           "--world", os.path.join(self.dir, "world"),
                           "--address-file", address_file],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, cwd=self.dir)
        deadline = time.monotonic() + 90
        while not os.path.exists(address_file):
            if self.host.poll() is not None:
                self.fail("the live host ended: %s" % self.host.stderr.read().strip())
            self.assertLess(time.monotonic(), deadline, "the live host served nothing in 90 s")
            time.sleep(0.1)
        with open(address_file, encoding="utf-8") as f:
            base = f.read().strip()
        self.assertEqual(base, "rtmp://127.0.0.1:%d/live" % port)

        pictures = {}
        for room in ("7002", "1234", "7003"):
            with self.subTest(room=room):
                picture, why = read_picture("%s/%s/0" % (base, room))
                self.assertIsNotNone(picture, "room %s: %s" % (room, why))
                self.assertEqual(len(picture), WIDTH * HEIGHT * 3)
                # The test picture's colour bars, not a flat frame.
                colours = {picture[i:i + 3] for i in range(0, len(picture), 3 * 97)}
                self.assertGreater(len(colours), 6, "room %s" % room)
                pictures[room] = picture
        # A room marked without a stream, and a room not in the world, play nothing.
        for room in ("7001", "9999"):
            with self.subTest(room=room):
                picture, _ = read_picture("%s/%s/0" % (base, room))
                self.assertTrue(picture is None, "room %s played a picture" % room)
        self.assertIsNone(self.host.poll(), "the live host ended while serving")


class RunCommandLiveHost(unittest.TestCase):
    """scripts/run's start of the live host (its functions, sourced): the address once it serves,
    one line with the reason and no address when it cannot start."""

    def start(self, port, env_extra=None):
        env = dict(os.environ)
        env.pop("KAVUNO_LIVE_STREAM", None)
        env.update(env_extra or {})
        script = ('source "$1"; trap cleanup EXIT; live_host_start "$2"; live_host_wait; '
                  'echo "KAVUNO_LIVE_STREAM=${KAVUNO_LIVE_STREAM-<unset>}" >&2')
        r = subprocess.run(["bash", "-c", script, "run", os.path.join(ROOT, "scripts", "run"),
                            str(port)], capture_output=True, text=True, env=env, timeout=150)
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = [l for l in r.stderr.splitlines() if l.startswith("KAVUNO_LIVE_STREAM=")]
        self.assertEqual(len(lines), 1, r.stderr)
        return r.stdout.splitlines(), lines[0][len("KAVUNO_LIVE_STREAM="):]

    def test_a_live_host_that_cannot_start(self):
        taken = socket.socket()
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        self.addCleanup(taken.close)
        port = taken.getsockname()[1]
        cases = [
            ("nginx missing", free_port(), {"KAVUNO_NGINX": "/nonexistent/nginx"},
             "missing /nonexistent/nginx"),
            ("port taken", port, {},
             "nginx did not start: bind() to 127.0.0.1:%d failed (98: Address already in use)"
             % port),
        ]
        for name, port, env, reason in cases:
            with self.subTest(name):
                out, live = self.start(port, env)
                self.assertEqual(len(out), 1, out)
                self.assertTrue(out[0].startswith("live host not started: "), out[0])
                self.assertIn(reason, out[0])
                self.assertNotIn("rtmp://", out[0])
                # Set, and empty: the stand-in hands out no stream address.
                self.assertEqual(live, "")

    def test_a_live_host_that_serves(self):
        port = free_port()
        out, live = self.start(port)
        base = "rtmp://127.0.0.1:%d/live" % port
        self.assertEqual(live, base)
        self.assertEqual(len(out), 1, out)
        self.assertIn(base + "/1234/0", out[0])


if __name__ == "__main__":
    unittest.main()
