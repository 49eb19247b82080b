"""The built program in a real X window (Xvfb) against a fresh stand-in, for the tests that run it
as a user would: a display of its own, the stand-in, the program with a stored login, and what
they ask of xdotool and of the stand-in."""
import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest
import urllib.request

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
BUILD = os.environ.get("KAVUNO_BUILD_DIR", os.path.join(SOURCE, "build"))
PROGRAM = os.path.join(BUILD, "src", "app", "kavuno")

PASSWORD = "kavuno123"
STORED_SESSION = "SESSION-VIEWER01"
# A stand-in account that signs in by itself.
STORED_LOGIN = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>email</key><string>viewer01</string><key>password</key><string>%s</string>
<key>uid</key><integer>10001</integer><key>nickName</key><string>viewer</string>
<key>sessionId</key><string>%s</string><key>zoneId</key><integer>1</integer>
<key>vip</key><integer>2</integer><key>beanNum</key><integer>8800</integer>
<key>hasRecharged</key><integer>1</integer>
</dict></plist>
""" % (PASSWORD, STORED_SESSION)


def wait_until(condition, seconds, step=0.2):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(step)
    return condition()


@unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xdotool"), "needs Xvfb and xdotool")
class ProgramInAWindow(unittest.TestCase):
    """setUp starts the display and the stand-in; start_program the program on them."""
    SCREEN = "1280x900"
    # The stand-in's environment beyond the test's own.
    STANDIN_ENV = {}

    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.procs = []
        # Cleanups run even when setUp fails half way.
        self.addCleanup(self.stop_all)
        # Xvfb picks a free display itself and tells its number, so tests run side by side.
        read, write = os.pipe()
        xvfb = self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", self.SCREEN + "x24",
                           "-nolisten", "tcp"], pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as told:
            number = told.readline().strip()
        self.assertTrue(number.isdigit() and xvfb.poll() is None, "Xvfb did not start")
        self.display = ":" + number
        address = os.path.join(self.dir, "address")
        self.start(["python3", os.path.join(SOURCE, "tools", "standin", "standin.py"),
                    "--address-file", address], env=dict(os.environ, **self.STANDIN_ENV))
        self.assertTrue(wait_until(lambda: os.path.exists(address) and os.path.getsize(address) > 0, 30),
                        "the stand-in did not start")
        with open(address) as f:
            self.base = f.read().strip()
        self.log_path = os.path.join(self.dir, "program.log")

    def stop_all(self):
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
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        p = subprocess.Popen(argv, **kwargs)
        self.procs.append(p)
        return p

    def data_folder(self, files=None):
        """A data folder with the stored login, and files: {path below it: text}."""
        data = os.path.join(self.dir, "data")
        os.makedirs(os.path.join(data, "Documents"))
        for path, text in dict({"Documents/userinfo.plist": STORED_LOGIN}, **(files or {})).items():
            with open(os.path.join(data, path), "w") as f:
                f.write(text)
        return data

    def start_program(self, data, env):
        """The program on this display and stand-in, its output to self.log_path. env: the
        environment, which this completes."""
        env = dict(env, DISPLAY=self.display, KAVUNO_SERVICE_BASE=self.base, KAVUNO_DATA_DIR=data,
                   SDL_AUDIODRIVER="dummy")
        with open(self.log_path, "w") as log:
            return self.start([PROGRAM], env=env, stdout=log, stderr=subprocess.STDOUT)

    def said(self, last=None):
        """The program's log, or its last characters."""
        with open(self.log_path, errors="replace") as f:
            text = f.read()
        return text if last is None else text[-last:]

    def xdotool(self, *args):
        """xdotool's output; empty when it did not answer (a display slow on a loaded machine)."""
        try:
            return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=self.display),
                                  capture_output=True, text=True, timeout=30).stdout
        except subprocess.TimeoutExpired:
            return ""

    def geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return {k: int(values.get(k, 0)) for k in ("X", "Y", "WIDTH", "HEIGHT")}

    def main_window(self, min_height=0):
        """The program's main window once it is there (the largest of its name: the engine has
        small ones of its own), or None."""
        names = self.xdotool("search", "--name", "^kavuno$").split()
        if not names:
            return None
        sized = sorted(names, key=lambda n: (lambda g: g["WIDTH"] * g["HEIGHT"])(self.geometry(n)))
        if min_height and self.geometry(sized[-1])["HEIGHT"] <= min_height:
            return None
        return sized[-1]

    def wait_for_window(self, seconds=120, min_height=0):
        """The program's main window once it shows (see main_window), or None."""
        found = []
        if wait_until(lambda: bool(found.append(self.main_window(min_height)) or found[-1]), seconds, 1):
            return found[-1]
        return None

    def tap(self, window, x, y):
        self.xdotool("mousemove", "--window", window, str(x), str(y), "click", "1")

    def requests(self, acid=None):
        """What the program asked of the stand-in, of one action or all."""
        with urllib.request.urlopen(self.base + "/__standin/requests", timeout=10) as r:
            return [q for q in json.load(r)["requests"] if acid is None or q.get("acid") == acid]

    def entries(self):
        """The rooms the program asked to enter."""
        rooms = []
        for q in self.requests(1004):
            try:
                rooms.append(str(json.loads(q["body"])["data"]["roomId"]))
            except (ValueError, KeyError, TypeError):
                rooms.append(None)
        return rooms

    def post(self, name, body):
        """A control of the stand-in's, and its answer."""
        request = urllib.request.Request(self.base + "/__standin/" + name,
                                         data=json.dumps(body).encode(), method="POST")
        with urllib.request.urlopen(request, timeout=10) as r:
            return json.load(r)
