/*
 * Turns a peaking, high-pass or high-shelf description into the fixed-point biquad coefficients a
 * device takes. calculateCoefficients checks the sample rate, reduces the filter to a Shape and
 * picks the formula for its kind. Each formula ends in normalise, and convertToFixedPoint then
 * scales the results one by one, failing as a whole if one does not fit. The functions keep no
 * state between calls.
 */
#include "vov/families/pellmuth/Biquad.h"

#include "vov/Result.h"

#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <variant>

namespace vov::pellmuth
{

namespace
{

// Below 2 Hz the peak and shelf formulas would need an ever longer filter; the device's lowest
// frequency is taken instead.
constexpr double lowestCentreFrequency = 2.0;

constexpr auto twoToThe28 = static_cast<double>(1 << fixedPointFractionBits);

struct Shape
{
    double frequency;
    double Q;
    // Square root of the linear gain, so a gain of 4 gives 2. A high-pass has no gain and leaves
    // it at 0, unread.
    double A;
};

// The description's q is a bandwidth; the formulas take its reciprocal, formed in single
// precision as the device's tools do.
template <typename Kind>
Shape shapeOf(const Kind& filter)
{
    double A = 0.0;
    if constexpr (! std::is_same_v<Kind, filters::HighPass>)
    {
        const auto gain = static_cast<double>(filter.gain.toGain());
        A = gain < 0.0 ? 0.0 : std::sqrt(gain);
    }
    return { static_cast<double>(filter.frequency), static_cast<double>(1.0f / filter.q), A };
}

} // namespace

filters::Filter flatFilter()
{
    return filters::Peaking { 1.0f, std::bit_cast<float>(0x3F3504F3u), utils::Level(1.0f) };
}

FloatingPointCoefficients normalise(double b0, double b1, double b2, double a0, double a1, double a2)
{
    // A zero a0 yields all-zero coefficients instead of a division by zero.
    const auto s = a0 == 0.0 ? 0.0 : 1.0 / a0;
    return { b0 * s, b1 * s, b2 * s, a1 * s, a2 * s, 0.0 };
}

// At the centre frequency the response is A times A, the requested gain. With A = 1 numerator and
// denominator match, and the signal passes unchanged.
FloatingPointCoefficients calculatePeakCoefficients(double sampleRate, double frequency, double Q, double A)
{
    const auto w0 = 2.0 * std::numbers::pi * std::max(lowestCentreFrequency, frequency) / sampleRate;
    const auto alpha = std::sin(w0) / (2.0 * Q);
    const auto cosine = -2.0 * std::cos(w0);
    return normalise(1.0 + alpha * A, cosine, 1.0 - alpha * A, 1.0 + alpha / A, cosine, 1.0 - alpha / A);
}

// The numerator 1, -2, 1 sums to zero, which blocks DC. At a quarter of the sample rate K is 1, so
// a1 comes out as about 0.
FloatingPointCoefficients calculateHighPassCoefficients(double sampleRate, double frequency, double Q)
{
    const auto K = std::tan(std::numbers::pi * frequency / sampleRate);
    const auto KK = K * K;
    return normalise(1.0, -2.0, 1.0, 1.0 + K / Q + KK, 2.0 * (KK - 1.0), 1.0 - K / Q + KK);
}

// The response is 1 at DC and rises to A times A at half the sample rate.
FloatingPointCoefficients calculateHighShelfCoefficients(double sampleRate, double frequency, double Q, double A)
{
    const auto w0 = 2.0 * std::numbers::pi * std::max(lowestCentreFrequency, frequency) / sampleRate;
    const auto c = std::cos(w0);
    const auto t = std::sqrt(A) * std::sin(w0) / Q;
    return normalise(A * ((A + 1.0) + (A - 1.0) * c + t), -2.0 * A * ((A - 1.0) + (A + 1.0) * c),
        A * ((A + 1.0) + (A - 1.0) * c - t), (A + 1.0) - (A - 1.0) * c + t, 2.0 * ((A - 1.0) - (A + 1.0) * c),
        (A + 1.0) - (A - 1.0) * c - t);
}

bool invertCoefficient(BiquadCoefficientId id) noexcept
{
    return id == BiquadCoefficientId::a1 || id == BiquadCoefficientId::a2;
}

utils::Result<std::int32_t> convertCoefficientFromFloatingToFixedPoint(BiquadCoefficientId id, double value)
{
    // Feedback terms change sign here: an a1 of -1.5 is stored as +1.5 times the scale.
    const auto scaled = std::trunc((invertCoefficient(id) ? -value : value) * twoToThe28);
    // Written as a negated range test so that NaN fails too; casting an unrepresentable value to
    // an integer would be undefined.
    if (! (scaled >= static_cast<double>(std::numeric_limits<std::int32_t>::min())
            && scaled <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        return result::error("Filter coefficient {} does not fit the device's range: {}", static_cast<int>(id), value);
    return static_cast<std::int32_t>(scaled);
}

utils::Result<FixedPointCoefficients> convertToFixedPoint(const FloatingPointCoefficients& coefficients)
{
    FixedPointCoefficients fixed {};
    for (std::size_t i = 0; i < fixed.size(); ++i)
    {
        // The array position serves as the id, so normalise's output order must agree with
        // BiquadCoefficientId, or the wrong terms are negated.
        auto converted
            = convertCoefficientFromFloatingToFixedPoint(static_cast<BiquadCoefficientId>(i), coefficients[i]);
        if (! converted)
            return utils::unexpected(std::move(converted).error());
        fixed[i] = *converted;
    }
    return fixed;
}

utils::Result<FixedPointCoefficients> calculateCoefficients(const filters::Filter& filter, double sampleRate)
{
    // The negated comparison also catches NaN.
    if (! (sampleRate > 0.0) || ! std::isfinite(sampleRate))
        return result::error("Cannot compute filter coefficients at a sample rate of {} Hz", sampleRate);
    const auto floating = std::visit(
        [&](const auto& kind)
        {
            using Kind = std::decay_t<decltype(kind)>;
            const auto shape = shapeOf(kind);
            if constexpr (std::is_same_v<Kind, filters::Peaking>)
                return calculatePeakCoefficients(sampleRate, shape.frequency, shape.Q, shape.A);
            else if constexpr (std::is_same_v<Kind, filters::HighPass>)
                return calculateHighPassCoefficients(sampleRate, shape.frequency, shape.Q);
            else
                return calculateHighShelfCoefficients(sampleRate, shape.frequency, shape.Q, shape.A);
        },
        filter);
    return convertToFixedPoint(floating);
}

} // namespace vov::pellmuth
