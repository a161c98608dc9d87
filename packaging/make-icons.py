#!/usr/bin/env python3
"""Draws the game's icon (a blue tile, two crossed swords behind a gold shield with a
merge arrow) as PNG files in packaging/icons/ at the sizes the desktop asks for.
Run by hand after changing the drawing; the PNGs are committed."""
import math
import os
import struct
import sys
import zlib

SIZES = (16, 32, 48, 64, 128, 256)


def clamp(v, lo=0.0, hi=1.0):
    return max(lo, min(hi, v))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def hexc(h):
    return ((h >> 16) & 255, (h >> 8) & 255, h & 255)


def sd_round_box(x, y, hw, hh, r):
    qx, qy = abs(x) - hw + r, abs(y) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def sd_capsule(x, y, ax, ay, bx, by, r):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    h = clamp((px * dx + py * dy) / (dx * dx + dy * dy))
    return math.hypot(px - dx * h, py - dy * h) - r


def sd_shield(x, y):
    # A flat-topped shield: a box on top, a point below (intersection of two circles).
    top = sd_round_box(x, y + 0.12, 0.30, 0.16, 0.05)
    c1 = math.hypot(x - 0.27, y + 0.02) - 0.57
    c2 = math.hypot(x + 0.27, y + 0.02) - 0.57
    bottom = max(c1, c2, -(y + 0.02))
    return min(top, bottom)


def sd_arrow(x, y):
    # An upward chevron: the merge.
    a = sd_capsule(x, y, -0.13, 0.08, 0.0, -0.05, 0.045)
    b = sd_capsule(x, y, 0.13, 0.08, 0.0, -0.05, 0.045)
    return min(a, b)


def paint(size):
    rows = []
    aa = 1.5 / size  # antialiasing width in icon units
    bg_top, bg_bottom = hexc(0x6CC4FF), hexc(0x1B4FA6)
    gold, gold_dark = hexc(0xFFD23F), hexc(0xA8660A)
    steel, steel_dark = hexc(0xF2F4FA), hexc(0x8A93AD)
    ink = hexc(0x2B2745)
    for j in range(size):
        row = bytearray([0])
        for i in range(size):
            x = (i + 0.5) / size - 0.5
            y = (j + 0.5) / size - 0.5
            color, alpha = (0, 0, 0), 0.0

            def over(c, cov):
                nonlocal color, alpha
                cov = clamp(cov)
                if cov <= 0:
                    return
                out = cov + alpha * (1 - cov)
                color = tuple((c[k] * cov + color[k] * alpha * (1 - cov)) / out for k in range(3))
                alpha = out

            tile = sd_round_box(x, y, 0.47, 0.47, 0.12)
            over(mix(bg_top, bg_bottom, clamp(y + 0.5)), 0.5 - tile / aa)
            for s in (1, -1):
                blade = sd_capsule(x, y, -0.34 * s, -0.34, 0.20 * s, 0.20, 0.04)
                over(ink, 0.5 - (blade - 0.02) / aa)
                over(mix(steel, steel_dark, clamp((x * s + y) + 0.5)), 0.5 - blade / aa)
                guard = sd_capsule(x, y, 0.12 * s, 0.30, 0.30 * s, 0.12, 0.035)
                grip = sd_capsule(x, y, 0.22 * s, 0.22, 0.36 * s, 0.36, 0.035)
                for part in (grip, guard):
                    over(ink, 0.5 - (part - 0.02) / aa)
                    over(gold_dark, 0.5 - part / aa)
            k = 0.72
            sh = sd_shield(x / k, (y + 0.02) / k) * k
            over(ink, 0.5 - (sh - 0.025) / aa)
            over(mix(gold, gold_dark, clamp(y * 1.6 + 0.5)), 0.5 - sh / aa)
            ar = sd_arrow(x, y - 0.02)
            over((255, 255, 255), 0.5 - ar / aa)
            row += bytes(int(round(c)) for c in color) + bytes([int(round(alpha * 255))])
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "icons")
    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        with open(os.path.join(out, "mergefight-%d.png" % size), "wb") as f:
            f.write(paint(size))
    return 0


if __name__ == "__main__":
    sys.exit(main())
