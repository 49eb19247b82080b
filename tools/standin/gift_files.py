"""Draws the gift files the stand-in service serves under static/hix/images/: gift icons (64 and
32 pixels), animated GIF effects, SWF effects of the luxury gifts, package, treasure, stuff,
mount and badge pictures. Every file is drawn here from simple shapes, the same bytes on every
run:

    python3 tools/standin/gift_files.py [static folder]

Gift 1999 of the catalogue gets no files on purpose: its addresses answer 404.
"""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

PALETTE = [(255, 89, 85), (255, 160, 60), (250, 200, 60), (120, 200, 90), (60, 170, 220),
           (150, 110, 240), (240, 110, 190), (90, 200, 200)]

# Every catalogue gift with files (1999 has none), the store items and package pictures.
GIFTS = [1921, 1110, 1008, 1106, 1113, 1114, 1312, 1615, 1617, 1610, 1611, 1612, 1613, 1201,
         1202, 1401, 1402, 1502, 1520, 1521, 1500, 1506, 1524, 1801, 1888]
LUXURY = [1500, 1506, 1524]
STORE_PICTURES = [3001, 4001, 5001, 701, 8001, 9002]
PACKAGE_PICTURES = ["gradlevel1", "gradLevel2", "gradLevel3", "gradLevel4", "gradLevel5",
                    "giftPackage1"]
MOUNTS = [1, 2, 3, 4, 35]
BADGES = [120]
# The badges the profiles show, in every size folder of the header and the pop-up.
PROFILE_BADGES = [7, 12, 25, 41, 52, 63, 74, 85, 96, 121, 122, 123, 130]
BADGE_FOLDERS = ["png", "png_5s", "png_big", "png_5s_big"]


# ---- drawing ---------------------------------------------------------------------------------

def _inside_shape(kind, x, y):
    """Whether the point (x, y in -1..1) lies in the shape."""
    if kind == 0:  # heart
        x, y = x * 1.2, -y * 1.2 + 0.25
        return (x * x + y * y - 1) ** 3 - x * x * y ** 3 <= 0
    if kind == 1:  # star
        angle = math.atan2(y, x)
        radius = math.hypot(x, y)
        edge = 0.55 + 0.4 * abs(math.cos(2.5 * angle))
        return radius <= edge
    if kind == 2:  # diamond
        return abs(x) + abs(y) <= 0.9
    if kind == 3:  # box with a ribbon
        return abs(x) <= 0.8 and abs(y) <= 0.7
    return x * x + y * y <= 0.81  # disc


def draw_icon(seed, size, phase=0.0):
    """RGBA rows of one picture: a shaded shape chosen and coloured by seed."""
    colour = PALETTE[seed % len(PALETTE)]
    kind = (seed // len(PALETTE)) % 5
    rows = []
    for j in range(size):
        row = bytearray()
        for i in range(size):
            x = (i + 0.5) / size * 2 - 1
            y = (j + 0.5) / size * 2 - 1
            scale = 1.0 + 0.12 * math.sin(phase)
            if _inside_shape(kind, x * scale, y * scale):
                shade = 1.0 - 0.35 * (y + 1) / 2
                glint = 0.25 if (x + 0.35) ** 2 + (y + 0.4) ** 2 < 0.04 else 0.0
                r, g, b = (min(255, int(c * shade + 255 * glint)) for c in colour)
                if kind == 3 and (abs(x) < 0.1 or abs(y) < 0.1):
                    r, g, b = 255, 240, 200
                row += bytes((r, g, b, 255))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    return rows


def png(rows, size):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\x00" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# ---- GIF (89a, animated, LZW) --------------------------------------------------------------

def _lzw(indices, min_code):
    clear, end = 1 << min_code, (1 << min_code) + 1
    table = {bytes([i]): i for i in range(clear)}
    size, nxt = min_code + 1, end + 1
    out, bits, nbits = bytearray(), 0, 0

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    emit(clear)
    word = b""
    for idx in indices:
        candidate = word + bytes([idx])
        if candidate in table:
            word = candidate
            continue
        emit(table[word])
        if nxt < 4096:
            table[candidate] = nxt
            nxt += 1
            if nxt > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {bytes([i]): i for i in range(clear)}
            size, nxt = min_code + 1, end + 1
        word = bytes([idx])
    if word:
        emit(table[word])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def gif(seed, size=64, frames=6):
    # Palette: index 0 transparent, then shades drawn from the frames themselves.
    images = [draw_icon(seed, size, phase=2 * math.pi * f / frames) for f in range(frames)]
    colours = [(0, 0, 0)]
    lookup = {}
    frame_indices = []
    for rows in images:
        indices = bytearray()
        for r in rows:
            for k in range(0, len(r), 4):
                if r[k + 3] == 0:
                    indices.append(0)
                    continue
                c = (r[k] & 0xF8, r[k + 1] & 0xF8, r[k + 2] & 0xF8)
                if c not in lookup:
                    if len(colours) < 256:
                        lookup[c] = len(colours)
                        colours.append(c)
                    else:
                        lookup[c] = min(range(1, 256), key=lambda n: sum(
                            (a - b) ** 2 for a, b in zip(colours[n], c)))
                indices.append(lookup[c])
        frame_indices.append(bytes(indices))
    while len(colours) < 256:
        colours.append((0, 0, 0))
    out = bytearray(b"GIF89a" + struct.pack("<HHBBB", size, size, 0xF7, 0, 0))
    for c in colours:
        out += bytes(c)
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for indices in frame_indices:
        out += b"\x21\xF9\x04\x09" + struct.pack("<H", 10) + b"\x00\x00"  # 0.1 s, transparent 0
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, size, size, 0)
        out += b"\x08"
        data = _lzw(indices, 8)
        for k in range(0, len(data), 255):
            block = data[k:k + 255]
            out += bytes([len(block)]) + block
        out += b"\x00"
    out += b"\x3B"
    return bytes(out)


# ---- SWF (version 4, uncompressed) -----------------------------------------------------------

class _Bits:
    def __init__(self):
        self.out, self.acc, self.n = bytearray(), 0, 0

    def put(self, value, count):
        for k in range(count - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> k) & 1)
            self.n += 1
            if self.n == 8:
                self.out.append(self.acc)
                self.acc, self.n = 0, 0

    def signed(self, value, count):
        self.put(value & ((1 << count) - 1), count)

    def flush(self):
        if self.n:
            self.out.append(self.acc << (8 - self.n))
            self.acc, self.n = 0, 0
        return bytes(self.out)


def _nbits(*values):
    n = 1
    for v in values:
        while not (-(1 << (n - 1)) <= v < (1 << (n - 1))):
            n += 1
    return n


def _rect(xmin, xmax, ymin, ymax):
    b = _Bits()
    n = _nbits(xmin, xmax, ymin, ymax)
    b.put(n, 5)
    for v in (xmin, xmax, ymin, ymax):
        b.signed(v, n)
    return b.flush()


def _matrix(tx, ty):
    b = _Bits()
    b.put(0, 1)  # no scale
    b.put(0, 1)  # no rotate
    n = _nbits(tx, ty)
    b.put(n, 5)
    b.signed(tx, n)
    b.signed(ty, n)
    return b.flush()


def _tag(code, body):
    if len(body) < 63:
        return struct.pack("<H", (code << 6) | len(body)) + body
    return struct.pack("<HI", (code << 6) | 0x3F, len(body)) + body


def _shape(char_id, colour, half):
    """DefineShape: a square of side 2*half twips around the origin, filled with colour."""
    body = struct.pack("<H", char_id) + _rect(-half, half, -half, half)
    body += b"\x01\x00" + bytes(colour)  # one solid fill
    body += b"\x00"  # no line styles
    b = _Bits()
    b.put(1, 4)  # fill bits
    b.put(0, 4)  # line bits
    # Style change: move to (-half, -half), fill style 1.
    b.put(0, 1)
    b.put(0b00011, 5)  # new styles 0, line 0, fill1 0, fill0 1, move 1
    n = _nbits(-half)
    b.put(n, 5)
    b.signed(-half, n)
    b.signed(-half, n)
    b.put(1, 1)  # fill style 0 index
    for dx, dy in ((2 * half, 0), (0, 2 * half), (-2 * half, 0), (0, -2 * half)):
        b.put(1, 1)  # edge
        b.put(1, 1)  # straight
        n = max(_nbits(dx, dy), 2)
        b.put(n - 2, 4)
        if dx and dy:
            b.put(1, 1)
            b.signed(dx, n)
            b.signed(dy, n)
        else:
            b.put(0, 1)
            b.put(1 if dy else 0, 1)  # vertical line
            b.signed(dy if dy else dx, n)
    b.put(0, 6)  # end of shape
    return _tag(2, body + b.flush())


def swf(seed, frames=12):
    width, height = 320 * 20, 240 * 20
    colour = PALETTE[seed % len(PALETTE)]
    body = _tag(9, bytes((20, 20, 40)))  # background
    body += _shape(1, colour, 40 * 20)
    body += _shape(2, PALETTE[(seed + 3) % len(PALETTE)], 15 * 20)
    for f in range(frames):
        t = f / frames
        x = int((60 + 200 * t) * 20)
        y = int((120 + 60 * math.sin(2 * math.pi * t)) * 20)
        flags = 0x02 | 0x04 | (0x01 if f else 0)  # character (first frame), matrix, move
        place = bytes((flags,)) + struct.pack("<H", 1)
        if f == 0:
            place += struct.pack("<H", 1)
        else:
            place = bytes((0x04 | 0x01,)) + struct.pack("<H", 1)
        place += _matrix(x, y)
        body += _tag(26, place)
        place2 = bytes((0x04 | (0x01 if f else 0x02),)) + struct.pack("<H", 2)
        if f == 0:
            place2 += struct.pack("<H", 2)
        place2 += _matrix(width - x, height - y)
        body += _tag(26, place2)
        body += _tag(1, b"")
    body += _tag(0, b"")
    header = _rect(0, width, 0, height) + struct.pack("<HH", 12 << 8, frames)
    total = 8 + len(header) + len(body)
    return b"FWS" + bytes((4,)) + struct.pack("<I", total) + header + body


# ---- files -----------------------------------------------------------------------------------

def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main(static_dir):
    gifts = os.path.join(static_dir, "hix", "images", "gift_show_mobile")
    for sn in GIFTS:
        write(os.path.join(gifts, "png", "%d.png" % sn), png(draw_icon(sn, 64), 64))
        write(os.path.join(gifts, "png", "32x32", "%d.png" % sn), png(draw_icon(sn, 32), 32))
        if sn in LUXURY:
            write(os.path.join(gifts, "swf", "android", "%d.swf" % sn), swf(sn))
        else:
            write(os.path.join(gifts, "gif", "%d.gif" % sn), gif(sn))
    for sn in STORE_PICTURES:
        write(os.path.join(gifts, "png", "%d.png" % sn), png(draw_icon(sn + 3, 64), 64))
    for k, name in enumerate(PACKAGE_PICTURES):
        write(os.path.join(gifts, "png", name + ".png"), png(draw_icon(24 + k, 64), 64))
    for sn in MOUNTS:
        write(os.path.join(static_dir, "hix", "images", "car_show_mobile", "png", "%d.png" % sn),
              png(draw_icon(sn * 5 + 1, 120), 120))
    for sn in BADGES:
        write(os.path.join(static_dir, "hix", "images", "badge_show_mobile", "png", "%d.png" % sn),
              png(draw_icon(sn, 48), 48))
    for sn in PROFILE_BADGES:
        for folder in BADGE_FOLDERS:
            size = 96 if folder.endswith("big") else 48
            write(os.path.join(static_dir, "hix", "images", "badge_show_mobile", folder,
                               "%d.png" % sn), png(draw_icon(sn, size), size))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "static"))
