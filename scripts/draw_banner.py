#!/usr/bin/env python3
"""Draw Wendrak's title banner and write it as a Windows .bmp file.

  res/banner.bmp  300x55, 8 bpp (256-entry palette), uncompressed,
                  bottom-up: the name "Wendrak" in gold stroke letters
                  with a dark outline and drop shadow, a red heater
                  shield with a gold rim and a steel sword at the left,
                  on a night-blue gradient with a soft glow behind the
                  name, framed by thin gold lines at top and bottom.

Rerun from the repository root with:  python3 scripts/draw_banner.py
Standard library only; the output is byte-for-byte deterministic.
"""

import math
import os
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
W, H = 300, 55


# --- palette ----------------------------------------------------------------

def ramp(stops, n):
    """n colours, piecewise linear through stops [(t, (r, g, b)), ...]."""
    out = []
    for i in range(n):
        t = i / (n - 1)
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t <= t1:
                out.append(mix(c0, c1, (t - t0) / (t1 - t0)))
                break
    return out


def mix(c0, c1, f):
    return tuple(round(a + (b - a) * f) for a, b in zip(c0, c1))


# Index ranges in the colour table: gradients for sky, letters and emblem.
BG, SHADOW, GOLD, GOLD_AA, OUTLINE = 0, 64, 96, 160, 192
RED, RIM, STEEL, GUARD, GRIP = 193, 217, 233, 245, 253

OUTLINE_RGB = (22, 12, 6)
bg_ramp = ramp([(0, (6, 10, 30)), (0.55, (22, 40, 86)),
                (1, (52, 82, 140))], 64)
gold_ramp = ramp([(0, (255, 250, 215)), (0.42, (250, 210, 95)),
                  (0.5, (228, 160, 40)), (1, (135, 70, 18))], 64)
PALETTE = (bg_ramp
           + [mix(c, (0, 0, 8), 0.6) for c in bg_ramp[::2]]        # shadow
           + gold_ramp
           + [mix(c, OUTLINE_RGB, 0.5) for c in gold_ramp[::2]]    # gold AA
           + [OUTLINE_RGB]
           + ramp([(0, (225, 60, 50)), (1, (95, 12, 16))], 24)     # field
           + ramp([(0, (255, 235, 150)), (1, (150, 95, 25))], 16)  # rim
           + ramp([(0, (250, 252, 255)), (1, (105, 115, 135))], 12)  # blade
           + ramp([(0, (255, 225, 120)), (1, (160, 100, 30))], 8)  # guard
           + [(110, 62, 30), (70, 38, 18), (40, 22, 12)])          # grip
assert len(PALETTE) == 256


# --- tiny raster helpers ----------------------------------------------------

class Canvas:
    """A w x h grid of palette indices, top-down."""

    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]

    def put(self, x, y, v):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = v

    def fill_rect(self, x0, y0, x1, y1, v):
        """Fill the inclusive rectangle (x0, y0)-(x1, y1)."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, v)


def shade(base, count, t):
    """Palette index base + t * (count - 1), t clamped to 0..1."""
    return base + round(min(max(t, 0.0), 1.0) * (count - 1))


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy or 1)
    t = min(max(t, 0.0), 1.0)
    return math.hypot(ax + t * dx - px, ay + t * dy - py)


# --- the letters ------------------------------------------------------------
# A stroke font: each glyph is a list of polylines in pixels, x from the
# glyph's left stem, y from the ascender line (x-height at 12, baseline 34).

def arc(cx, cy, rx, ry, a0, a1, steps=16):
    """Polyline along an ellipse, angles in degrees, counter-clockwise."""
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy - ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps)))
            for i in range(steps + 1)]


BOWL = arc(9, 23, 9, 11, 0, 360, 24)
GLYPHS = {   # letter: (width, polylines)
    'W': (36, [[(0, 0), (9, 34), (18, 9), (27, 34), (36, 0)]]),
    'e': (18, [[(0, 23), (18, 23)] + arc(9, 23, 9, 11, 0, 320, 20)]),
    'n': (18, [[(0, 12), (0, 34)], arc(9, 21, 9, 9, 180, 0) + [(18, 34)]]),
    'd': (18, [BOWL, [(18, 0), (18, 34)]]),
    'r': (14, [[(0, 12), (0, 34)], arc(9, 21, 9, 9, 180, 70, 8)]),
    'a': (18, [BOWL, [(18, 12), (18, 34)]]),
    'k': (16, [[(0, 0), (0, 34)], [(16, 12), (1, 26)], [(6, 21), (17, 34)]]),
}
KERN = {'r': -3}            # r's arm leaves room on its right anyway
STROKE, EDGE, DROP = 3.2, 1.6, 2   # half width, outline, shadow offset


def layout(text, x0, y0, gap):
    """Segments (ax, ay, bx, by) of the text placed at (x0, y0)."""
    segs, x = [], x0
    for ch in text:
        width, lines = GLYPHS[ch]
        for line in lines:
            for (ax, ay), (bx, by) in zip(line, line[1:]):
                segs.append((x + ax, y0 + ay, x + bx, y0 + by))
        x += width + gap + KERN.get(ch, 0)
    return segs, x - gap


def distance_field(segs, reach):
    """Distance from each pixel centre to the nearest segment (capped)."""
    field = [[reach] * W for _ in range(H)]
    for ax, ay, bx, by in segs:
        for y in range(max(0, int(min(ay, by) - reach)),
                       min(H, int(max(ay, by) + reach) + 1)):
            row = field[y]
            for x in range(max(0, int(min(ax, bx) - reach)),
                           min(W, int(max(ax, bx) + reach) + 1)):
                d = seg_dist(x + 0.5, y + 0.5, ax, ay, bx, by)
                if d < row[x]:
                    row[x] = d
    return field


def draw_title(c, x_left, x_right):
    gap = 13
    _, width = layout('Wendrak', 0, 0, gap)
    x0 = (x_left + x_right - width) / 2
    top = (H - 34 - DROP) / 2
    segs, _ = layout('Wendrak', x0, top, gap)
    reach = STROKE + EDGE + 1
    field = distance_field(segs, reach)
    ink_top, ink_bottom = top - STROKE, top + 34 + STROKE
    for y in range(H):
        for x in range(W):
            d = field[y][x]
            t = (y + 0.5 - ink_top) / (ink_bottom - ink_top)
            if d <= STROKE - 0.4:
                # Darken towards the stroke's edge: rounded, cast metal.
                c.px[y][x] = shade(GOLD, 64, 0.85 * t + 0.2 * d / STROKE)
            elif d <= STROKE + 0.4:       # soften the gold/outline edge
                c.px[y][x] = shade(GOLD_AA, 32, t)
            elif d <= STROKE + EDGE:
                c.px[y][x] = OUTLINE
            elif (y >= DROP and x >= DROP
                  and field[y - DROP][x - DROP] <= STROKE + EDGE):
                c.px[y][x] = SHADOW + (c.px[y][x] - BG) // 2


# --- the emblem -------------------------------------------------------------

def in_shield(x, y, cx, top, hw, mid, tip):
    """Heater shield: flat sides down to mid, then curving to a point."""
    if y < top + 0.06 * (x - cx) ** 2 / hw or y > tip:
        return False
    if y > mid:
        hw *= 1 - ((y - mid) / (tip - mid)) ** 2
    return abs(x - cx) <= hw


def draw_emblem(c, cx):
    top, mid, tip, hw = 9, 28, 50, 17
    sx = cx + 0.5                                   # centre of column cx
    for y in range(H):
        for x in range(W):
            px, py = x + 0.5, y + 0.5
            if in_shield(px, py, sx, top + 3, hw - 3, mid, tip - 4.5):
                # Light from the upper left across the field.
                t = (0.7 * (py - top - 3) / (tip - top - 7.5)
                     + 0.3 * (px - sx + hw) / (2 * hw))
                c.px[y][x] = shade(RED, 24, t)
            elif in_shield(px, py, sx, top, hw, mid, tip):
                c.px[y][x] = shade(RIM, 16, (py - top) / (tip - top))
            elif in_shield(px, py, sx, top - 1, hw + 1, mid, tip + 1.5):
                c.px[y][x] = OUTLINE
    # Sword laid point-down over the shield, all symmetric about column cx.
    for y in range(17, 47):
        half = min(2, (46 - y) // 2)
        c.fill_rect(cx - half - 1, y, cx + half + 1, y, OUTLINE)
        for x in range(cx - half, cx + half + 1):
            c.put(x, y, shade(STEEL, 12, (x - cx + 2) / 5 + (y - 17) / 80))
        if y < 41:
            c.put(cx, y, STEEL + 9)                 # fuller
    c.put(cx, 47, OUTLINE)
    c.fill_rect(cx - 10, 13, cx + 10, 17, OUTLINE)  # crossguard
    for x in range(cx - 9, cx + 10):
        c.fill_rect(x, 14, x, 16, shade(GUARD, 8, abs(x - cx) / 9))
    c.fill_rect(cx - 2, 6, cx + 2, 13, OUTLINE)     # grip
    c.fill_rect(cx - 1, 7, cx + 1, 12, GRIP)
    for y in (8, 10, 12):
        c.fill_rect(cx - 1, y, cx + 1, y, GRIP + 1)
    c.fill_rect(cx - 3, 2, cx + 3, 6, OUTLINE)      # pommel
    c.fill_rect(cx - 2, 3, cx + 2, 5, GUARD + 2)
    c.put(cx - 1, 3, GUARD)                         # glint


def draw_banner():
    c = Canvas(W, H, BG)
    # Night-blue sky, lighter towards the bottom, with a glow behind the
    # name; a 4x4 ordered dither hides the steps between palette entries.
    bayer = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]
    for y in range(H):
        for x in range(W):
            glow = math.exp(-((x - 185) / 120) ** 2 - ((y - 27) / 30) ** 2)
            t = 0.8 * y / (H - 1) + 0.35 * glow
            v = int(t * 63 + bayer[y % 4][x % 4] / 16)
            c.px[y][x] = BG + min(v, 63)
    c.fill_rect(0, 0, W - 1, 0, RIM + 6)            # thin gold frame lines
    c.fill_rect(0, H - 1, W - 1, H - 1, RIM + 12)
    draw_emblem(c, 29)
    draw_title(c, 54, W - 4)
    return c


# --- BMP encoding -----------------------------------------------------------

def encode_bmp8(c, palette):
    table = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
    stride = (c.w + 3) // 4 * 4
    pixels = bytearray()
    for y in reversed(range(c.h)):                  # bottom row first
        pixels += bytes(c.px[y]) + bytes(stride - c.w)
    offset = 14 + 40 + len(table)
    info = struct.pack('<IiiHHIIiiII', 40, c.w, c.h, 1, 8, 0,
                       len(pixels), 0, 0, 256, 0)
    head = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    return head + info + table + bytes(pixels)


def main():
    res = os.path.join(ROOT, 'res')
    os.makedirs(res, exist_ok=True)
    with open(os.path.join(res, 'banner.bmp'), 'wb') as f:
        f.write(encode_bmp8(draw_banner(), PALETTE))


if __name__ == '__main__':
    main()
