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


def ring(cx, cy, r, colour, width=4.0, arc=None):
    """A circle outline; `arc` (from, to) in degrees clockwise from the top keeps a part."""
    import math

    def px(x, y):
        dx, dy = x + 0.5 - cx, y + 0.5 - cy
        d = abs((dx * dx + dy * dy) ** 0.5 - r)
        a = max(0.0, min(1.0, width / 2 - d + 0.5))
        if arc:
            ang = (math.degrees(math.atan2(dx, -dy)) + 360) % 360
            if not arc[0] <= ang <= arc[1]:
                a = 0.0
        return (*colour, int(255 * a))
    return px


def disc(cx, cy, r, colour):
    def px(x, y):
        d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
        return (*colour, int(255 * max(0.0, min(1.0, r - d + 0.5))))
    return px


def over(*layers):
    def px(x, y):
        out = (0, 0, 0, 0)
        for layer in layers:
            c = layer(x, y)
            a = c[3] / 255
            if a > 0:
                oa = out[3] / 255
                na = a + oa * (1 - a)
                out = tuple(int((c[i] * a + out[i] * oa * (1 - a)) / na) for i in range(3)) + (int(na * 255),)
        return out
    return px


BLUE, DARK_BLUE, GREY, LIGHT = (43, 125, 233), (26, 95, 184), (150, 158, 170), (200, 206, 214)
minus = [(14, 24, 34, 24)]
plus = [(14, 24, 34, 24), (24, 14, 24, 34)]
trash = [(12, 14, 36, 14), (20, 10, 28, 10), (15, 18, 17, 38), (17, 38, 31, 38), (31, 38, 33, 18),
         (21, 21, 21, 33), (27, 21, 27, 33)]
play = [(16, 12, 16, 36), (16, 12, 36, 24), (36, 24, 16, 36)]
chevron_down = [(14, 19, 24, 29), (24, 29, 34, 19)]
chevron_left = [(28, 14, 20, 24), (20, 24, 28, 34)]
chevron_right = [(20, 14, 28, 24), (28, 24, 20, 34)]
for name, segs in (("trash", trash), ("run", play)):
    png(name + "_up.png", 48, 48, strokes(segs, WHITE))
    png(name + "_down.png", 48, 48, strokes(segs, PRESSED))
import math as _m
_teeth = [(24 + 13 * _m.sin(a), 24 - 13 * _m.cos(a), 24 + 19 * _m.sin(a), 24 - 19 * _m.cos(a))
          for a in [i * _m.pi / 4 for i in range(8)]]
png("set_up.png", 48, 48, over(ring(24, 24, 11, WHITE, 5), strokes(_teeth, WHITE, 6)))
png("set_down.png", 48, 48, over(ring(24, 24, 11, PRESSED, 5), strokes(_teeth, PRESSED, 6)))
png("plus_up.png", 48, 48, over(disc(24, 24, 22, BLUE), strokes(plus, WHITE)))
png("plus_down.png", 48, 48, over(disc(24, 24, 22, DARK_BLUE), strokes(plus, PRESSED)))
png("drop_up.png", 48, 48, strokes(chevron_down, WHITE))
png("drop_down.png", 48, 48, strokes(chevron_down, PRESSED))
png("minus.png", 48, 48, strokes(minus, BLUE))
png("plus.png", 48, 48, strokes(plus, BLUE))
png("arrow_down.png", 32, 32, strokes([(9, 12, 16, 19), (16, 19, 23, 12)], GREY, 3))
png("arrow_left.png", 32, 32, strokes([(19, 9, 12, 16), (12, 16, 19, 23)], LIGHT, 3))
png("arrow_right.png", 32, 32, strokes([(13, 9, 20, 16), (20, 16, 13, 23)], LIGHT, 3))
png("check.png", 32, 32, strokes([(7, 16, 13, 22), (13, 22, 25, 10)], WHITE, 4))
png("radio_off.png", 40, 40, ring(20, 20, 16, LIGHT, 3))
png("radio_on.png", 40, 40, over(ring(20, 20, 16, BLUE, 3), disc(20, 20, 9, BLUE)))
png("chevron.png", 32, 32, strokes([(12, 8, 20, 16), (20, 16, 12, 24)], LIGHT, 3))
# What an image loader shows for no graphic, and while a picture downloads.
png("no_graphic.png", 64, 64, over(
    lambda x, y: (238, 241, 245, 255),
    strokes([(4, 4, 60, 4), (60, 4, 60, 60), (60, 60, 4, 60), (4, 60, 4, 4), (14, 50, 50, 14)], LIGHT, 3)))
png("loading.png", 64, 64, over(ring(32, 32, 22, (225, 229, 235), 6), ring(32, 32, 22, BLUE, 6, (0, 100))))
# The command dialogs: the pages behind them (strips stretched to the screen's
# width: the title bar's band, then the tab card, a grey gap and the content
# card, or the grey page alone) and the preview toggle's two faces.
PAGE_GREY, CARD_LINE = (238, 242, 245), (216, 221, 230)


def cmd_page(x, y):
    if y < 112:
        return (*BLUE, 255)
    if 120 <= y < 280:
        return (*CARD_LINE, 255) if y in (120, 200, 279) else (255, 255, 255, 255)
    if 296 <= y:
        return (*CARD_LINE, 255) if y == 296 else (255, 255, 255, 255)
    return (*PAGE_GREY, 255)


png("cmd_page.png", 8, 1280, cmd_page)
png("cmd_plain.png", 8, 1280, lambda x, y: (*(BLUE if y < 112 else PAGE_GREY), 255))
png("play_blue.png", 48, 48, over(disc(24, 24, 22, BLUE), strokes([(19, 15, 19, 33), (19, 15, 33, 24), (33, 24, 19, 33)], WHITE, 4)))
png("stop_blue.png", 48, 48, over(disc(24, 24, 22, DARK_BLUE), strokes([(17, 17, 31, 17), (31, 17, 31, 31), (31, 31, 17, 31), (17, 31, 17, 17)], WHITE, 4)))
