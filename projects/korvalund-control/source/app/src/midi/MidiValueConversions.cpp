#include "midi/MidiValueConversions.h"

#include <algorithm>
#include <cmath>

namespace tamberly::midi::conversions
{

namespace
{

// ln 0.75 / ln (128 / 134): 0 dB sits at three quarters of the travel over -128 to +6 dB.
constexpr double mixerSkew = 6.279960405083658;
constexpr double mixerFloorDecibels = -128.0;
constexpr double mixerSpanDecibels = 134.0;
// ln 0.5 / ln (102 / 127): -25 dB sits at mid travel over -127 to 0 dB.
constexpr double outputSkew = 3.1619619038617595;
constexpr double outputFloorDecibels = -127.0;
constexpr double outputSpanDecibels = 127.0;

// A received value as a fraction of the travel, at most 1.
double toTravel(Value value)
{
    return std::min(1.0, static_cast<double>(value) / 127.0);
}

// Not a number (a gain the device reported as such) counts as the bottom.
Value toPosition(double travel)
{
    if (! (travel > 0.0))
        return 0;
    return static_cast<Value>(std::round(127.0 * std::min(travel, 1.0)));
}

Value fromSkewedLevel(const utils::Level& level, double floor, double span, double skew)
{
    const auto travel = std::clamp((level.toDecibels() - floor) / span, 0.0, 1.0);
    return toPosition(std::pow(travel, skew));
}

double toSkewedDecibels(Value value, double floor, double span, double skew)
{
    const auto travel = toTravel(value);
    return (travel > 0.0 ? std::pow(travel, 1.0 / skew) : 0.0) * span + floor;
}

// A range of no width (or none at all) has one position and one value: 0 and its minimum, never
// a division by zero.
struct DecibelRange
{
    double minimum;
    double width;

    explicit DecibelRange(const vov::GainRange& range)
        : minimum(range.minimum.toDecibels())
        , width(range.maximum.toDecibels() - minimum)
    {
    }

    bool isDegenerate() const { return ! (std::abs(width) > 0.0) || ! std::isfinite(width); }
};

} // namespace

Value fromMixerLevel(const utils::Level& level)
{
    return fromSkewedLevel(level, mixerFloorDecibels, mixerSpanDecibels, mixerSkew);
}

utils::Level toMixerLevel(Value value)
{
    return utils::Decibels(toSkewedDecibels(value, mixerFloorDecibels, mixerSpanDecibels, mixerSkew)).toLevel();
}

Value fromOutputLevel(const utils::Level& level)
{
    return fromSkewedLevel(level, outputFloorDecibels, outputSpanDecibels, outputSkew);
}

utils::Level toOutputLevel(Value value)
{
    return utils::Decibels(toSkewedDecibels(value, outputFloorDecibels, outputSpanDecibels, outputSkew)).toLevel();
}

Value fromPan(const vov::PanPosition& pan)
{
    const auto p = static_cast<double>(pan.value());
    return static_cast<Value>(std::round(p * (p < 0.0 ? 64.0 : 63.0) + 64.0));
}

vov::PanPosition toPan(Value value)
{
    const auto x = static_cast<float>(std::min<int>(value, 127) - 64);
    return vov::PanPosition::construct(x < 0.0f ? x / 64.0f : x / 63.0f).value_or(vov::PanPosition {});
}

Value fromPreampGain(const vov::GainRange& range, const utils::Level& gain)
{
    const DecibelRange decibels(range);
    if (decibels.isDegenerate())
        return 0;
    return toPosition((gain.toDecibels() - decibels.minimum) / decibels.width);
}

utils::Level toPreampGain(const vov::GainRange& range, Value value)
{
    const DecibelRange decibels(range);
    if (decibels.isDegenerate())
        return range.minimum;
    return utils::Decibels(toTravel(value) * decibels.width + decibels.minimum).toLevel();
}

Value fromAmount(const vov::ValueWithRange<int>& amount)
{
    if (amount.max == amount.min)
        return 0;
    // In double precision, which holds every difference of two ints exactly: a range from the
    // device may span more than an int holds, and single precision would round it to nothing.
    const auto travel = (static_cast<double>(amount.value) - static_cast<double>(amount.min))
        / (static_cast<double>(amount.max) - static_cast<double>(amount.min));
    return static_cast<Value>(127.0 * std::clamp(travel, 0.0, 1.0));
}

int toAmount(const vov::ValueWithRange<int>& amount, Value value)
{
    const auto travel = std::min(1.0f, static_cast<float>(value) / 127.0f);
    const auto low = static_cast<float>(amount.min);
    const auto result = low + travel * (static_cast<float>(amount.max) - low);
    // Single precision may round past the range's end, and past what an int holds.
    const auto [bottom, top] = std::minmax(amount.min, amount.max);
    return static_cast<int>(
        std::clamp(static_cast<double>(result), static_cast<double>(bottom), static_cast<double>(top)));
}

} // namespace tamberly::midi::conversions
