"""The built program run as root, as the README's run command runs it on a fresh machine: nothing
about the web engine's sandbox in its environment. In a real window (Xvfb), a tap on the hall's
banner opens its web page, whose link enters room 1234, whose chat panes are web pages too; the
program keeps running, and says once that its web pages run without the sandbox."""
import faulthandler
import os
import shutil
import subprocess
import tempfile
import time
import unittest
import urllib.request
import json

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
BUILD = os.environ.get("KAVUNO_BUILD_DIR", os.path.join(SOURCE, "build"))
PROGRAM = os.path.join(BUILD, "src", "app", "kavuno")

STORED_LOGIN = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>email</key><string>viewer01</string><key>password</key><string>kavuno123</string>
<key>uid</key><integer>10001</integer><key>nickName</key><string>viewer</string>
<key>sessionId</key><string>SESSION-VIEWER01</string><key>zoneId</key><integer>1</integer>
<key>vip</key><integer>2</integer><key>beanNum</key><integer>8800</integer>
<key>hasRecharged</key><integer>1</integer>
</dict></plist>
"""

# Where to tap, in the window's points at scale 1: the middle of the hall's banner, then the
# banner page's button that enters room 1234. On the hall that second point falls between two
# cards, so a tap there that comes before the page enters no room.
BANNER = (187, 150)
PAGE_ROOM_BUTTON = (188, 396)


def wait_until(condition, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.2)
    return condition()


@unittest.skipUnless(hasattr(os, "geteuid") and os.geteuid() == 0, "needs root")
@unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xdotool"), "needs Xvfb and xdotool")
class RunAsRoot(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.procs = []
        # A display of its own.
        self.display = None
        for n in range(91, 130):
            if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
                self.display = ":%d" % n
                break
        self.assertIsNotNone(self.display, "no free display")
        self.start(["Xvfb", self.display, "-screen", "0", "1280x900x24", "-nolisten", "tcp"])
        self.assertTrue(wait_until(lambda: os.path.exists("/tmp/.X11-unix/X" + self.display[1:]), 30),
                        "Xvfb did not start")
        address = os.path.join(self.dir, "address")
        self.start(["python3", os.path.join(SOURCE, "tools", "standin", "standin.py"),
                    "--address-file", address])
        self.assertTrue(wait_until(lambda: os.path.exists(address) and os.path.getsize(address) > 0, 30))
        with open(address) as f:
            self.base = f.read().strip()

    def tearDown(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        shutil.rmtree(self.dir, ignore_errors=True)

    def start(self, argv, **kwargs):
        p = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kwargs)
        self.procs.append(p)
        return p

    def requests(self, acid):
        with urllib.request.urlopen(self.base + "/__standin/requests", timeout=10) as r:
            return [q for q in json.load(r)["requests"] if q.get("acid") == acid]

    def entries(self):
        """The rooms the program asked to enter."""
        rooms = []
        for q in self.requests(1004):
            try:
                rooms.append(str(json.loads(q["body"])["data"]["roomId"]))
            except (ValueError, KeyError, TypeError):
                rooms.append(None)
        return rooms

    def xdotool(self, *args):
        """xdotool's output; empty when it did not answer (a display slow on a loaded machine)."""
        try:
            return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=self.display),
                                  capture_output=True, text=True, timeout=30).stdout
        except subprocess.TimeoutExpired:
            return ""

    def test_the_program_opens_web_pages_and_a_room_as_root_and_keeps_running(self):
        # Should anything here hang, where it hangs is printed before the run's time limit.
        faulthandler.dump_traceback_later(540, exit=True)
        self.addCleanup(faulthandler.cancel_dump_traceback_later)
        data = os.path.join(self.dir, "data")
        os.makedirs(os.path.join(data, "Documents"))
        with open(os.path.join(data, "Documents", "userinfo.plist"), "w") as f:
            f.write(STORED_LOGIN)
        env = {k: v for k, v in os.environ.items()
               if k not in ("QTWEBENGINE_DISABLE_SANDBOX", "QTWEBENGINE_CHROMIUM_FLAGS",
                            "QT_QPA_PLATFORM")}
        env.update(DISPLAY=self.display, KAVUNO_SCALE="1", KAVUNO_SERVICE_BASE=self.base,
                   KAVUNO_DATA_DIR=data, SDL_AUDIODRIVER="dummy")
        log_path = os.path.join(self.dir, "program.log")
        with open(log_path, "w") as log:
            program = subprocess.Popen([PROGRAM], env=env, stdout=log, stderr=subprocess.STDOUT)
        self.procs.append(program)

        def said():
            with open(log_path, errors="replace") as f:
                return f.read()

        window = []

        def found():
            out = self.xdotool("search", "--name", "^kavuno$").split()
            window[:] = out[-1:]
            return bool(window)

        started = time.monotonic()

        def phase(what):
            print("%6.1f s  %s" % (time.monotonic() - started, what), flush=True)

        self.assertTrue(wait_until(found, 120), "no window:\n" + said()[-2000:])
        phase("window")
        # The hall shows its banner once its list has been answered.
        self.assertTrue(wait_until(lambda: self.requests(1009), 60), "no hall:\n" + said()[-2000:])
        phase("hall")
        time.sleep(2)

        def tap(point):
            self.xdotool("mousemove", "--window", window[0], str(point[0]), str(point[1]),
                         "click", "1")

        # The banner's web page, then its link into the room: the room's entry proves the page
        # ran. Taps a loaded machine lost are made again.
        def entered():
            if program.poll() is not None:
                return True
            tap(BANNER)
            time.sleep(2)
            tap(PAGE_ROOM_BUTTON)
            return wait_until(lambda: bool(self.entries()), 5)

        self.assertTrue(wait_until(entered, 120), "no room entered:\n" + said()[-3000:])
        phase("room entered")
        self.assertIsNone(program.poll(), "the program exited:\n" + said()[-3000:])
        self.assertEqual(self.entries(), ["1234"])
        # In the room its chat panes load; the program is still there a while later.
        time.sleep(5)
        self.assertIsNone(program.poll(), "the program exited in the room:\n" + said()[-3000:])
        text = said()
        self.assertNotIn("Running as root without --no-sandbox", text)
        self.assertEqual(text.count("running as root, so web pages run without the web engine's sandbox"),
                         1, text[-3000:])


if __name__ == "__main__":
    unittest.main()
