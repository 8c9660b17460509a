#!/usr/bin/env python3
"""Expected equaliser coefficients in the device's fixed-point form, computed apart from the code
they check.

Written from the filter formulas (the peaking and shelving filters of the Audio EQ Cookbook in
their Q form; the high-pass through the bilinear transform's K = tan(pi f0 / fs)) with the
device's conventions: Q is the reciprocal of the description's q taken in float32, the sqrt of
the linear gain is A, coefficients are divided by a0, the two feedback coefficients are stored
negated, and each is scaled by 2^28 and truncated toward zero. Run it and paste its output into
PellmuthProcessorTests.cpp.
"""

import math
import struct


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def gain_of(db):
    return f32(10.0 ** (db / 20.0))


def fixed(values):
    b0, b1, b2, a0, a1, a2 = values
    normalised = [b0 / a0, b1 / a0, b2 / a0, -a1 / a0, -a2 / a0]
    return [int(math.trunc(v * 2 ** 28)) for v in normalised]


def peak(fs, f0, q, gain):
    Q = f32(1.0 / f32(q))
    A = math.sqrt(gain)
    w0 = 2 * math.pi * max(2.0, f0) / fs
    alpha = math.sin(w0) / (2 * Q)
    return fixed([1 + alpha * A, -2 * math.cos(w0), 1 - alpha * A, 1 + alpha / A, -2 * math.cos(w0), 1 - alpha / A])


def high_pass(fs, f0, q):
    # The cookbook's high-pass, written with w0 and alpha rather than K: the same filter.
    Q = f32(1.0 / f32(q))
    w0 = 2 * math.pi * f0 / fs
    alpha = math.sin(w0) / (2 * Q)
    c = math.cos(w0)
    return fixed([(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha])


def high_shelf(fs, f0, q, gain):
    Q = f32(1.0 / f32(q))
    A = math.sqrt(gain)
    w0 = 2 * math.pi * max(2.0, f0) / fs
    c = math.cos(w0)
    t = 2 * math.sqrt(A) * math.sin(w0) / (2 * Q)
    return fixed([A * ((A + 1) + (A - 1) * c + t), -2 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - t),
                  (A + 1) - (A - 1) * c + t, 2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - t])


Q_HALF = struct.unpack("f", struct.pack("I", 0x3F3504F3))[0]

cases = [
    ("peak 1000 Hz +6 dB", peak(48000, 1000, Q_HALF, gain_of(6))),
    ("flat", peak(48000, 1, Q_HALF, 1.0)),
    ("high-pass 80 Hz", high_pass(48000, 80, Q_HALF)),
    ("high shelf 8000 Hz +6 dB", high_shelf(48000, 8000, Q_HALF, gain_of(6))),
    ("peak 1000 Hz +6 dB at 96 kHz", peak(96000, 1000, Q_HALF, gain_of(6))),
]
for name, values in cases:
    print("// " + name)
    print("{ " + ", ".join(str(v) for v in values) + " },")
