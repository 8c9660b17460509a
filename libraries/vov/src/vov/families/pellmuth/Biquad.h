#pragma once

// Biquad coefficients of the equaliser filters that the device runs on each input, and the
// fixed-point form in which the device takes them. The host computes them: the device only
// runs the filters.

#include "vov/SignalProcessing.h"

#include "utils/Error.h"

#include <array>
#include <cstdint>

namespace vov::pellmuth
{

// b0, b1, b2 feed forward, a1, a2 feed back; all divided by a0.
enum class BiquadCoefficientId : int
{
    b0 = 0,
    b1 = 1,
    b2 = 2,
    a1 = 3,
    a2 = 4,
};

// b0, b1, b2, a1, a2 divided by a0, then 0.
using FloatingPointCoefficients = std::array<double, 6>;
// b0, b1, b2, a1, a2 as the device stores them: 28 fraction bits, the feedback pair negated.
using FixedPointCoefficients = std::array<std::int32_t, 5>;

inline constexpr int fixedPointFractionBits = 28;

// The filter that passes everything unchanged: a peak of 0 dB at 1 Hz.
filters::Filter flatFilter();

FloatingPointCoefficients normalise(double b0, double b1, double b2, double a0, double a1, double a2);

// Q is the reciprocal of the description's q; A is the square root of the linear gain.
FloatingPointCoefficients calculatePeakCoefficients(double sampleRate, double frequency, double Q, double A);
FloatingPointCoefficients calculateHighPassCoefficients(double sampleRate, double frequency, double Q);
FloatingPointCoefficients calculateHighShelfCoefficients(double sampleRate, double frequency, double Q, double A);

// Whether the device keeps the coefficient negated.
bool invertCoefficient(BiquadCoefficientId id) noexcept;

// A value outside the fixed-point range (from -8 up to just below 8) is refused rather than
// clipped: a clipped feedback coefficient can turn a stable filter into an unstable one.
utils::Result<std::int32_t> convertCoefficientFromFloatingToFixedPoint(BiquadCoefficientId id, double value);
utils::Result<FixedPointCoefficients> convertToFixedPoint(const FloatingPointCoefficients& coefficients);

// The stored coefficients of the filter at the sample rate; a rate that is not above 0 Hz has
// no filter and is refused.
utils::Result<FixedPointCoefficients> calculateCoefficients(const filters::Filter& filter, double sampleRate);

} // namespace vov::pellmuth
