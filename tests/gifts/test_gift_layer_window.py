"""The gift effect layer over the video, seen in a real window (Xvfb, the window at x1.25): the
built program enters one room after another from the hall, a gift comes to each room as its first
effect (some at once on entry, some once the room has settled), and the video area is recorded at
100 frames a second from before the gift until after its effect. No recorded frame holds a flat
white block (the web engine's surface before its page is drawn: the whole area, or 100 x 30
points at the layer's top-left), and the effect itself is seen in every room."""
import os
import shutil
import socket
import sys
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "standin"))
import program_window as pw  # noqa: E402
import room_seeds  # noqa: E402

# This installation has seen the room's one-time guide.
SEEN_GUIDE = """<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>isShowNewGuideDailyNew</key><string>1.0</string></dict></plist>
"""

SCALE = 1.25
# Hall cards (points at scale 1) of rooms entered one after another, each for the first time:
# the first two columns of the first rows of "全部" (the floating task button lies over the
# third row's left card).
CARDS = [(96, 280), (280, 280), (96, 424), (280, 424), (280, 576)]
# The video area recorded, in points: the effect area.
AREA = (0, 20, 375, 280)
FPS = 100
FRAMES = 300
# A flat white block: this many rows in a row, each with a run of near-white pixels this long
# (or across the room for the taller count: the room's title bar, white and 30 pixels high, shows
# for a moment as the room comes in).
WHITE_LEVEL = 245
WHITE_RUN = 32
WHITE_ROWS = 8
WHITE_ACROSS_ROWS = 48


def px(points):
    return int(round(points * SCALE))


def white_blocks(frame, width, height, left=0):
    """(top row, rows) of the tallest flat white block of a grey frame right of column left, or
    None. A block is a run of rows each with a stretch of near-white pixels: a short stretch (the
    engine's surface at its default size), or one across the room for more rows than the room's
    own white title bar has while the room comes in (the whole surface white)."""
    table = bytes(1 if level >= WHITE_LEVEL else 0 for level in range(256))
    marked = frame.translate(table)
    short = b"\x01" * WHITE_RUN
    across = b"\x01" * (9 * (width - left) // 10)
    best = None
    for kind, rows_needed in (("short", WHITE_ROWS), ("across", WHITE_ACROSS_ROWS)):
        run = top = 0
        for y in range(height):
            start, end = y * width + left, (y + 1) * width
            wide = marked.find(across, start, end) >= 0
            hit = wide if kind == "across" else (not wide and marked.find(short, start, end) >= 0)
            if hit:
                top = y if run == 0 else top
                run += 1
                if run >= rows_needed and (best is None or run > best[1]):
                    best = (top, run)
            else:
                run = 0
    return best


def room_left(frame, width, rows):
    """Where the room begins in a frame (0 once it is in, width before it comes): the room slides
    in from the right over the hall, and its input bar at the bottom is dark where the hall's
    card captions are white. The room begins at the first of 40 dark columns in a row there."""
    dark = 0
    for x in range(width):
        column = frame[(rows - px(36)) * width + x:(rows - px(12)) * width + x:3 * width]
        dark = dark + 1 if sum(column) < 180 * len(column) else 0
        if dark == 40:
            return x - 39
    return width


def changed(a, b):
    """How many sampled pixels differ clearly between two grey frames."""
    return sum(1 for x, y in zip(a[::5], b[::5]) if abs(x - y) > 40)


@unittest.skipUnless(shutil.which("ffmpeg"), "needs ffmpeg")
class GiftLayerInAWindow(pw.ProgramInAWindow):
    SCREEN = "1920x1080"

    def setUp(self):
        # A live host that takes connections and never answers: the rooms' video stays black
        # and loading, with no network-error alert over it.
        self.mute = socket.socket()
        self.mute.bind(("127.0.0.1", 0))
        self.mute.listen(16)
        self.held = []
        self.addCleanup(self.release)
        threading.Thread(target=self.hold, daemon=True).start()
        self.STANDIN_ENV = {"KAVUNO_LIVE_STREAM": "rtmp://127.0.0.1:%d/live" % self.mute.getsockname()[1]}
        super().setUp()
        # Only the gifts of the test move over the video.
        self.post("room-lively", {"on": False})

    def hold(self):
        while True:
            try:
                self.held.append(self.mute.accept()[0])
            except OSError:
                return

    def release(self):
        self.mute.close()
        for held in self.held:
            held.close()

    def tearDown(self):
        if getattr(self, "keep_log", None):
            shutil.copy(*self.keep_log)

    def gift(self, room):
        """A rose for the host from another viewer, as the room's message server sends it;
        answers how many in the room got it."""
        seed = room_seeds.gift(30001, "路人甲", 20001, "主播甜甜", 1110, 1, "玫瑰", room_id=room)
        return self.post("room-seeds", {"roomId": room, "seeds": [seed]}).get("sent", 0)

    def in_room(self, room):
        """How many are in room's message channel (the program, until it has left)."""
        return self.post("room-seeds", {"roomId": room, "seeds": [room_seeds.nothing()]}).get("sent", 0)

    def test_first_effects_of_fresh_rooms_show_no_white_over_the_video(self):
        data = self.data_folder({"UserDefaults.plist": SEEN_GUIDE})
        env = {k: v for k, v in os.environ.items() if k not in ("QT_QPA_PLATFORM",)}
        program = self.start_program(data, dict(env, KAVUNO_SCALE=str(SCALE)))
        log_path = self.log_path

        def said():
            return self.said(3000)

        geometry = self.geometry
        window = self.wait_for_window(min_height=px(600))
        self.assertTrue(window, "no window:\n" + said())
        # The hall's cards once its first page has come, and the gift catalogue with them.
        time.sleep(8)
        shape = geometry(window)
        origin = (shape["X"], shape["Y"])

        def tap(point):
            self.tap(window, px(point[0]), px(point[1]))

        height = shape["HEIGHT"]
        # KAVUNO_KEEP_RECORDINGS=folder keeps the recordings and the program's log there.
        keep = os.environ.get("KAVUNO_KEEP_RECORDINGS")
        if keep:
            self.keep_log = (log_path, keep)
        findings = []
        # Recorded: the window's width, from the effect area's top to the window's bottom, whose
        # input bar tells the room (dark) from the hall (white card captions).
        width, rows = px(375), height - px(AREA[1])
        area_rows = px(AREA[3])
        for i, card in enumerate(CARDS):
            # Half of the gifts come at once on entry (the layer may still be getting ready),
            # half once the room has settled.
            settle = 2.5 if i % 2 else 0
            frames = int(FPS * (5 + settle))
            path = os.path.join(keep or self.dir, "entry-%d.gray" % i)
            if os.path.exists(path):
                os.remove(path)
            recorder = self.start(
                ["ffmpeg", "-loglevel", "error", "-y", "-f", "x11grab", "-framerate", str(FPS),
                 "-video_size", "%dx%d" % (width, rows),
                 "-i", "%s+%d,%d" % (self.display, origin[0], origin[1] + px(AREA[1])),
                 "-frames:v", str(frames), "-fps_mode", "passthrough", "-f", "rawvideo",
                 "-pix_fmt", "gray", path])
            self.assertTrue(pw.wait_until(lambda: os.path.exists(path) and
                                       os.path.getsize(path) >= 3 * width * rows, 30),
                            "the recording did not start")
            started = time.monotonic()
            before = len(self.entries())
            tap(card)
            self.assertTrue(pw.wait_until(lambda: len(self.entries()) > before, 20),
                            "room %d not entered:\n%s" % (i, said()))
            room = self.entries()[-1]
            time.sleep(settle)
            self.assertTrue(pw.wait_until(lambda: self.gift(room) > 0, 20, 0.2),
                            "room %s never got its gift" % room)
            recorder.wait(120)
            seconds = time.monotonic() - started
            self.assertIsNone(program.poll(), "the program exited:\n" + said())

            with open(path, "rb") as f:
                video = f.read()
            shots = [video[k * width * rows:(k + 1) * width * rows]
                     for k in range(len(video) // (width * rows))]
            # The room's part of each frame (it slides in from the right).
            lefts = [room_left(shot, width, rows) for shot in shots]
            room_shots = [k for k, left in enumerate(lefts) if left == 0]
            self.assertTrue(room_shots, "the room was never recorded")
            # The effect (2 s) is over by the last frame: frames that differ from it show it.
            last = shots[-1][:area_rows * width]
            white = [(k, block) for k, left in enumerate(lefts) if left < width
                     if (block := white_blocks(shots[k][:area_rows * width], width, area_rows, left))]
            seen = sum(1 for k in room_shots if changed(shots[k][:area_rows * width], last) > 40)
            findings.append("room %s: %d frames in %.1f s (%d of the room), %d with the effect, "
                            "white in %s" % (room, len(shots), seconds, len(room_shots), seen,
                                             white[:5] or "none"))
            print(findings[-1], flush=True)
            self.assertGreaterEqual(len(shots) / seconds, 60, "recorded too slowly: " + findings[-1])
            self.assertGreater(seen, FPS, "the effect was not seen: " + findings[-1])
            self.assertEqual(white, [], "white over the video: " + findings[-1])
            if not keep:
                os.remove(path)
            # Back to the hall (a key a loaded display lost is sent again).
            for _ in range(3):
                self.xdotool("key", "Escape")
                if pw.wait_until(lambda: self.in_room(room) == 0, 10, 0.5):
                    break
            self.assertEqual(self.in_room(room), 0, "room %s not left" % room)
            time.sleep(1)

if __name__ == "__main__":
    unittest.main()
