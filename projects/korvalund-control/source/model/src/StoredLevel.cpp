/*
 * Stores levels as decibels and reads them back, capped at maximumDecibels both ways.
 */
#include "model/StoredLevel.h"

#include "vov/StoredNumber.h"

#include <algorithm>
#include <cmath>

namespace tamberly::storedLevel
{

juce::var toVar(const utils::Level& level)
{
    return std::min(static_cast<double>(level.toDecibels()), maximumDecibels);
}

std::optional<utils::Level> fromVar(const juce::var& stored)
{
    const auto decibels = vov::storedNumber::toDouble(stored);
    // NaN has to be refused before the clamp, which would let it through; infinities end up at the
    // bounds.
    if (! decibels || std::isnan(*decibels))
        return std::nullopt;
    const auto floor = static_cast<double>(utils::minusInfinityDecibels);
    return utils::Decibels { std::clamp(*decibels, floor, maximumDecibels) }.toLevel();
}

} // namespace tamberly::storedLevel
