#!/usr/bin/env python3
"""Writes the default colour swatches the package ships,
assets/cannedcolorswatches/TamborelleDefaultSwatches.aco, from the table below.

The file has the one form the program writes (see src/io/ColorSwatchFile.cpp):
a version 2 section of RGB records with empty names, big-endian. The io tests
check that the program's own encoder gives these bytes for the same colours.
Run it again after changing the table: python3 tools/make-default-swatches.py
"""
import pathlib
import struct

# Red, green, blue as 0-255: greys, then the paint box (earths, reds, yellows,
# greens, blues, violets), then a few skin and sky tones.
COLOURS = [
    (0, 0, 0), (64, 64, 64), (128, 128, 128), (192, 192, 192), (255, 255, 255),
    (115, 74, 18), (160, 82, 45), (204, 119, 34), (227, 168, 87), (245, 222, 179),
    (139, 0, 0), (200, 16, 46), (227, 66, 52), (255, 99, 71), (255, 160, 122),
    (255, 191, 0), (255, 215, 0), (250, 235, 120), (255, 250, 205),
    (34, 85, 34), (46, 139, 87), (107, 142, 35), (144, 190, 109), (189, 236, 182),
    (0, 49, 83), (0, 71, 171), (65, 105, 225), (100, 149, 237), (135, 206, 235), (0, 128, 128),
    (75, 0, 130), (128, 0, 128), (153, 102, 204), (200, 162, 200), (255, 0, 255),
    (255, 224, 189), (234, 192, 134), (198, 134, 66), (141, 85, 36), (173, 216, 230),
]


def component(byte):
    # The encoder's rule on byte / 255: × 65535, + 0.5, clamped, truncated.
    return min(65535, max(0, int((byte / 255.0) * 65535.0 + 0.5)))


def encode(colours):
    out = bytearray(struct.pack(">HH", 2, len(colours)))
    for r, g, b in colours:
        out += struct.pack(">HHHHHIH", 0, component(r), component(g), component(b), 0, 1, 0)
    return bytes(out)


def main():
    target = pathlib.Path(__file__).resolve().parent.parent / "assets" / "cannedcolorswatches"
    target.mkdir(parents=True, exist_ok=True)
    (target / "TamborelleDefaultSwatches.aco").write_bytes(encode(COLOURS))


if __name__ == "__main__":
    main()
