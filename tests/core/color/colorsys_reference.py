#!/usr/bin/env python3
"""Writes the table of colours that HueRingAndConversionsTest.cpp checks.

Every conversion comes from Python's colorsys, independently of the C++ code.
Note colorsys's orders: rgb_to_hls returns (H, L, S) and hls_to_rgb takes
(H, L, S); the table is written as (H, S, L), the order of the C++ colours.
The ring hue is the hue the picker's ring shows in the direction of the
colour's hue marker: degrees clockwise from straight up, yellow at the top,
computed here from the screen direction with atan2 as a point would be.

Run: /usr/bin/python3 tests/core/color/colorsys_reference.py
and paste the output into kColorsysCases of tests/core/color/HueRingAndConversionsTest.cpp.
"""
import colorsys
import math

rgbs = [
    (1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0), (1.0, 1.0, 0.0), (0.0, 1.0, 1.0), (1.0, 0.0, 1.0),
    (1.0, 1.0, 1.0), (0.0, 0.0, 0.0), (0.5, 0.5, 0.5), (0.2, 0.4, 0.6), (0.9, 0.1, 0.3), (0.25, 0.75, 0.5),
    (0.6, 0.3, 0.1), (0.05, 0.1, 0.95), (0.99, 0.98, 0.2), (0.33, 0.0, 0.66), (0.1, 0.9, 0.85),
    (0.75, 0.6, 0.7),
]


def ring_angle_of_hue(h):
    # The marker's direction: the marker sits at ((h + 5/6) mod 1) turns clockwise from up.
    return ((h + 5.0 / 6.0) % 1.0) * 360.0


def ring_hue_at(angle):
    # A point in that direction (screen y down) and its hue, as the ring maps it.
    x = math.sin(math.radians(angle))
    y = -math.cos(math.radians(angle))
    theta = (math.degrees(math.atan2(y, x)) + 90.0) % 360.0
    return (theta / 360.0 + 1.0 / 6.0) % 1.0


print("// r, g, b; HSL hue, saturation, lightness; HSV hue, saturation, value; ring angle")
for r, g, b in rgbs:
    h, l, s = colorsys.rgb_to_hls(r, g, b)
    hv, sv, v = colorsys.rgb_to_hsv(r, g, b)
    angle = ring_angle_of_hue(h)
    assert abs(((ring_hue_at(angle) - h + 0.5) % 1.0) - 0.5) < 1e-9
    back = colorsys.hls_to_rgb(h, l, s)
    assert max(abs(back[0] - r), abs(back[1] - g), abs(back[2] - b)) < 1e-9
    print("    {%.4f, %.4f, %.4f, %.9f, %.9f, %.9f, %.9f, %.9f, %.9f, %.6f}," %
          (r, g, b, h, s, l, hv, sv, v, angle))
