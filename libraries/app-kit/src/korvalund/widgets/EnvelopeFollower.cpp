/*
 * Holds the peak of a level and lets it fall to the bottom of the range over the release time. The
 * envelope is not advanced by a timer: it is computed from the peak and the time asked about, and
 * cached for that one time. Whatever changes the peak, range or release time must therefore clear
 * the cache.
 */
#include "korvalund/widgets/EnvelopeFollower.h"

#include <cmath>

namespace korvalund
{

float normaliseLevel(utils::Level level, const juce::NormalisableRange<float>& range)
{
    const auto gain = level.toGain();
    // The logarithm of zero is minus infinity, so silence takes the range's start.
    auto decibels = gain > 0.0f ? 20.0f * std::log10(gain) : range.start;
    decibels = juce::jmax(decibels, range.start);
    return range.convertTo0to1(range.snapToLegalValue(decibels));
}

utils::Level EnvelopeFollower::getEnvelope() const
{
    return getEnvelopeAt(now());
}

utils::Level EnvelopeFollower::getEnvelopeAt(juce::Time time) const
{
    if (cachedTime && *cachedTime == time)
        return cachedEnvelope;
    cachedEnvelope = computeEnvelopeAt(time);
    cachedTime = time;
    return cachedEnvelope;
}

utils::Level EnvelopeFollower::computeEnvelopeAt(juce::Time time) const
{
    const auto elapsed = (time - peakTime).inSeconds();
    // At least one millisecond, so the division below never meets zero.
    const auto releaseMilliseconds = juce::jmax(juce::int64 { 1 }, releaseTime.inMilliseconds());
    // The fall is linear in range position, not in gain. From position 0.8 with a 2000 ms release,
    // 0.5 s gives a fraction of 0.75 and position 0.6.
    const auto fraction = juce::jlimit(0.0, 1.0, 1.0 - elapsed / (static_cast<double>(releaseMilliseconds) / 1000.0));
    const auto position = peakPosition * static_cast<float>(fraction);
    // A meter spends most of its frames fallen to the bottom of its range, or silent there.
    if (position == 0.0f)
        return bottomLevel;
    const auto decibels = levelRange.convertFrom0to1(position);
    return utils::Level::fromDecibels(decibels, utils::minusInfinityDecibels);
}

void EnvelopeFollower::setLevel(utils::Level level)
{
    setLevelAt(level, now());
}

void EnvelopeFollower::setLevelAt(utils::Level level, juce::Time time)
{
    // A level below the falling envelope is ignored; an equal one restarts the release.
    if (level >= getEnvelopeAt(time))
        attack(level, time);
}

void EnvelopeFollower::applyAttack(utils::Level level)
{
    attack(level, now());
}

void EnvelopeFollower::setReleaseTime(juce::RelativeTime time)
{
    releaseTime = time;
    cachedTime.reset();
}

void EnvelopeFollower::attack(utils::Level level, juce::Time time)
{
    cachedTime.reset();
    peakLevel = level;
    peakPosition = normaliseLevel(peakLevel, levelRange);
    peakTime = time;
}

utils::Level EnvelopeFollower::bottomOf(const juce::NormalisableRange<float>& range)
{
    return utils::Level::fromDecibels(range.convertFrom0to1(0.0f), utils::minusInfinityDecibels);
}

void EnvelopeFollower::setLevelRange(const juce::NormalisableRange<float>& range)
{
    levelRange = range;
    bottomLevel = bottomOf(levelRange);
    // The position depends on the range, so it is derived again from the stored peak level.
    peakPosition = normaliseLevel(peakLevel, levelRange);
    cachedTime.reset();
}

} // namespace korvalund
