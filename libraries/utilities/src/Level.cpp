/*
 * Converts linear gain to decibels with a fixed floor, and compares and prints levels on that
 * scale.
 */
#include "utils/Level.h"

#include <algorithm>

namespace utils
{

float Level::toDecibels() const noexcept
{
    // Zero, negative and NaN gains all give the floor, so log10 sees only positive input.
    if (! (gain > 0.0f))
        return minusInfinityDecibels;
    return std::max(20.0f * std::log10(gain), minusInfinityDecibels);
}

bool Level::isApproximatelyEqualTo(const Level& other, float toleranceDecibels) const noexcept
{
    // The comparison is strict: a tolerance of 0 matches nothing, not even equal levels.
    return toleranceDecibels > std::abs(toDecibels() - other.toDecibels());
}

std::ostream& operator<<(std::ostream& stream, const Level& level)
{
    return stream << level.toDecibels() << "dB (" << level.toGain() << ")";
}

std::ostream& operator<<(std::ostream& stream, const Decibels& decibels)
{
    return stream << decibels.toLevel();
}

} // namespace utils
