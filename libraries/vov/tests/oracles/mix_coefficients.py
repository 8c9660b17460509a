#!/usr/bin/env python3
"""Expected mixer coefficients, computed apart from the code they check.

Each step of the mixer's single-precision arithmetic is done in double precision and rounded to
the nearest float32, so the table matches a correctly rounded float32 computation to within an
ulp or two. Run it and paste its output into MixSolverTests.cpp.
"""

import math
import struct


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


HALF_PI = f32(f32(math.acos(-1.0)) * 0.5)


def gain(level_db):
    if not level_db >= -128.0:
        return 0.0
    exponent = f32(f32(0.05) * f32(level_db))
    try:
        return f32(10.0 ** exponent)
    except OverflowError:
        return math.inf


def position(pan):
    if pan < -1.0:
        return 0.0
    return f32(f32(min(1.0, pan) + 1.0) * 0.5)


def finite_or_silence(x):
    return x if math.isfinite(x) else 0.0


def product(a, b):
    if (a == 0.0 and math.isinf(b)) or (b == 0.0 and math.isinf(a)):
        return math.nan
    return f32(a * b) if math.isfinite(a * b) else math.inf


def solve(level, pan, muted, bus_level, bus_muted):
    if muted or bus_muted:
        return 0.0, 0.0
    p = position(pan)
    left = f32(math.sin(f32(f32(1.0 - p) * HALF_PI)))
    right = f32(math.sin(f32(p * HALF_PI)))
    g = product(gain(level), gain(bus_level))
    return finite_or_silence(product(left, g)), finite_or_silence(product(right, g))


def balanced_level(level_db, factor):
    """A level in dB scaled by a linear factor, floored at -128 dB."""
    linear = gain(level_db)
    y = f32(linear * factor)
    if not y > 0.0:
        return -128.0
    return max(f32(20.0 * f32(math.log10(y))), -128.0)


def balance_factors(pan):
    e = position(pan)
    left = f32(math.sin(f32(f32(1.0 - e) * HALF_PI))) if pan > 0.0 else 1.0
    right = f32(math.sin(f32(e * HALF_PI))) if pan < 0.0 else 1.0
    return left, right


def literal(x):
    if math.isnan(x):
        return "nan"
    if math.isinf(x):
        return "inf" if x > 0 else "-inf"
    return repr(f32(x)) + "f"


SINGLE_CASES = [
    # name, level, pan, effective mute, bus level, bus effective mute
    ("centred at 0 dB", 0.0, 0.0, False, 0.0, False),
    ("hard left", 0.0, -1.0, False, 0.0, False),
    ("hard right", 0.0, 1.0, False, 0.0, False),
    ("beyond hard left", 0.0, -2.0, False, 0.0, False),
    ("beyond hard right", 0.0, 5.0, False, 0.0, False),
    ("half right at -6 dB", -6.0, 0.5, False, 0.0, False),
    ("bus at -6 dB", 0.0, 0.0, False, -6.0, False),
    ("input and bus levels multiply", -10.0, -0.25, False, -3.0, False),
    ("exactly -128 dB is not silence", -128.0, -1.0, False, 0.0, False),
    ("below -128 dB is silence", -128.5, 0.0, False, 0.0, False),
    ("muted input", 0.0, 0.0, True, 0.0, False),
    ("muted bus", 0.0, 0.0, False, 0.0, True),
    ("level not a number", math.nan, 0.0, False, 0.0, False),
    ("infinite level", math.inf, 0.0, False, 0.0, False),
    ("overflowing level", 1000.0, 0.0, False, 0.0, False),
    ("infinite bus level", 0.0, 0.0, False, math.inf, False),
]

BALANCE_CASES = [
    # name, left level, right level, pan of the left input, bus level
    ("centred pair keeps both levels", -6.0, -6.0, 0.0, 0.0),
    ("balance at 0.5 lowers the left by sin(pi/8)", 0.0, 0.0, 0.5, 0.0),
    ("balance at -0.5 lowers the right by sin(pi/8)", 0.0, 0.0, -0.5, 0.0),
    ("balance hard right floors the left at -128 dB", -3.0, -3.0, 1.0, -6.0),
]


def main():
    print("// name, level, pan, effective mute, bus level, bus effective mute -> left, right")
    for name, level, pan, muted, bus_level, bus_muted in SINGLE_CASES:
        left, right = solve(level, pan, muted, bus_level, bus_muted)
        print('{{ "{}", {}, {}, {}, {}, {}, {}, {} }},'.format(name, literal(level), literal(pan),
            "true" if muted else "false", literal(bus_level), "true" if bus_muted else "false",
            literal(left), literal(right)))
    print()
    print("// name, left level, right level, pan, bus level -> left input (left, right), right input (left, right)")
    for name, left_level, right_level, pan, bus_level in BALANCE_CASES:
        f, g = balance_factors(pan)
        a = solve(balanced_level(left_level, f), -1.0, False, bus_level, False)
        b = solve(balanced_level(right_level, g), 1.0, False, bus_level, False)
        print('{{ "{}", {}, {}, {}, {}, {{ {}, {} }}, {{ {}, {} }} }},'.format(name, literal(left_level),
            literal(right_level), literal(pan), literal(bus_level), literal(a[0]), literal(a[1]), literal(b[0]),
            literal(b[1])))


if __name__ == "__main__":
    main()
