"""The built program run as root, as the README's run command runs it on a fresh machine: nothing
about the web engine's sandbox in its environment. In a real window (Xvfb), a tap on the hall's
banner opens its web page, whose link enters room 1234, whose chat panes are web pages too; the
program keeps running, and says once that its web pages run without the sandbox."""
import faulthandler
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import program_window as pw  # noqa: E402

# Where to tap, in the window's points at scale 1: the middle of the hall's banner, then the
# banner page's button that enters room 1234. On the hall that second point falls between two
# cards, so a tap there that comes before the page enters no room.
BANNER = (187, 150)
PAGE_ROOM_BUTTON = (188, 396)


@unittest.skipUnless(hasattr(os, "geteuid") and os.geteuid() == 0, "needs root")
class RunAsRoot(pw.ProgramInAWindow):
    def test_the_program_opens_web_pages_and_a_room_as_root_and_keeps_running(self):
        # Should anything here hang, where it hangs is printed before the run's time limit.
        faulthandler.dump_traceback_later(540, exit=True)
        self.addCleanup(faulthandler.cancel_dump_traceback_later)
        data = self.data_folder()
        env = {k: v for k, v in os.environ.items()
               if k not in ("QTWEBENGINE_DISABLE_SANDBOX", "QTWEBENGINE_CHROMIUM_FLAGS",
                            "QT_QPA_PLATFORM")}
        program = self.start_program(data, dict(env, KAVUNO_SCALE="1"))
        said = self.said
        started = time.monotonic()

        def phase(what):
            print("%6.1f s  %s" % (time.monotonic() - started, what), flush=True)

        window = self.wait_for_window()
        self.assertTrue(window, "no window:\n" + said()[-2000:])
        phase("window")
        # The hall shows its banner once its list has been answered.
        self.assertTrue(pw.wait_until(lambda: self.requests(1009), 60), "no hall:\n" + said()[-2000:])
        phase("hall")
        time.sleep(2)

        def tap(point):
            self.tap(window, *point)

        # The banner's web page, then its link into the room: the room's entry proves the page
        # ran. Taps a loaded machine lost are made again.
        def entered():
            if program.poll() is not None:
                return True
            tap(BANNER)
            time.sleep(2)
            tap(PAGE_ROOM_BUTTON)
            return pw.wait_until(lambda: bool(self.entries()), 5)

        self.assertTrue(pw.wait_until(entered, 120), "no room entered:\n" + said()[-3000:])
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
