#!/usr/bin/env python3
"""Draws the home-screen icons of the web build (a small board with the key block at its exit)
as PNG files, with nothing but the standard library. Usage: make_icons.py OUT_DIR"""
import os
import struct
import sys
import zlib


def hex_rgb(h):
    return ((h >> 16) & 255, (h >> 8) & 255, h & 255)


# The game's palette (src/scenes/theme.h).
BACKGROUND, BACKGROUND_TOP = hex_rgb(0x121826), hex_rgb(0x1D2A44)
BOARD, RIM = hex_rgb(0x26324D), hex_rgb(0x0D1320)
KEY, SHORT_H, SHORT_V, LONG_H, LONG_V = (hex_rgb(c) for c in (0xF0483C, 0xE9A83A, 0x23B0A0, 0x7B68E8, 0x3A8EE8))

# Blocks on a 6 x 6 board: column, row, width, height (cells), colour.
BLOCKS = [
    (0, 0, 1, 2, SHORT_V), (1, 0, 3, 1, LONG_H), (4, 0, 1, 3, LONG_V),
    (1, 2, 2, 1, KEY), (0, 3, 1, 3, LONG_V), (2, 4, 2, 1, SHORT_H), (5, 3, 1, 2, SHORT_V),
]


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]

    def rounded_rect(self, x, y, w, h, r, colour, top=None):
        """Anti-aliased rounded rectangle in pixels; a vertical gradient to `top` when given."""
        x0, y0 = max(0, int(x) - 1), max(0, int(y) - 1)
        x1, y1 = min(self.size, int(x + w) + 2), min(self.size, int(y + h) + 2)
        cx, cy, hx, hy = x + w / 2, y + h / 2, w / 2 - r, h / 2 - r
        for py in range(y0, y1):
            t = min(1.0, max(0.0, (py + 0.5 - y) / h)) if top else 0.0
            c = [top[i] + (colour[i] - top[i]) * t for i in range(3)] if top else colour
            for px in range(x0, x1):
                dx = max(abs(px + 0.5 - cx) - hx, 0.0)
                dy = max(abs(py + 0.5 - cy) - hy, 0.0)
                d = (dx * dx + dy * dy) ** 0.5 - r
                a = min(1.0, max(0.0, 0.5 - d))
                if a <= 0:
                    continue
                p = self.px[py * self.size + px]
                out = a + p[3] * (1 - a)
                for i in range(3):
                    p[i] = (c[i] / 255.0 * a + p[i] * p[3] * (1 - a)) / out
                p[3] = out

    def png(self):
        rows = bytearray()
        for y in range(self.size):
            rows.append(0)
            for x in range(self.size):
                p = self.px[y * self.size + x]
                rows += bytes((round(p[0] * 255), round(p[1] * 255), round(p[2] * 255), round(p[3] * 255)))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.size, self.size, 8, 6, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")


def icon(size, maskable):
    c = Canvas(size)
    s = size / 512.0
    if maskable:
        # Launchers cut maskable icons to their own shape: fill all, keep the board in the safe zone.
        c.rounded_rect(0, 0, size, size, 0, BACKGROUND, BACKGROUND_TOP)
        inset = 112 * s
    else:
        c.rounded_rect(0, 0, size, size, 96 * s, BACKGROUND, BACKGROUND_TOP)
        inset = 64 * s
    board = size - 2 * inset
    c.rounded_rect(inset, inset, board, board, 36 * s, RIM)
    pad = board * 0.05
    c.rounded_rect(inset + pad / 2, inset + pad / 2, board - pad, board - pad, 30 * s, BOARD)
    cell = (board - 2 * pad) / 6
    gap = cell * 0.08
    ox = oy = inset + pad
    for col, row, w, h, colour in BLOCKS:
        c.rounded_rect(ox + col * cell + gap, oy + row * cell + gap, w * cell - 2 * gap, h * cell - 2 * gap,
                       cell * 0.22, colour, tuple(min(255, v + 40) for v in colour))
    # The exit on the key block's row, at the board's right edge.
    c.rounded_rect(inset + board - pad * 0.9, oy + 2 * cell + gap, pad * 1.3, cell - 2 * gap, pad * 0.4, KEY)
    return c.png()


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(out, exist_ok=True)
    for name, size, maskable in (("icon-192.png", 192, False), ("icon-512.png", 512, False),
                                 ("icon-maskable-512.png", 512, True)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(icon(size, maskable))


if __name__ == "__main__":
    main()
