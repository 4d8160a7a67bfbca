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

# --- The project list, the More page and the map editor ---


def box(x0, y0, x1, y1, colour, r=0.0):
    """A filled rectangle with corners rounded by r, edges anti-aliased."""
    def px(x, y):
        cx, cy = min(max(x + 0.5, x0 + r), x1 - r), min(max(y + 0.5, y0 + r), y1 - r)
        d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
        inside = min(x + 0.5 - x0, x1 - x - 0.5, y + 0.5 - y0, y1 - y - 0.5)
        a = max(0.0, min(1.0, r - d + 0.5)) if r > 0 else max(0.0, min(1.0, inside + 0.5))
        return (*colour, int(255 * a))
    return px


def polygon(points, colour, alpha=255):
    """A filled polygon, 4 x 4 samples a pixel."""
    def inside(px_, py_):
        c = False
        for i in range(len(points)):
            (ax, ay), (bx, by) = points[i], points[i - 1]
            if (ay > py_) != (by > py_) and px_ < (bx - ax) * (py_ - ay) / (by - ay) + ax:
                c = not c
        return c

    def px(x, y):
        n = sum(inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
        return (*colour, int(alpha * n / 16))
    return px


RED, GREEN, ORANGE = (229, 72, 77), (34, 160, 107), (240, 140, 0)
# The title bar's blue with its shadow under it, stretched across a bar.
png("bar_fill.png", 4, 120, lambda x, y: (*BLUE, 255) if y < 112 else (0, 0, 0, 60 - (y - 112) * 7))
dots = [disc(cx, 24, 4.5, WHITE) for cx in (12, 24, 36)]
png("more_up.png", 48, 48, over(*dots))
png("more_down.png", 48, 48, over(*[disc(cx, 24, 4.5, PRESSED) for cx in (12, 24, 36)]))
png("red_dot.png", 16, 16, disc(8, 8, 7, RED))
# The round add button: a soft shadow, the blue disc and a bold plus.
png("fab_shadow.png", 144, 144,
    lambda x, y: (0, 0, 0, int(70 * max(0.0, min(1.0, (70 - ((x + 0.5 - 72) ** 2 + (y + 0.5 - 76) ** 2) ** 0.5) / 14)))))
png("fab.png", 128, 128, disc(64, 64, 63, BLUE))
png("fab_plus.png", 64, 64, strokes([(12, 32, 52, 32), (32, 12, 32, 52)], WHITE, 7))
cross = [(14, 14, 34, 34), (34, 14, 14, 34)]
png("close_up.png", 48, 48, strokes(cross, WHITE))
png("close_down.png", 48, 48, strokes(cross, PRESSED))
undo_head = [(12, 14, 26, 14), (12, 14, 18, 8), (12, 14, 18, 20), (26, 34, 16, 34)]
png("undo_up.png", 48, 48, over(ring(26, 24, 10, WHITE, 4, (0, 180)), strokes(undo_head, WHITE)))
png("undo_down.png", 48, 48, over(ring(26, 24, 10, PRESSED, 4, (0, 180)), strokes(undo_head, PRESSED)))
png("lock.png", 48, 48, over(ring(24, 20, 9, WHITE, 4, (0, 90)), ring(24, 20, 9, WHITE, 4, (270, 360)),
                             strokes([(15, 20, 15, 24), (33, 20, 33, 24)], WHITE), box(10, 22, 38, 42, WHITE, 4)))

# Layer and tool buttons of the map editor's bar: a plain glyph, and the same
# glyph blue on a white tile when chosen.
glyphs = {
    "layer_1": [(28, 22, 34, 17), (34, 17, 34, 47)],
    "layer_2": [(24, 23, 28, 18), (28, 18, 36, 18), (36, 18, 40, 23), (40, 23, 40, 28), (40, 28, 24, 46),
                (24, 46, 41, 46)],
    "layer_3": [(24, 18, 40, 18), (40, 18, 31, 29), (31, 29, 37, 30), (37, 30, 41, 36), (41, 36, 38, 44),
                (38, 44, 30, 46), (30, 46, 23, 42)],
    "layer_event": [(36, 12, 22, 35), (22, 35, 34, 35), (34, 35, 28, 52), (28, 52, 43, 27), (43, 27, 31, 27),
                    (31, 27, 36, 12)],
    "tool_pen": [(18, 46, 20, 38), (20, 38, 40, 18), (40, 18, 46, 24), (46, 24, 26, 44), (26, 44, 18, 46),
                 (35, 23, 41, 29)],
    "tool_rect": [(17, 17, 47, 17), (47, 17, 47, 47), (47, 47, 17, 47), (17, 47, 17, 17)],
    "tool_eraser": [(16, 38, 34, 20), (34, 20, 46, 32), (46, 32, 30, 48), (30, 48, 22, 48), (22, 48, 16, 42),
                    (16, 42, 16, 38), (25, 29, 37, 41), (30, 50, 48, 50)],
}
for name, segs in glyphs.items():
    png(name + ".png", 64, 64, strokes(segs, WHITE, 4.5))
    png(name + "_on.png", 64, 64, over(box(2, 2, 62, 62, WHITE, 12), strokes(segs, BLUE, 4.5)))

# Map list rows: the map sign and the hero's start flag.
png("map_icon.png", 48, 48, strokes([(8, 12, 18, 8), (18, 8, 30, 12), (30, 12, 40, 8), (40, 8, 40, 36),
                                     (40, 36, 30, 40), (30, 40, 18, 36), (18, 36, 8, 40), (8, 40, 8, 12),
                                     (18, 8, 18, 36), (30, 12, 30, 40)], BLUE, 3))
png("start_flag.png", 48, 48, over(strokes([(12, 6, 12, 44)], ORANGE, 4),
                                   polygon([(14, 6), (40, 14), (14, 24)], ORANGE)))
# The link between width and height of a new map: a bracket, the open and the
# closed chain.
png("bracket.png", 24, 100, strokes([(2, 2, 14, 2), (14, 2, 14, 98), (14, 98, 2, 98)], LIGHT, 3))


def stadium(ax, ay, bx, by, r, colour, width=4.0):
    """The outline of a rounded link around the segment a-b."""
    def px(x, y):
        d = abs(seg_dist(x + 0.5, y + 0.5, ax, ay, bx, by) - r)
        return (*colour, int(255 * max(0.0, min(1.0, width / 2 - d + 0.5))))
    return px


png("chain_on.png", 48, 48, over(stadium(13, 35, 21, 27, 7, BLUE), stadium(27, 21, 35, 13, 7, BLUE)))
png("chain_off.png", 48, 48, over(stadium(10, 38, 16, 32, 6, GREY), stadium(32, 16, 38, 10, 6, GREY),
                                  strokes([(20, 20, 17, 17), (28, 28, 31, 31)], GREY, 3)))

# Passability marks over the tileset's cells. pass_0 .. pass_15: the four
# sides by bit (1 top, 2 right, 4 left, 8 bottom), green where a side lets a
# walker through, red where it stops one; pass_16 passable, pass_17 blocked (and
# the lowest layer class), pass_18 and pass_19 the two upper layer classes.
sides = {1: [(20, 14), (44, 14), (32, 26)], 2: [(50, 20), (50, 44), (38, 32)],
         4: [(14, 20), (14, 44), (26, 32)], 8: [(20, 50), (44, 50), (32, 38)]}
for b in range(16):
    png("pass_%d.png" % b, 64, 64, over(*[polygon(tri, GREEN if b & bit else RED, 230)
                                         for bit, tri in sides.items()]))
png("pass_16.png", 64, 64, over(ring(32, 32, 18, (0, 0, 0), 9), ring(32, 32, 18, GREEN, 6)))
png("pass_17.png", 64, 64, over(strokes([(16, 16, 48, 48), (48, 16, 16, 48)], (0, 0, 0), 10),
                                strokes([(16, 16, 48, 48), (48, 16, 16, 48)], RED, 6)))
png("pass_18.png", 64, 64, over(polygon([(32, 10), (54, 48), (10, 48)], (0, 0, 0), 120),
                                polygon([(32, 14), (50, 46), (14, 46)], ORANGE)))
png("pass_19.png", 64, 64, over(disc(32, 32, 22, (0, 0, 0)), disc(32, 32, 19, BLUE),
                                strokes([(24, 36, 32, 26), (32, 26, 40, 36)], WHITE, 4)))
