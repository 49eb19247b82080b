"""The built program as its own main() starts it, not as the tests' main does: in a real window
(Xvfb) against the stand-in, with a stored login that signs in by itself. A tap on the hall's
banner opens its web page; the renderer that shows it was started with the program's own process
model (the program's pages share renderers by site). And the program's log, which prints the
login reply, the login record and the pages' addresses, shows no session id and no password."""
import faulthandler
import json
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
BUILD = os.environ.get("KAVUNO_BUILD_DIR", os.path.join(SOURCE, "build"))
PROGRAM = os.path.join(BUILD, "src", "app", "kavuno")

PASSWORD = "kavuno123"
STORED_SESSION = "SESSION-VIEWER01"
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

# The middle of the hall's banner, in the window's points at scale 1.
BANNER = (187, 150)


def wait_until(condition, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.2)
    return condition()


def processes():
    """Every process: pid -> (parent pid, argument list)."""
    out = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                stat = f.read()
            with open("/proc/%s/cmdline" % name, "rb") as f:
                argv = [a.decode(errors="replace") for a in f.read().split(b"\0") if a]
        except OSError:
            continue
        # "pid (name) state ppid ...": the name may hold spaces and parentheses.
        out[int(name)] = (int(stat[stat.rindex(")") + 2:].split()[1]), argv)
    return out


def environment_of(pid):
    try:
        with open("/proc/%d/environ" % pid, "rb") as f:
            pairs = [e.decode(errors="replace").split("=", 1) for e in f.read().split(b"\0") if b"=" in e]
    except OSError:
        return None
    return dict(pairs)


@unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xdotool"), "needs Xvfb and xdotool")
class ProgramAsStarted(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.procs = []
        self.display = None
        for n in range(131, 170):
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
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        p = subprocess.Popen(argv, **kwargs)
        self.procs.append(p)
        return p

    def requests(self):
        with urllib.request.urlopen(self.base + "/__standin/requests", timeout=10) as r:
            return json.load(r)["requests"]

    def xdotool(self, *args):
        try:
            return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=self.display),
                                  capture_output=True, text=True, timeout=30).stdout
        except subprocess.TimeoutExpired:
            return ""

    def renderers(self, program):
        """The program's web renderers: processes forked by one of its engine's zygotes."""
        table = processes()
        below = {program}
        grew = True
        while grew:
            grew = False
            for pid, (parent, _) in table.items():
                if parent in below and pid not in below:
                    below.add(pid)
                    grew = True

        def zygote(pid):
            argv = table.get(pid, (0, []))[1]
            return any("QtWebEngineProcess" in a for a in argv) and "--type=zygote" in argv

        return [pid for pid in below if pid != program and zygote(table[pid][0])]

    def test_the_renderer_has_the_programs_process_model_and_the_log_no_secrets(self):
        faulthandler.dump_traceback_later(540, exit=True)
        self.addCleanup(faulthandler.cancel_dump_traceback_later)
        data = os.path.join(self.dir, "data")
        os.makedirs(os.path.join(data, "Documents"))
        with open(os.path.join(data, "Documents", "userinfo.plist"), "w") as f:
            f.write(STORED_LOGIN)
        env = {k: v for k, v in os.environ.items() if k not in ("QT_QPA_PLATFORM", "QT_SCALE_FACTOR")}
        # The engine's flags as the tests' environment gives them, without the process model: that
        # is the program's own to add.
        env["QTWEBENGINE_CHROMIUM_FLAGS"] = "--disable-gpu"
        env.update(DISPLAY=self.display, KAVUNO_SCALE="1", KAVUNO_SERVICE_BASE=self.base,
                   KAVUNO_DATA_DIR=data, SDL_AUDIODRIVER="dummy")
        log_path = os.path.join(self.dir, "program.log")
        with open(log_path, "w") as log:
            program = self.start([PROGRAM], env=env, stdout=log, stderr=subprocess.STDOUT)

        def said():
            with open(log_path, errors="replace") as f:
                return f.read()

        window = []

        def found():
            window[:] = self.xdotool("search", "--name", "^kavuno$").split()[-1:]
            return bool(window)

        self.assertTrue(wait_until(found, 120), "no window:\n" + said()[-2000:])
        self.assertTrue(wait_until(lambda: any(q.get("acid") == 1009 for q in self.requests()), 60),
                        "no hall:\n" + said()[-2000:])
        time.sleep(2)

        # The banner's page; a tap a loaded machine lost is made again.
        def opened():
            if program.poll() is not None:
                return True
            self.xdotool("mousemove", "--window", window[0], str(BANNER[0]), str(BANNER[1]), "click", "1")
            return wait_until(lambda: self.renderers(program.pid), 15)

        self.assertTrue(wait_until(opened, 120), "no renderer:\n" + said()[-3000:])
        self.assertIsNone(program.poll(), "the program exited:\n" + said()[-3000:])
        renderers = self.renderers(program.pid)
        self.assertTrue(renderers)
        for pid in renderers:
            flags = (environment_of(pid) or {}).get("QTWEBENGINE_CHROMIUM_FLAGS", "").split()
            self.assertIn("--process-per-site", flags, "renderer %d" % pid)

        # The log: the login reply and the record are there, with their secrets masked.
        self.assertTrue(wait_until(lambda: "automatic login reply" in said(), 30), said()[-3000:])
        text = said()
        self.assertRegex(text, r'"sessionId": "\*\*\*"')
        sessions = {q["headers"].get("sessionid", "") for q in self.requests()}
        sessions = {s for s in sessions if len(s) > 3 and s != "default"}
        self.assertTrue(sessions, "the program sent no session id")
        for secret in sessions | {PASSWORD, STORED_SESSION}:
            self.assertNotIn(secret, text)
        for key in ("sessionId", "password"):
            for m in re.finditer(r'%s"?\s*[:=]\s*"?([^"&;,\s]*)' % key, text):
                self.assertIn(m.group(1), ("***", ""), m.group(0))


if __name__ == "__main__":
    unittest.main()
