#!/usr/bin/env python3
"""Draws the sample resource library's two wizard pictures as 24-bit BMP files.

setup1.bmp (165 x 300): the wizard's left picture, a dusk-blue to teal
gradient with a pale shield. setup2.bmp (64 x 64): the header picture, the
same shield on a lighter gradient. Pure Python and deterministic, so every
build draws the same bytes.

Usage: make_pictures.py OUTPUT_FOLDER
"""
import os
import struct
import sys

FILE_HEADER_SIZE = 14
INFO_HEADER_SIZE = 40
SAMPLES = 4  # per axis, for smooth edges


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def inside_shield(x, y):
    """x, y in the unit square; a shield with a flat top and a pointed foot."""
    if not 0.0 <= x <= 1.0 or not 0.0 <= y <= 1.0:
        return False
    half = abs(x - 0.5)
    if y < 0.55:
        return half <= 0.5
    # Below the shoulders the sides curve in to a point at the bottom.
    foot = (y - 0.55) / 0.45
    return half <= 0.5 * (1.0 - foot * foot)


def coverage(px, py, box):
    """Share of pixel (px, py) that the shield in box (left, top, width, height) covers."""
    left, top, width, height = box
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (px + (sx + 0.5) / SAMPLES - left) / width
            y = (py + (sy + 0.5) / SAMPLES - top) / height
            hits += inside_shield(x, y)
    return hits / (SAMPLES * SAMPLES)


def draw(width, height, top_colour, bottom_colour, shield_colour, box):
    """Rows top to bottom, each a list of (r, g, b)."""
    rows = []
    for py in range(height):
        t = py / max(1, height - 1)
        background = mix(top_colour, bottom_colour, t)
        row = []
        for px in range(width):
            # A slight sideways shading keeps the gradient from looking flat.
            shade = mix(background, (255, 255, 255), 0.08 * px / max(1, width - 1))
            row.append(mix(shade, shield_colour, coverage(px, py, box)))
        rows.append(row)
    return rows


def bmp_bytes(rows):
    height = len(rows)
    width = len(rows[0])
    stride = (width * 3 + 3) // 4 * 4
    pixels = bytearray()
    for row in reversed(rows):  # BMP rows run bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((round(b), round(g), round(r)))
        line += bytes(stride - len(line))
        pixels += line
    offset = FILE_HEADER_SIZE + INFO_HEADER_SIZE
    file_header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    info_header = struct.pack("<IiiHHIIiiII", INFO_HEADER_SIZE, width, height, 1, 24, 0, len(pixels),
                              2835, 2835, 0, 0)
    return file_header + info_header + bytes(pixels)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    pictures = {
        "setup1.bmp": draw(165, 300, (28, 52, 94), (36, 140, 142), (236, 242, 247), (42, 96, 81, 104)),
        "setup2.bmp": draw(64, 64, (120, 170, 214), (70, 170, 160), (250, 252, 255), (16, 10, 32, 44)),
    }
    for name, rows in pictures.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(bmp_bytes(rows))


if __name__ == "__main__":
    main()
