"""The built program as its own main() starts it, not as the tests' main does: in a real window
(Xvfb) against the stand-in, with a stored login that signs in by itself. A tap on the hall's
banner opens its web page; the renderer that shows it was started with the program's own process
model (the program's pages share renderers by site). And the program's log, which prints the
login reply, the login record and the pages' addresses, shows no session id and no password."""
import faulthandler
import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import program_window as pw  # noqa: E402

# The middle of the hall's banner, in the window's points at scale 1.
BANNER = (187, 150)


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


class ProgramAsStarted(pw.ProgramInAWindow):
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
        data = self.data_folder()
        env = {k: v for k, v in os.environ.items() if k not in ("QT_QPA_PLATFORM", "QT_SCALE_FACTOR")}
        # The engine's flags as the tests' environment gives them, without the process model: that
        # is the program's own to add.
        env["QTWEBENGINE_CHROMIUM_FLAGS"] = "--disable-gpu"
        program = self.start_program(data, dict(env, KAVUNO_SCALE="1"))
        said = self.said
        window = self.wait_for_window()
        self.assertTrue(window, "no window:\n" + said()[-2000:])
        self.assertTrue(pw.wait_until(lambda: self.requests(1009), 60),
                        "no hall:\n" + said()[-2000:])
        time.sleep(2)

        # The banner's page; a tap a loaded machine lost is made again.
        def opened():
            if program.poll() is not None:
                return True
            self.tap(window, *BANNER)
            return pw.wait_until(lambda: self.renderers(program.pid), 15)

        self.assertTrue(pw.wait_until(opened, 120), "no renderer:\n" + said()[-3000:])
        self.assertIsNone(program.poll(), "the program exited:\n" + said()[-3000:])
        renderers = self.renderers(program.pid)
        self.assertTrue(renderers)
        for pid in renderers:
            flags = (environment_of(pid) or {}).get("QTWEBENGINE_CHROMIUM_FLAGS", "").split()
            self.assertIn("--process-per-site", flags, "renderer %d" % pid)

        # The log: the login reply and the record are there, with their secrets masked.
        self.assertTrue(pw.wait_until(lambda: "automatic login reply" in said(), 30), said()[-3000:])
        text = said()
        self.assertRegex(text, r'"sessionId": "\*\*\*"')
        sessions = {q["headers"].get("sessionid", "") for q in self.requests()}
        sessions = {s for s in sessions if len(s) > 3 and s != "default"}
        self.assertTrue(sessions, "the program sent no session id")
        for secret in sessions | {pw.PASSWORD, pw.STORED_SESSION}:
            self.assertNotIn(secret, text)
        for key in ("sessionId", "password"):
            for m in re.finditer(r'%s"?\s*[:=]\s*"?([^"&;,\s]*)' % key, text):
                self.assertIn(m.group(1), ("***", ""), m.group(0))


if __name__ == "__main__":
    unittest.main()
