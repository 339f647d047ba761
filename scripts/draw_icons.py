#!/usr/bin/env python3
"""Draw Wendrak's two icons and write them as Windows .ico files.

  res/app.ico         48x48, 24 bpp: a light-blue pocket calculator
                      (LCD strip with digits, 4x4 keypad), transparent
                      outside the body.
  res/error_mark.ico  32x32, 8 bpp (256-entry palette): a red square
                      with a white diagonal cross, fully opaque.

Rerun from the repository root with:  python3 scripts/draw_icons.py
Standard library only; the output is byte-for-byte deterministic.
"""

import os
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


# --- tiny raster helpers ----------------------------------------------------

class Canvas:
    """A w x h grid of pixel values (top-down) plus an opacity flag each."""

    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]
        self.opaque = [[False] * w for _ in range(h)]

    def put(self, x, y, v, opaque=True):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = v
            self.opaque[y][x] = opaque

    def fill_rect(self, x0, y0, x1, y1, v):
        """Fill the inclusive rectangle (x0, y0)-(x1, y1)."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, v)

    def rect(self, x0, y0, x1, y1, fill, edge):
        """Filled rectangle with a 1-pixel edge."""
        self.fill_rect(x0, y0, x1, y1, edge)
        self.fill_rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill)

    def round_rect(self, x0, y0, x1, y1, r, fill, edge):
        """Filled rectangle with corners of radius r and a 1-pixel edge."""
        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            cx = min(max(x, x0 + r), x1 - r)
            cy = min(max(y, y0 + r), y1 - r)
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r + r
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if not inside(x, y):
                    continue
                border = not all(inside(x + dx, y + dy) for dx, dy in
                                 ((1, 0), (-1, 0), (0, 1), (0, -1)))
                self.put(x, y, edge if border else fill)

    def thick_line(self, ax, ay, bx, by, half_width, v):
        """Pixels whose centre lies within half_width of segment a-b."""
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy
        for y in range(self.h):
            for x in range(self.w):
                px, py = x + 0.5, y + 0.5
                t = ((px - ax) * dx + (py - ay) * dy) / length2
                t = min(max(t, 0.0), 1.0)
                qx, qy = ax + t * dx - px, ay + t * dy - py
                if qx * qx + qy * qy <= half_width * half_width:
                    self.put(x, y, v)


# --- ICO encoding -----------------------------------------------------------

def and_mask(c):
    """1-bit mask, bottom-up, rows padded to 32 bits; 1 = transparent."""
    stride = (c.w + 31) // 32 * 4
    out = bytearray()
    for y in reversed(range(c.h)):
        row = bytearray(stride)
        for x in range(c.w):
            if not c.opaque[y][x]:
                row[x // 8] |= 0x80 >> (x % 8)
        out += row
    return bytes(out)


def bitmap_header(w, h, bpp, xor_size):
    # BITMAPINFOHEADER; height is doubled (XOR image + AND mask).
    return struct.pack('<IiiHHIIiiII', 40, w, 2 * h, 1, bpp, 0,
                       xor_size, 0, 0, 0, 0)


def ico_file(w, h, bpp, image):
    icondir = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', w, h, 0, 0, 1, bpp, len(image), 6 + 16)
    return icondir + entry + image


def encode_rgb24(c):
    stride = (c.w * 3 + 3) // 4 * 4
    xor = bytearray()
    for y in reversed(range(c.h)):
        row = bytearray(stride)
        for x in range(c.w):
            r, g, b = c.px[y][x] if c.opaque[y][x] else (0, 0, 0)
            row[3 * x:3 * x + 3] = bytes((b, g, r))
        xor += row
    image = bitmap_header(c.w, c.h, 24, len(xor)) + xor + and_mask(c)
    return ico_file(c.w, c.h, 24, image)


def encode_pal8(c, palette):
    palette = list(palette) + [(0, 0, 0)] * (256 - len(palette))
    table = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
    stride = (c.w + 3) // 4 * 4
    xor = bytearray()
    for y in reversed(range(c.h)):
        row = bytearray(stride)
        for x in range(c.w):
            row[x] = c.px[y][x] if c.opaque[y][x] else 0
        xor += row
    image = (bitmap_header(c.w, c.h, 8, len(xor)) + table + xor
             + and_mask(c))
    return ico_file(c.w, c.h, 8, image)


# --- the pictures -----------------------------------------------------------

def draw_calculator():
    c = Canvas(48, 48, (0, 0, 0))
    body, body_edge = (150, 200, 240), (40, 80, 150)
    c.round_rect(7, 1, 40, 46, 4, body, body_edge)
    # Highlight along the top-left inside edge for a bit of depth.
    c.fill_rect(11, 3, 36, 3, (190, 225, 250))
    # LCD strip with three seven-segment-style digits.
    lcd, lcd_edge, seg = (70, 100, 80), (30, 50, 60), (180, 225, 170)
    c.rect(11, 6, 36, 16, lcd, lcd_edge)
    digits = {'1': 'bc', '2': 'abged', '7': 'abc'}
    for i, d in enumerate('127'):
        x0, y0 = 19 + i * 5, 8           # each digit is 4 wide, 7 tall
        on = digits[d]
        bars = {'a': (x0, y0, x0 + 3, y0), 'g': (x0, y0 + 3, x0 + 3, y0 + 3),
                'd': (x0, y0 + 6, x0 + 3, y0 + 6),
                'f': (x0, y0, x0, y0 + 3), 'b': (x0 + 3, y0, x0 + 3, y0 + 3),
                'e': (x0, y0 + 3, x0, y0 + 6),
                'c': (x0 + 3, y0 + 3, x0 + 3, y0 + 6)}
        for s in on:
            c.fill_rect(*bars[s], seg)
    # 4 x 4 keypad; keys 5 x 5 with 1-pixel gaps, bottom-right is "=".
    key, key_edge = (245, 248, 252), (60, 80, 115)
    accent, accent_edge = (245, 150, 60), (150, 70, 20)
    for row in range(4):
        for col in range(4):
            x0, y0 = 12 + col * 6, 20 + row * 6
            if (row, col) == (3, 3):
                c.rect(x0, y0, x0 + 4, y0 + 4, accent, accent_edge)
            else:
                c.rect(x0, y0, x0 + 4, y0 + 4, key, key_edge)
    return c


def draw_error_mark():
    BLACK, RED, DARK_RED, WHITE = 0, 1, 2, 3
    palette = [(0, 0, 0), (215, 35, 35), (140, 15, 15), (255, 255, 255)]
    c = Canvas(32, 32, BLACK)
    c.rect(0, 0, 31, 31, RED, DARK_RED)
    c.thick_line(3, 3, 29, 29, 1.8, WHITE)
    c.thick_line(29, 3, 3, 29, 1.8, WHITE)
    return c, palette


def main():
    res = os.path.join(ROOT, 'res')
    os.makedirs(res, exist_ok=True)
    with open(os.path.join(res, 'app.ico'), 'wb') as f:
        f.write(encode_rgb24(draw_calculator()))
    canvas, palette = draw_error_mark()
    with open(os.path.join(res, 'error_mark.ico'), 'wb') as f:
        f.write(encode_pal8(canvas, palette))


if __name__ == '__main__':
    main()
