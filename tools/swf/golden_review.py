#!/usr/bin/env python3
"""Side-by-side review of changed SWF goldens: old | new | changed pixels, over a grey backdrop,
scaled up. Standard library only.

usage: golden_review.py OLD.png NEW.png OUT.png [SCALE] [X Y W H]
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    pos, idat, w = 8, b'', 0
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            w, h, depth, ctype, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and ctype in (2, 6) and interlace == 0, (path, depth, ctype)
            bpp = 4 if ctype == 6 else 3
        elif kind == b'IDAT':
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + bpp]) + ((255,) if bpp == 3 else ())
                     for x in range(w)])
        prev = line
    return w, h, rows


def write_png(path, w, h, rows):
    raw = b''.join(b'\0' + bytes(v for px in row for v in px) for row in rows)
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack(
            '>I', zlib.crc32(kind + body) & 0xffffffff)
    open(path, 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack(
        '>IIBBBBB', w, h, 8, 2, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def over_grey(px):
    r, g, b, a = px
    return tuple((c * a + 160 * (255 - a)) // 255 for c in (r, g, b))


def main():
    old, new, out = sys.argv[1:4]
    scale = int(sys.argv[4]) if len(sys.argv) > 4 else 2
    w, h, a = read_png(old)
    _, _, b = read_png(new)
    x0, y0, cw, ch = (int(v) for v in sys.argv[5:9]) if len(sys.argv) > 8 else (0, 0, w, h)
    rows = []
    for y in range(y0, y0 + ch):
        row = []
        for x in range(x0, x0 + cw):
            row.append(over_grey(a[y][x]))
        row.append((255, 255, 255))
        for x in range(x0, x0 + cw):
            row.append(over_grey(b[y][x]))
        row.append((255, 255, 255))
        for x in range(x0, x0 + cw):
            row.append((255, 0, 0) if a[y][x] != b[y][x] else (0, 0, 0))
        big = [px for px in row for _ in range(scale)]
        rows.extend([big] * scale)
    write_png(out, len(rows[0]), len(rows), rows)


if __name__ == '__main__':
    main()
