/*
 * Converts between the decibels of a level control and linear gain, and gives levels and trims one
 * common range.
 */
#include "ui/routing/RoutingLevels.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

namespace
{

constexpr double routingLevelFloor = -128.0;

} // namespace

juce::NormalisableRange<double> getLevelRange()
{
    // ln 0.5 / ln(102 / 127): the skew that puts -25 dB half way.
    juce::NormalisableRange<double> range(-127.0, 0.0, 1.0);
    range.skew = 3.1619619038617595;
    range.symmetricSkew = false;
    return range;
}

juce::NormalisableRange<double> getTrimRange()
{
    return getLevelRange();
}

utils::Level levelFromControlValue(double decibels)
{
    // The negated comparison sends NaN to silence as well. Above the floor, -20 dB becomes a gain
    // of 0.1; the range's lowest step, -127, is still above the floor and so not quite silent.
    if (! (decibels > routingLevelFloor))
        return utils::Level { 0.0f };
    return utils::Level { static_cast<float>(std::pow(10.0, decibels * 0.05)) };
}

double controlValueFromLevel(const utils::Level& level)
{
    const auto gain = static_cast<double>(level.toGain());
    if (gain <= 0.0)
        return routingLevelFloor;
    return std::max(20.0 * std::log10(gain), routingLevelFloor);
}

} // namespace tamberly
