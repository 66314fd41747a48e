#!/usr/bin/env python3
"""Lays PNG screenshots side by side, shrunk to a common height, into one PNG.

    scripts/contact-sheet.py OUT.png HEIGHT COLUMNS IN.png [IN.png ...]

Only the standard library: 8-bit RGB or RGBA, non-interlaced PNGs (what
`spinblade --screenshot` writes). Each frame is scaled by nearest-neighbour
averaging of a box of source pixels, then placed in rows of COLUMNS frames.
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path + ': not a PNG'
    pos, idat = 8, b''
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            w, h, depth, color, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and color in (2, 6) and interlace == 0, path + ': unsupported PNG'
            bpp = 3 if color == 2 else 4
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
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
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, bpp, rows


def shrink(img, height):
    w, h, bpp, rows = img
    scale = h / height
    width = max(1, round(w / scale))
    out = []
    for y in range(height):
        src = rows[min(h - 1, int((y + 0.5) * scale))]
        line = bytearray()
        for x in range(width):
            i = min(w - 1, int((x + 0.5) * scale)) * bpp
            line += src[i:i + 3]
        out.append(line)
    return width, out


def write_png(path, w, h, rows):
    # Each row stored as its difference from the row above (PNG filter 2): screenshots compress far better so.
    out, prev = [], bytes(len(rows[0])) if rows else b''
    for r in rows:
        r = bytes(r)
        out.append(b'\x02' + bytes((a - b) & 255 for a, b in zip(r, prev)))
        prev = r
    raw = b''.join(out)
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    out, height, columns, paths = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
    frames = [shrink(read_png(p), height) for p in paths]
    gap = 4
    cell = max(w for w, _ in frames)
    count_rows = (len(frames) + columns - 1) // columns
    width = columns * cell + (columns + 1) * gap
    total = count_rows * height + (count_rows + 1) * gap
    canvas = [bytearray(b'\x20\x20\x28' * width) for _ in range(total)]
    for n, (w, rows) in enumerate(frames):
        ox = gap + (n % columns) * (cell + gap) + (cell - w) // 2
        oy = gap + (n // columns) * (height + gap)
        for y, line in enumerate(rows):
            canvas[oy + y][ox * 3:(ox + w) * 3] = line
    write_png(out, width, total, canvas)


if __name__ == '__main__':
    main()
