"""The image host's pictures the stand-in draws itself, so that it serves every picture its replies
name without any build: badges (/static/hix/images/badge_show_mobile/<folder>/<id>.png), mounts
(car_show_mobile/png/<sn>.png), the activity centre's icons (activity/<n>.png) and the family
pictures and family shop goods (/static/family/<id>.png). Each is drawn from simple shapes with
transparent corners, the same bytes on every run, and kept once drawn.
"""

import math
import struct
import threading
import zlib

_lock = threading.Lock()
_drawn = {}

COLOURS = [(255, 89, 85), (255, 160, 60), (236, 180, 40), (110, 190, 80), (60, 160, 220),
           (150, 110, 240), (240, 110, 190), (70, 190, 190), (200, 120, 70), (120, 130, 150)]

# How many badges, mounts and activity icons the image host has (numbered from 1).
BADGES, MOUNTS, ACTIVITIES = 200, 60, 20

# Folder of a badge picture -> its size in pixels.
BADGE_FOLDERS = {"png": 48, "png_5s": 40, "png_big": 70, "png_5s_big": 60}


def _png(width, height, pixel, samples=2):
    """A picture made from pixel(x, y) -> (r, g, b, a) at sub-pixel points (0..1 coordinates),
    averaged over samples by samples points of each pixel."""
    rows = []
    n = samples * samples
    for j in range(height):
        row = bytearray()
        for i in range(width):
            r = g = b = a = 0.0
            for sj in range(samples):
                for si in range(samples):
                    pr, pg, pb, pa = pixel((i + (si + 0.5) / samples) / width,
                                           (j + (sj + 0.5) / samples) / height)
                    r += pr * pa
                    g += pg * pa
                    b += pb * pa
                    a += pa
            if a > 0:
                row += bytes((int(r / a), int(g / a), int(b / a), int(255 * a / n)))
            else:
                row += b"\0\0\0\0"
        rows.append(bytes(row))
    return _encode(width, height, rows)


def _encode(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\x00" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def _star(x, y, cx, cy, radius):
    angle = math.atan2(y - cy, x - cx)
    edge = radius * (0.55 + 0.45 * abs(math.cos(2.5 * (angle + math.pi / 2))))
    return math.hypot(x - cx, y - cy) <= edge


def _shade(colour, k):
    return tuple(max(0, min(255, int(c * k))) for c in colour)


def badge(badge_id, size):
    """A round medal in the badge's colour with a white ring and a star; its number picks the
    colour and the number of ribbon stripes."""
    colour = COLOURS[badge_id % len(COLOURS)]
    stripes = badge_id // len(COLOURS) % 3 + 1

    def pixel(x, y):
        d = math.hypot(x - 0.5, y - 0.5)
        if d > 0.48:
            return (0, 0, 0, 0)
        if d > 0.42:
            return (255, 255, 255, 1)
        if _star(x, y, 0.5, 0.5, 0.3):
            return (255, 240, 190, 1)
        if abs(y - 0.5) < 0.42 and int((x - 0.08) * 12) % 4 < stripes and y > 0.78:
            return _shade(colour, 0.7) + (1,)
        return _shade(colour, 1.1 - 0.4 * y) + (1,)

    return _png(size, size, pixel)


def mount(sn):
    """A car from the side, 96 by 48: body, cabin with a window and two wheels."""
    colour = COLOURS[sn % len(COLOURS)]
    tall = sn % 3 == 0  # every third mount is a coach with a higher cabin

    def pixel(x, y):
        for wx in (0.25, 0.75):
            d = math.hypot((x - wx) * 2, y - 0.8)
            if d < 0.18:
                return (60, 60, 66, 1) if d > 0.08 else (200, 200, 210, 1)
        top = 0.2 if tall else 0.3
        if 0.28 < x < 0.7 and top < y < 0.5:
            if 0.33 < x < 0.65 and top + 0.06 < y < 0.46:
                return (190, 225, 250, 1)
            return _shade(colour, 0.85) + (1,)
        if 0.06 < x < 0.94 and 0.48 < y < 0.8:
            return _shade(colour, 1.1 - 0.3 * y) + (1,)
        return (0, 0, 0, 0)

    return _png(96, 48, pixel)


def activity(n):
    """The activity centre's icon, 88 by 88: a rounded tile with a white sign of its own."""
    top = COLOURS[(n * 3) % len(COLOURS)]

    def pixel(x, y):
        cx, cy = min(max(x, 0.14), 0.86), min(max(y, 0.14), 0.86)
        if math.hypot(x - cx, y - cy) > 0.12:
            return (0, 0, 0, 0)
        kind = n % 3
        if kind == 1 and _star(x, y, 0.5, 0.5, 0.3):          # a star
            return (255, 255, 255, 1)
        if kind == 2 and (math.hypot(x - 0.5, y - 0.42) < 0.2 or (0.46 < x < 0.54 and y < 0.8)):
            return (255, 255, 255, 1)                          # a tree
        if kind == 0 and 0.28 < x < 0.72 and 0.3 < y < 0.72 and not (0.46 < x < 0.54):
            return (255, 255, 255, 1)                          # a gift box
        return _shade(top, 1.15 - 0.45 * y) + (1,)

    return _png(88, 88, pixel)


def family(number):
    """A family's or a family good's picture, 160 by 160: a shield on a rounded tile."""
    colour = COLOURS[number % len(COLOURS)]

    def pixel(x, y):
        cx, cy = min(max(x, 0.1), 0.9), min(max(y, 0.1), 0.9)
        if math.hypot(x - cx, y - cy) > 0.1:
            return (0, 0, 0, 0)
        half = 0.28 if y < 0.55 else 0.28 * max(0.0, (0.85 - y) / 0.3)
        if 0.2 < y < 0.85 and abs(x - 0.5) < half:
            if _star(x, y, 0.5, 0.45, 0.14):
                return _shade(colour, 0.9) + (1,)
            return (255, 255, 255, 1)
        return _shade(colour, 1.15 - 0.4 * y) + (1,)

    return _png(160, 160, pixel, samples=2)


def image_host_picture(rel):
    """A picture under /static/hix/images/ by its path below that folder, or None."""
    parts = rel.split("/")
    if not parts[-1].endswith(".png") or not parts[-1][:-4].isdigit() or len(parts[-1]) > 10:
        return None
    number = int(parts[-1][:-4])
    folder = "/".join(parts[:-1])
    if folder.startswith("badge_show_mobile/") and parts[1] in BADGE_FOLDERS and len(parts) == 3:
        key, make, last = rel, lambda: badge(number, BADGE_FOLDERS[parts[1]]), BADGES
    elif folder == "car_show_mobile/png":
        key, make, last = rel, lambda: mount(number), MOUNTS
    elif folder == "activity":
        key, make, last = rel, lambda: activity(number), ACTIVITIES
    else:
        return None
    if not 1 <= number <= last:  # the service's catalogue ends there
        return None
    return _kept(key, make)


def family_picture(number):
    return _kept("family/%d" % number, lambda: family(number))


def _kept(key, make):
    with _lock:
        if key not in _drawn:
            _drawn[key] = make()
        return _drawn[key]
