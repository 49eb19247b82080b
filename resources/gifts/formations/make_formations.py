#!/usr/bin/env python3
"""Writes the seven formation tables of mass gifts (v, xin, xiaolian, x, v520, v1314, v3344).

Run from this folder (python3 make_formations.py) and check the .plist files in; the build only
copies them. Each table is an array of 31 elements: the figure's box {"width", "height"}, then 30
frames of icon positions {"x", "y"} (integers, box units, y upwards). The icons fly in from a
scatter around the box and settle on the figure in frame 30, which the view then holds.
"""
import math
import plistlib
import random

FRAMES = 30
SPACING = 34  # box units between neighbouring icons (the icon is 32 units wide)


def along(points, closed=False):
    """Icons spread evenly along a polyline."""
    segs = list(zip(points, points[1:] + (points[:1] if closed else [])))
    total = sum(math.dist(a, b) for a, b in segs)
    n = max(2, round(total / SPACING))
    step = total / (n if closed else n - 1)
    out, walked, i = [], 0.0, 0
    for k in range(n):
        want = k * step
        while i < len(segs) - 1 and walked + math.dist(*segs[i]) < want - 1e-9:
            walked += math.dist(*segs[i])
            i += 1
        a, b = segs[i]
        d = math.dist(a, b) or 1.0
        t = min(1.0, (want - walked) / d)
        out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
    return out


def curve(fn, t0, t1, samples=400):
    return [fn(t0 + (t1 - t0) * i / samples) for i in range(samples + 1)]


# Digits as strokes in a 130 x 240 cell, y upwards; cells 70 apart so that digits stay apart.
DIGITS = {
    "0": [[(0, 0), (130, 0), (130, 240), (0, 240), (0, 0)]],
    "1": [[(25, 200), (65, 240), (65, 0)]],
    "2": [[(0, 240), (130, 240), (130, 120), (0, 120), (0, 0), (130, 0)]],
    "3": [[(0, 240), (130, 240), (130, 0), (0, 0)], [(30, 120), (130, 120)]],
    "4": [[(0, 240), (0, 100), (130, 100)], [(100, 240), (100, 0)]],
    "5": [[(130, 240), (0, 240), (0, 120), (130, 120), (130, 0), (0, 0)]],
}
CELL = 200


def number(text):
    pts = []
    for i, ch in enumerate(text):
        ox = i * CELL
        for stroke in DIGITS[ch]:
            for p in along([(x + ox, y) for x, y in stroke]):
                if all(math.dist(p, q) > SPACING * 0.6 for q in pts):
                    pts.append(p)
    return pts


def heart():
    def f(t):
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        return (x * 12, y * 12)
    return along(curve(f, 0, 2 * math.pi), closed=True)


def smiley():
    face = along(curve(lambda t: (200 * math.cos(t), 200 * math.sin(t)), 0, 2 * math.pi),
                 closed=True)
    eyes = [(-70, 60), (70, 60), (-70, 100), (70, 100)]
    mouth = along(curve(lambda t: (110 * math.cos(t), 110 * math.sin(t) - 20),
                        math.radians(200), math.radians(340)))
    return face + eyes + mouth


FIGURES = {
    "v": lambda: along([(0, 340), (180, 0), (360, 340)]),
    "xin": heart,
    "xiaolian": smiley,
    "x": lambda: along([(0, 0), (360, 360)]) + [p for p in along([(0, 360), (360, 0)])
                                                if math.dist(p, (180, 180)) > SPACING * 0.6],
    "v520": lambda: number("520"),
    "v1314": lambda: number("1314"),
    "v3344": lambda: number("3344"),
}


def table(name):
    pts = FIGURES[name]()
    minx = min(p[0] for p in pts)
    miny = min(p[1] for p in pts)
    pts = [(x - minx + 16, y - miny + 16) for x, y in pts]  # a margin of half an icon
    w = round(max(p[0] for p in pts) + 16)
    h = round(max(p[1] for p in pts) + 16)
    rnd = random.Random(name)
    starts = []
    for _ in pts:
        a = rnd.uniform(0, 2 * math.pi)
        r = rnd.uniform(300, 420)
        starts.append((w / 2 + r * math.cos(a), h / 2 + r * 0.6 * math.sin(a)))
    frames = []
    for k in range(1, FRAMES + 1):
        t = k / FRAMES
        e = 1 - (1 - t) ** 3  # fast at first, settling at the end
        frames.append([{"x": round(sx + (ex - sx) * e), "y": round(sy + (ey - sy) * e)}
                       for (sx, sy), (ex, ey) in zip(starts, pts)])
    return [{"width": w, "height": h}] + frames


if __name__ == "__main__":
    for name in FIGURES:
        t = table(name)
        with open(name + ".plist", "wb") as f:
            plistlib.dump(t, f, fmt=plistlib.FMT_XML, sort_keys=True)
        print(name, t[0], len(t[-1]), "icons")
