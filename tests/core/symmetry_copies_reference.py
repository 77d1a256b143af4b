#!/usr/bin/env python3
"""Writes the table of symmetry copies that SymmetryCopiesTest.cpp checks.

Written from the description of the copies, independently of the C++ code,
with numpy matrices in row-vector form: a point [x, y, 1] times
[[m11, m12, 0], [m21, m22, 0], [m31, m32, 1]].

- Rotation about c by a: m11 = cos, m12 = sin, m21 = -sin, m22 = cos,
  m31 = cx (1 - cos) + cy sin, m32 = cy (1 - cos) - cx sin (a wrapped to [0, 2 pi)).
- Horizontal: x -> 2 cx - x; vertical: y -> 2 cy - y; mirror both: horizontal,
  point reflection, vertical.
- Rotational n (clamped to [1, 10]): for k = 1 .. n - 1 the rotation by
  360 - k * step degrees, step = float32(360 / n) added up in float32.
- Snowflake m: m <= 1 -> step 180, 3 copies, 1 rotation; 2..5 -> step 360 / m,
  2m - 1 copies, m - 1 rotations; >= 6 -> step 72, 9 copies, 4 rotations;
  rotations first, then rotations by 360 - k * step followed by x -> 2 cx - x.
- A figure angle H != 0 turns each copy T into R(360 - H) T R(H).
- Copy angle: direction of T(cx, cy + 1) - c, atan2 + 90 normalised to [0, 360)
  (0 for a zero vector), minus the mask angle in float32, reduced to [0, 360);
  the mirror-both point copy stores 180 minus it.

Run: /usr/bin/python3 tests/core/symmetry_copies_reference.py
and paste the output into kCopyCases of tests/core/SymmetryCopiesTest.cpp.
"""
import math

import numpy as np

f32 = np.float32


def rotation(degrees, cx, cy):
    a = math.fmod(degrees * 0.017453292519943295, 2 * math.pi)
    if a < 0:
        a += 2 * math.pi
    c, s = math.cos(a), math.sin(a)
    return np.array([[c, s, 0.0], [-s, c, 0.0], [cx * (1 - c) + cy * s, cy * (1 - c) - cx * s, 1.0]])


def matrix(m11, m12, m21, m22, m31, m32):
    return np.array([[m11, m12, 0.0], [m21, m22, 0.0], [m31, m32, 1.0]])


def mirror_x(cx):
    return matrix(-1, 0, 0, 1, 2 * cx, 0)


def reduce32(v):
    v = f32(v)
    if v >= 0:
        return f32(np.fmod(v, f32(360)))
    r = f32(360) - f32(np.fmod(-v, f32(360)))
    return f32(0) if r == f32(360) else r


def copy_angle(t, cx, cy, mask_angle):
    image = np.array([cx, cy + 1.0, 1.0]) @ t
    vx, vy = image[0] - cx, image[1] - cy
    direction = 0.0
    if vx != 0 or vy != 0:
        direction = math.degrees(math.atan2(vy, vx)) + 90.0
        direction = math.fmod(direction, 360.0) if direction >= 0 else 360.0 - math.fmod(-direction, 360.0)
        if direction == 360.0:
            direction = 0.0
    return reduce32(f32(direction) - f32(mask_angle))


def steps(step, n):
    turned = f32(0)
    out = []
    for _ in range(n):
        turned = f32(turned + step)
        out.append(360.0 - float(turned))
    return out


def copies(kind, rot, snow, angle, cx, cy, enabled, mask_angle):
    if not enabled:
        return []
    ts = []
    if kind == 0:
        ts = [mirror_x(cx)]
    elif kind == 1:
        ts = [matrix(1, 0, 0, -1, 0, 2 * cy)]
    elif kind == 2:
        ts = [mirror_x(cx), matrix(-1, 0, 0, -1, 2 * cx, 2 * cy), matrix(1, 0, 0, -1, 0, 2 * cy)]
    elif kind == 3:
        n = min(max(rot, 1), 10)
        ts = [rotation(d, cx, cy) for d in steps(f32(360) / f32(n), n - 1)]
    elif kind == 4:
        if snow <= 1:
            step, rotations, total = f32(180), 1, 3
        elif snow <= 5:
            step, rotations, total = f32(360) / f32(snow), snow - 1, 2 * snow - 1
        else:
            step, rotations, total = f32(72), 4, 9
        ts = [rotation(d, cx, cy) for d in steps(step, rotations)]
        ts += [rotation(d, cx, cy) @ mirror_x(cx) for d in steps(step, total - rotations)]
    else:
        return []
    if angle != 0:
        r1, r2 = rotation(360.0 - angle, cx, cy), rotation(angle, cx, cy)
        ts = [r1 @ t @ r2 for t in ts]
    out = []
    for i, t in enumerate(ts):
        a = copy_angle(t, cx, cy, mask_angle)
        if kind == 2 and i == 1:
            a = f32(180) - a
        out.append((t[0, 0], t[0, 1], t[1, 0], t[1, 1], t[2, 0], t[2, 1], float(a)))
    return out


CASES = [
    # label, kind, rotational, snowflake, angle, cx, cy, enabled, mask angle
    ("rotational 1", 3, 1, 5, 0.0, 120.0, 80.0, 1, 0.0),
    ("rotational 4", 3, 4, 5, 0.0, 120.0, 80.0, 1, 0.0),
    ("rotational 4 turned 25, mask 30", 3, 4, 5, 25.0, 120.0, 80.0, 1, 30.0),
    ("rotational 7", 3, 7, 5, 0.0, 120.0, 80.0, 1, 10.0),
    ("rotational 0 clamped to 1", 3, 0, 5, 0.0, 120.0, 80.0, 1, 0.0),
    ("rotational 11 clamped to 10", 3, 11, 5, 0.0, 120.0, 80.0, 1, 0.0),
    ("rotational 255 clamped to 10", 3, 255, 5, 0.0, 120.0, 80.0, 1, 0.0),
    ("rotational -3 clamped to 1", 3, -3, 5, 0.0, 120.0, 80.0, 1, 0.0),
    ("snowflake 1 as 2", 4, 4, 1, 0.0, 120.0, 80.0, 1, 0.0),
    ("snowflake 3 turned 40", 4, 4, 3, 40.0, 120.0, 80.0, 1, 0.0),
    ("snowflake 8 as 5", 4, 4, 8, 0.0, 120.0, 80.0, 1, 0.0),
    ("horizontal at 0", 0, 4, 5, 0.0, 100.0, 100.0, 1, 0.0),
    ("horizontal at 90", 0, 4, 5, 90.0, 100.0, 100.0, 1, 0.0),
    ("vertical at 0, mask 45", 1, 4, 5, 0.0, 120.0, 80.0, 1, 45.0),
    ("mirror both", 2, 4, 5, 0.0, 120.0, 80.0, 1, 0.0),
    ("mirror both turned 30, mask 20", 2, 4, 5, 30.0, 120.0, 80.0, 1, 20.0),
    ("mirror both off", 2, 4, 5, 0.0, 120.0, 80.0, 0, 0.0),
    ("unknown kind 7", 7, 4, 5, 0.0, 120.0, 80.0, 1, 0.0),
]


def main():
    for label, kind, rot, snow, angle, cx, cy, enabled, mask in CASES:
        rows = copies(kind, rot, snow, angle, cx, cy, enabled, mask)
        print(f'    {{"{label}", {kind}, {rot}, {snow}, {angle!r}f, {cx!r}f, {cy!r}f, {enabled}, {mask!r}f,')
        print("     {")
        for r in rows:
            print("         {" + ", ".join(f"{v:.17g}" for v in r) + "},")
        print("     }},")


if __name__ == "__main__":
    main()
