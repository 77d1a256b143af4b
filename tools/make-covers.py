#!/usr/bin/env python3
"""Writes the package's journal cover images into assets/imageassets/Covers.

Each cover is a 192 x 256 opaque RGBA PNG: a base colour with a surface grain
(leather, fibre, specks, wear), a darker spine band on the left and a thin
rim. Everything is computed here from a fixed seed, so the files are the same
on every run: python3 tools/make-covers.py [asset folder]
"""
import math
import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 192, 256

# file name, base colour, grain kind, grain strength
COVERS = [
    ("BrownLeatherCover.png", (112, 70, 42), "leather", 14),
    ("BlackLeatherCover.png", (34, 33, 36), "leather", 10),
    ("DefaultCover.png", (58, 84, 122), "plain", 6),
    ("Distressed.png", (120, 96, 70), "wear", 26),
    ("DistressedLeather.png", (92, 52, 38), "wear", 20),
    ("GoldenOldie.png", (176, 138, 62), "leather", 12),
    ("GreenCover2.png", (46, 98, 60), "plain", 8),
    ("GreenCover3.png", (84, 122, 70), "fibre", 12),
    ("FootballGrainCover.png", (128, 62, 36), "pebble", 18),
    ("BasketballGrainCover.png", (196, 96, 40), "pebble", 16),
    ("TurqFiberCover.png", (40, 132, 138), "fibre", 14),
    ("PurpleFiberCover.png", (92, 58, 120), "fibre", 14),
    ("BlackSpeckedCover.png", (30, 30, 32), "specks", 60),
]


def hash2(x, y, seed):
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def smooth_noise(x, y, cell, seed):
    gx, gy = x / cell, y / cell
    x0, y0 = int(math.floor(gx)), int(math.floor(gy))
    fx, fy = gx - x0, gy - y0
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a = hash2(x0, y0, seed)
    b = hash2(x0 + 1, y0, seed)
    c = hash2(x0, y0 + 1, seed)
    d = hash2(x0 + 1, y0 + 1, seed)
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy


def grain(kind, x, y, seed):
    if kind == "plain":
        return smooth_noise(x, y, 24, seed) - 0.5
    if kind == "leather":
        return 0.6 * (smooth_noise(x, y, 6, seed) - 0.5) + 0.4 * (smooth_noise(x, y, 20, seed + 1) - 0.5)
    if kind == "pebble":
        v = smooth_noise(x, y, 4, seed)
        return (1.0 if v > 0.55 else 0.0) - 0.4
    if kind == "fibre":
        return 0.7 * (smooth_noise(x * 0.25, y * 4.0, 3, seed) - 0.5) + 0.3 * (hash2(x, y, seed) - 0.5)
    if kind == "specks":
        return 1.0 if hash2(x, y, seed) > 0.985 else 0.0
    if kind == "wear":
        return 0.5 * (smooth_noise(x, y, 40, seed) - 0.5) + 0.5 * (smooth_noise(x, y, 5, seed + 2) - 0.5)
    raise ValueError(kind)


def cover_pixels(colour, kind, strength, seed):
    rows = []
    for y in range(HEIGHT):
        row = bytearray([0])  # filter: none
        for x in range(WIDTH):
            shade = strength * grain(kind, x, y, seed)
            if x < 18:  # the spine band
                shade -= 22 - abs(x - 9)
            if x >= WIDTH - 4 or y < 4 or y >= HEIGHT - 4:  # the rim
                shade -= 16
            # Round to steps of 2 so the files stay small.
            shade = 2 * round(shade / 2)
            row.extend(max(0, min(255, int(c + shade))) for c in colour)
            row.append(255)
        rows.append(bytes(row))
    return b"".join(rows)


def png(pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) +
            chunk(b"IEND", b""))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    folder = os.path.join(root, "imageassets", "Covers")
    os.makedirs(folder, exist_ok=True)
    for seed, (name, colour, kind, strength) in enumerate(COVERS, start=1):
        with open(os.path.join(folder, name), "wb") as out:
            out.write(png(cover_pixels(colour, kind, strength, seed)))


if __name__ == "__main__":
    main()
