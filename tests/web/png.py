"""Reads 8-bit PNGs (grey, RGB, RGBA, with or without alpha; not interlaced),
which is what the game's shots and Chromium's screenshots are, and compares
two of them pixel by pixel. Standard library only."""
import struct
import zlib


def read(data):
    """Returns (width, height, rows) where rows[y] is a bytes of RGB triples."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or interlace or colour not in (0, 2, 4, 6):
                raise ValueError(f"unsupported PNG (depth {depth}, colour type {colour}, interlace {interlace})")
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if channels == 3:
            rows.append(bytes(line))
        else:
            rgb = bytearray()
            for x in range(width):
                px = line[x * channels:(x + 1) * channels]
                rgb += bytes((px[0], px[0], px[0])) if channels <= 2 else bytes(px[:3])
            rows.append(bytes(rgb))
    return width, height, rows


def compare(a, b, threshold):
    """The share of pixels whose largest channel difference exceeds threshold,
    and the mean absolute difference over every channel."""
    wa, ha, ra = a
    wb, hb, rb = b
    if (wa, ha) != (wb, hb):
        raise ValueError(f"sizes differ: {wa}x{ha} and {wb}x{hb}")
    off, total = 0, 0
    for y in range(ha):
        la, lb = ra[y], rb[y]
        for x in range(0, wa * 3, 3):
            d = max(abs(la[x] - lb[x]), abs(la[x + 1] - lb[x + 1]), abs(la[x + 2] - lb[x + 2]))
            if d > threshold:
                off += 1
            total += abs(la[x] - lb[x]) + abs(la[x + 1] - lb[x + 1]) + abs(la[x + 2] - lb[x + 2])
    return off / (wa * ha), total / (wa * ha * 3)


def crop(a, x0, y0, x1, y1):
    """The part of a picture from (x0, y0) up to (x1, y1)."""
    return x1 - x0, y1 - y0, [row[x0 * 3:x1 * 3] for row in a[2][y0:y1]]


def worst_block(a, b, size=4):
    """The largest difference of any colour channel between the averages of
    two pictures over size x size blocks: a shift or blur of an edge by a
    pixel averages out, a picture or text out of place does not."""
    w, h, ra = a
    rb = b[2]
    worst = 0.0
    for by in range(0, h - size + 1, size):
        for bx in range(0, (w - size + 1) * 3, size * 3):
            for k in range(3):
                d = 0
                for y in range(by, by + size):
                    la, lb = ra[y], rb[y]
                    for x in range(bx + k, bx + size * 3, 3):
                        d += la[x] - lb[x]
                worst = max(worst, abs(d) / (size * size))
    return worst


def diff_image(a, b):
    """A PNG showing where two pictures differ (white is equal, red the most different)."""
    w, h, ra = a
    rb = b[2]
    out = bytearray()
    for y in range(h):
        out.append(0)
        for x in range(0, w * 3, 3):
            d = max(abs(ra[y][x + k] - rb[y][x + k]) for k in range(3))
            out += bytes((255, 255 - d, 255 - d))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(out))) + chunk(b"IEND", b""))
