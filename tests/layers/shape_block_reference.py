#!/usr/bin/env python3
"""Writes the expected 576-byte mask shape blocks that ShapeGeometryBlockTest.cpp checks.

Written from the description of the block, independently of the C++ code, in
plain Python (doubles, with float32 rounding where the block stores a value).
The block is 144 32-bit words (36 registers x, y, z, w); word 4 r + c is
register r component c. Only the words the builder writes are listed:

- 21.xy target size, 21.zw 0; 18 colour (r, g, b, a);
- 27.y feather + 1; 22.xy centre; 26.y 1.0 inside / 0.0 outside; 25.z width,
  25.w height; 27.z width / 2, 27.w height / 2; 32.z kind (int); 26.z angle;
  26.w cos(angle); 27.x sin(angle);
- r(p) turns p about the centre by angle (y down):
  (cx + dx cos - dy sin, cy + dx sin + dy cos);
  L = 20000 for the infinite line, else width; P0 (22.zw) = r(cx, cy - L),
  P1 (23.xy) = r(cx, cy + L);
- by kind: infinite line P2 (23.zw) = r(cx, cy - 20000), P3 (24.xy) =
  r(cx, cy + 20000); curve P0..P2 = the control points; square corner 0 = P0
  turned by -45 degrees, corners 1..3 each the previous turned by +90 (22.zw,
  23.xy, 23.zw, 24.xy), 27.z = half the distance of corners 0 and 1; triangle
  26.w, 27.x = cos, sin of (360 - angle), vertex 0 = P0, vertex 1 = P0 turned by
  +120 degrees (2.0943951023931953 rad), vertex 2 = vertex 1 turned by +120;
  ellipse and rectangle: corners r(cx -/+ w, cy -/+ h) in the order (-,-),
  (+,-), (+,+), (-,+) to 22.zw, 23.xy, 23.zw, 24.xy, r(cx, cy + h) to 24.zw,
  27.z, 27.w = half the distances of corners 0-1 and 1-2;
- 32.w, 33.xyzw = 0; with the symmetry applied and on: 32.w count (at most
  nine), 33.x symmetry kind, per copy i sin and cos of its angle at words
  112 + i and 121 + i, row (m11, m21, m31) in register i, (m12, m22, m32) in
  register 9 + i. The copies are those of the symmetry record (see
  tests/core/symmetry_copies_reference.py), built here with scalar formulas.

Run: /usr/bin/python3 tests/layers/shape_block_reference.py
and paste the output into kBlocks of tests/layers/ShapeGeometryBlockTest.cpp.
"""
import math
import struct

DEG = 0.017453292519943295


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def fbits(v):
    return struct.unpack("<I", struct.pack("<f", v))[0]


def ibits(v):
    return struct.unpack("<I", struct.pack("<i", v))[0]


def turn(p, c, cs, sn):
    dx, dy = p[0] - c[0], p[1] - c[1]
    return (c[0] + dx * cs - dy * sn, c[1] + dx * sn + dy * cs)


def turn_deg(p, c, deg):
    r = deg * DEG
    return turn(p, c, math.cos(r), math.sin(r))


def half_distance(a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    return math.sqrt(dx * dx + dy * dy) * 0.5


# Symmetry copies: (m11, m12, m21, m22, m31, m32) tuples.
def rot(deg, cx, cy):
    a = math.fmod(deg * DEG, 2 * math.pi)
    if a < 0:
        a += 2 * math.pi
    c, s = math.cos(a), math.sin(a)
    return (c, s, -s, c, cx * (1 - c) + cy * s, cy * (1 - c) - cx * s)


def mul(a, b):
    return (a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],
            a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3],
            a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5])


def accumulated(step, n):
    out, t = [], f32(0.0)
    for _ in range(n):
        t = f32(t + step)
        out.append(360.0 - t)
    return out


def reduce32(v):
    v = f32(v)
    if v >= 0:
        return f32(math.fmod(v, 360.0))
    r = f32(360.0 - f32(math.fmod(-v, 360.0)))
    return 0.0 if r == 360.0 else r


def copy_angle(t, cx, cy, mask_angle):
    x, y = cx, cy + 1.0
    ix, iy = x * t[0] + y * t[2] + t[4], x * t[1] + y * t[3] + t[5]
    vx, vy = ix - cx, iy - cy
    d = 0.0
    if vx != 0 or vy != 0:
        d = math.atan2(vy, vx) * 57.29577951308232 + 90.0
        d = math.fmod(d, 360.0) if d >= 0 else 360.0 - math.fmod(-d, 360.0)
        if d == 360.0:
            d = 0.0
    return reduce32(f32(d) - f32(mask_angle))


def symmetry_copies(sym, mask_angle):
    kind, rcount, scount, angle, cx, cy = sym
    angle, cx, cy = f32(angle), f32(cx), f32(cy)
    if kind == 0:
        ts = [(-1.0, 0.0, 0.0, 1.0, 2 * cx, 0.0)]
    elif kind == 1:
        ts = [(1.0, 0.0, 0.0, -1.0, 0.0, 2 * cy)]
    elif kind == 2:
        ts = [(-1.0, 0.0, 0.0, 1.0, 2 * cx, 0.0), (-1.0, 0.0, 0.0, -1.0, 2 * cx, 2 * cy),
              (1.0, 0.0, 0.0, -1.0, 0.0, 2 * cy)]
    elif kind == 3:
        n = min(max(rcount, 1), 10)
        ts = [rot(d, cx, cy) for d in accumulated(f32(360.0 / n), n - 1)]
    else:
        if scount <= 1:
            step, rots, total = 180.0, 1, 3
        elif scount <= 5:
            step, rots, total = f32(360.0 / scount), scount - 1, 2 * scount - 1
        else:
            step, rots, total = 72.0, 4, 9
        ts = [rot(d, cx, cy) for d in accumulated(step, rots)]
        for d in accumulated(step, total - rots):
            r = rot(d, cx, cy)
            ts.append((-r[0], r[1], -r[2], r[3], 2 * cx - r[4], r[5]))
    if angle != 0:
        r1, r2 = rot(360.0 - angle, cx, cy), rot(angle, cx, cy)
        ts = [mul(mul(r1, t), r2) for t in ts]
    angles = []
    for i, t in enumerate(ts):
        a = copy_angle(t, cx, cy, mask_angle)
        angles.append(f32(180.0 - a) if kind == 2 and i == 1 else a)
    return ts[:9], angles[:9], kind


def block(shape, target, color, sym):
    kind, angle, cx, cy, w, h, pts, feather, inside, apply = shape
    # The record holds 32-bit floats.
    angle, cx, cy, w, h, feather = (f32(v) for v in (angle, cx, cy, w, h, feather))
    words = {}

    def put(i, v):
        words[i] = fbits(f32(v))

    def put_point(i, p):
        put(i, p[0])
        put(i + 1, p[1])

    put(84, target[0]); put(85, target[1]); put(86, 0.0); put(87, 0.0)
    for k in range(4):
        put(72 + k, color[k])
    c = (cx, cy)
    a = angle * DEG
    cs, sn = math.cos(a), math.sin(a)
    put(109, f32(feather) + 1.0)
    put_point(88, c)
    put(105, 1.0 if inside else 0.0)
    put(102, w); put(103, h)
    put(110, f32(w) * 0.5); put(111, f32(h) * 0.5)
    words[130] = ibits(kind)
    put(106, angle); put(107, cs); put(108, sn)
    reach = 20000.0 if kind == 0 else f32(w)
    p0 = turn((cx, cy - reach), c, cs, sn)
    put_point(90, p0)
    put_point(92, turn((cx, cy + reach), c, cs, sn))
    if kind == 0:
        put_point(94, turn((cx, cy - 20000.0), c, cs, sn))
        put_point(96, turn((cx, cy + 20000.0), c, cs, sn))
    elif kind == 2:
        for i, p in enumerate(pts):
            put_point(90 + 2 * i, p)
    elif kind == 3:
        corners = [turn_deg(p0, c, -45.0)]
        for _ in range(3):
            corners.append(turn_deg(corners[-1], c, 90.0))
        for i, p in enumerate(corners):
            put_point(90 + 2 * i, p)
        put(110, half_distance(corners[0], corners[1]))
    elif kind == 4:
        b = (360.0 - angle) * DEG
        put(107, math.cos(b)); put(108, math.sin(b))
        third = 2.0943951023931953
        v1 = turn(p0, c, math.cos(third), math.sin(third))
        v2 = turn(v1, c, math.cos(third), math.sin(third))
        put_point(90, p0); put_point(92, v1); put_point(94, v2)
    elif kind in (6, 7):
        wd, ht = f32(w), f32(h)
        corners = [turn((cx - wd, cy - ht), c, cs, sn), turn((cx + wd, cy - ht), c, cs, sn),
                   turn((cx + wd, cy + ht), c, cs, sn), turn((cx - wd, cy + ht), c, cs, sn),
                   turn((cx, cy + ht), c, cs, sn)]
        for i, p in enumerate(corners):
            put_point(90 + 2 * i, p)
        put(110, half_distance(corners[0], corners[1]))
        put(111, half_distance(corners[1], corners[2]))
    for i in (131, 132, 133, 134, 135):
        words[i] = 0
    if apply and sym is not None:
        ts, angles, skind = symmetry_copies(sym, angle)
        words[131] = ibits(len(ts))
        words[132] = ibits(skind)
        for i, (t, ca) in enumerate(zip(ts, angles)):
            r = ca * DEG
            put(112 + i, math.sin(r))
            put(121 + i, math.cos(r))
            put(4 * i, t[0]); put(4 * i + 1, t[2]); put(4 * i + 2, t[4])
            put(4 * (9 + i), t[1]); put(4 * (9 + i) + 1, t[3]); put(4 * (9 + i) + 2, t[5])
    return words


NO_POINTS = ((0.0, 0.0), (0.2, 0.0), (1.0, 0.0))
CURVE = ((10.0, 20.0), (200.0, 50.0), (300.0, 400.0))
# label, (kind, angle, cx, cy, width, height, control points, feather, inside,
# apply symmetry), symmetry (kind, rotational, snowflake, angle, cx, cy) or None when off
CASES = [
    ("infinite line", (0, 30.0, 400.0, 300.0, 50.0, 66.6, NO_POINTS, 10.0, True, False), None),
    ("line outside", (1, 0.0, 400.0, 300.0, 80.0, 66.6, NO_POINTS, 0.0, False, False), None),
    ("curve", (2, 10.0, 250.0, 200.0, 100.0, 66.6, CURVE, 10.0, True, False), None),
    ("square", (3, 15.0, 400.0, 300.0, 100.0, 66.6, NO_POINTS, 10.0, True, False), None),
    ("triangle", (4, 40.0, 400.0, 300.0, 120.0, 66.6, NO_POINTS, 10.0, True, False), None),
    ("circle", (5, 0.0, 320.0, 240.0, 90.0, 66.6, NO_POINTS, 25.0, True, False), None),
    ("ellipse", (6, 60.0, 400.0, 300.0, 120.0, 70.0, NO_POINTS, 10.0, True, False), None),
    ("rectangle outside", (7, 330.0, 400.0, 300.0, 150.0, 40.0, NO_POINTS, 800.0, False, False), None),
    ("circle, rotational 4", (5, 0.0, 300.0, 200.0, 50.0, 66.6, NO_POINTS, 10.0, True, True),
     (3, 4, 5, 0.0, 400.0, 300.0)),
    ("circle, rotational 255 writes nine copies", (5, 0.0, 300.0, 200.0, 50.0, 66.6, NO_POINTS, 10.0, True, True),
     (3, 255, 5, 0.0, 400.0, 300.0)),
    ("ellipse, mirror both turned 30", (6, 20.0, 300.0, 200.0, 80.0, 40.0, NO_POINTS, 10.0, True, True),
     (2, 4, 5, 30.0, 350.0, 250.0)),
    ("triangle, snowflake 8", (4, 0.0, 300.0, 200.0, 60.0, 66.6, NO_POINTS, 10.0, False, True),
     (4, 4, 8, 0.0, 400.0, 300.0)),
    ("circle, vertical mirror", (5, 0.0, 300.0, 200.0, 50.0, 66.6, NO_POINTS, 10.0, True, True),
     (1, 4, 5, 0.0, 400.0, 300.0)),
    ("circle, symmetry on but not applied", (5, 0.0, 300.0, 200.0, 50.0, 66.6, NO_POINTS, 10.0, True, False),
     (3, 4, 5, 0.0, 400.0, 300.0)),
]
TARGET = (800.0, 600.0)
COLOR = (0.25, 0.5, 0.125, 0.75)  # red, green, blue, alpha


def main():
    for label, shape, sym in CASES:
        kind, angle, cx, cy, w, h, pts, feather, inside, apply = shape
        words = block(shape, TARGET, COLOR, sym)
        s = sym if sym is not None else (0, 4, 5, 0.0, 100.0, 100.0)
        pts_text = ", ".join(f"{{{p[0]!r}, {p[1]!r}}}" for p in pts)
        print(f'    {{"{label}", {{{kind}, {angle!r}f, {cx!r}f, {cy!r}f, {w!r}f, {h!r}f, {{{pts_text}}}, '
              f'{feather!r}f, {int(inside)}, {int(apply)}}},')
        print(f'     {{{s[0]}, {s[1]}, {s[2]}, {s[3]!r}f, {s[4]!r}f, {s[5]!r}f, {int(sym is not None)}}},')
        items = sorted(words.items())
        lines = []
        for i in range(0, len(items), 6):
            lines.append("      " + " ".join(f"{{{k}, 0x{v:08x}u}}," for k, v in items[i:i + 6]))
        print("     {\n" + "\n".join(lines) + "\n     }},")


if __name__ == "__main__":
    main()
