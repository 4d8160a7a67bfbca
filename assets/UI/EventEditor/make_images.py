#!/usr/bin/env python3
"""Draws the editor package's small pictures (run once; the PNGs are committed)."""
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).parent


def png(name, w, h, pixel):
    rows = b""
    for y in range(h):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    (HERE / name).write_bytes(data)


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return ((px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2) ** 0.5


def strokes(segs, colour, width=4.0):
    def px(x, y):
        d = min(seg_dist(x + 0.5, y + 0.5, *s) for s in segs)
        a = max(0.0, min(1.0, width / 2 - d + 0.5))
        return (*colour, int(255 * a))
    return px


WHITE, PRESSED = (255, 255, 255), (170, 200, 235)
back = [(30, 10, 14, 24), (14, 24, 30, 38)]
check = [(10, 25, 20, 35), (20, 35, 38, 13)]
png("back_up.png", 48, 48, strokes(back, WHITE))
png("back_down.png", 48, 48, strokes(back, PRESSED))
png("ok_up.png", 48, 48, strokes(check, WHITE))
png("ok_down.png", 48, 48, strokes(check, PRESSED))
png("bar_shadow.png", 8, 8, lambda x, y: (0, 0, 0, 60 - y * 7))
