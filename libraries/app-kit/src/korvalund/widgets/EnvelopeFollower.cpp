#include "korvalund/widgets/EnvelopeFollower.h"

#include <cmath>

namespace korvalund
{

float normaliseLevel(utils::Level level, const juce::NormalisableRange<float>& range)
{
    const auto gain = level.toGain();
    auto decibels = gain > 0.0f ? 20.0f * std::log10(gain) : range.start;
    decibels = juce::jmax(decibels, range.start);
    return range.convertTo0to1(range.snapToLegalValue(decibels));
}

utils::Level EnvelopeFollower::getEnvelope() const
{
    const auto elapsed = (now() - peakTime).inSeconds();
    const auto releaseMilliseconds = juce::jmax(juce::int64 { 1 }, releaseTime.inMilliseconds());
    const auto normalised = normaliseLevel(peakLevel, levelRange);
    const auto fraction = juce::jlimit(0.0, 1.0, 1.0 - elapsed / (static_cast<double>(releaseMilliseconds) / 1000.0));
    const auto decibels = levelRange.convertFrom0to1(normalised * static_cast<float>(fraction));
    return utils::Level::fromDecibels(decibels, utils::minusInfinityDecibels);
}

void EnvelopeFollower::setLevel(utils::Level level)
{
    if (level >= getEnvelope())
        applyAttack(level);
}

void EnvelopeFollower::applyAttack(utils::Level level)
{
    peakLevel = level;
    peakTime = now();
}

} // namespace korvalund
