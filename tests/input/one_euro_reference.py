#!/usr/bin/env python3
"""Writes the reference output of the One Euro stabilizer for a scripted stroke.

The filter is written here from its published description, independently of
the C++ code: each value passes a first-order low-pass whose smoothing factor
is alpha = 1 / (1 + tau / Te), tau = 1 / (2 pi fc), Te = 1 / rate; the cutoff
is fc = mincutoff + beta * |dx'|, where dx' is the low-passed (at dcutoff)
derivative (x - previous raw x) * rate, 0 for the first value.

Parameters are those the stabilizer derives from its settings (dampening 0.8,
speed factor 0.7) in single precision: mincutoff = 1000^0.8 / 100,
beta = 0.0001 + 0.7 * 0.9999, dcutoff = 1, rate 240.

Run: python3 tests/input/one_euro_reference.py > tests/data/input/one_euro_reference.csv
"""
import math
import struct


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def alpha(rate, cutoff):
    tau = 1.0 / (2.0 * math.pi * cutoff)
    return 1.0 / (1.0 + tau * rate)


class OneEuro:
    def __init__(self, rate, mincutoff, beta, dcutoff):
        self.rate, self.mincutoff, self.beta, self.dcutoff = rate, mincutoff, beta, dcutoff
        self.x_prev_raw = None
        self.x_hat = None
        self.dx_hat = None

    def __call__(self, x):
        dx = 0.0 if self.x_prev_raw is None else (x - self.x_prev_raw) * self.rate
        a_d = alpha(self.rate, self.dcutoff)
        self.dx_hat = dx if self.dx_hat is None else a_d * dx + (1 - a_d) * self.dx_hat
        cutoff = self.mincutoff + self.beta * abs(self.dx_hat)
        a = alpha(self.rate, cutoff)
        self.x_hat = x if self.x_hat is None else a * x + (1 - a) * self.x_hat
        self.x_prev_raw = x
        return self.x_hat


def stroke(n=240):
    """A pen that starts slowly, speeds up along a curve and stops, with a
    small deterministic jitter (a linear congruential sequence)."""
    seed = 12345
    points = []
    for i in range(n):
        seed = (seed * 1103515245 + 12345) % 2**31
        jitter = (seed / 2**31 - 0.5) * 1.5
        t = i / 240.0
        points.append((200.0 + 400.0 * math.sin(1.7 * t) ** 2 + jitter,
                       150.0 + 120.0 * t + 60.0 * math.sin(5.0 * t) - jitter))
    return points


def main():
    rate = 240.0
    mincutoff = f32(f32(1000.0 ** f32(0.8)) / 100.0)
    beta = f32(f32(0.0001) + f32(f32(0.7) * f32(0.9999)))
    fx = OneEuro(rate, mincutoff, beta, 1.0)
    fy = OneEuro(rate, mincutoff, beta, 1.0)
    print("x_in,y_in,x_out,y_out")
    for x, y in stroke():
        print(f"{x:.17g},{y:.17g},{fx(x):.17g},{fy(y):.17g}")


if __name__ == "__main__":
    main()
