#!/usr/bin/env python3
"""Writes the demo suite's placeholder files, which cannot be built here.

- The kernel driver images (tlvfs.sys ... tlvps64.sys): text files. The
  installer only registers them as driver services; starting one fails.
- help.chm: a text file, so that the help shortcut has a target.
- Radozor.bmp: a small 24-bit picture, a blue to teal gradient.

Every file says it is a sample. Deterministic: every build writes the same bytes.

Usage: make_placeholders.py OUTPUT_FOLDER
"""
import os
import struct
import sys

DRIVER_IMAGES = ["tlvfs.sys", "tlvfs64.sys", "tlvwr64.sys", "tlvnokl.sys",
                 "tlvnokl64.sys", "tlvps.sys", "tlvps64.sys"]
PICTURE_SIZE = 48


def gradient_bmp(size):
    """A 24-bit bottom-up BMP; rows are padded to four bytes."""
    row_bytes = (size * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(size):
        for x in range(size):
            t = (x + y) / (2 * (size - 1))
            blue, green, red = 160 + int(40 * t), 60 + int(110 * t), 40
            pixels += bytes((blue, green, red))
        pixels += bytes(row_bytes - size * 3)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + bytes(pixels)


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name in DRIVER_IMAGES:
        write(folder, name, f"sample driver image placeholder ({name})\r\n".encode("ascii"))
    write(folder, "help.chm", b"sample help placeholder\r\n")
    write(folder, "Radozor.bmp", gradient_bmp(PICTURE_SIZE))


if __name__ == "__main__":
    main()
