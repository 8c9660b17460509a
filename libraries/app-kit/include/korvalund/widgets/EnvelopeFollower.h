#pragma once

// Smooths one meter channel for display: a level that reaches the current envelope is taken at
// once, and the envelope then falls linearly over the release time in the meter's own scale (the
// normalised position on its range), so a bar drawn on that scale falls at a constant speed.
// A plain value used on the message thread by its owner.

#include "korvalund/widgets/Animation.h"
#include "utils/Level.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace korvalund
{

// The level's position on a range over decibels, 0..1; silence is the bottom of the range.
float normaliseLevel(utils::Level level, const juce::NormalisableRange<float>& range);

class EnvelopeFollower
{
public:
    void setLevel(utils::Level level);
    utils::Level getEnvelope() const;
    void applyAttack(utils::Level level);
    // The same at a given time of the clock, for a level that arrived earlier than it is taken.
    void setLevelAt(utils::Level level, juce::Time time);
    utils::Level getEnvelopeAt(juce::Time time) const;

    void setReleaseTime(juce::RelativeTime time);
    void setLevelRange(const juce::NormalisableRange<float>& range);
    juce::NormalisableRange<float> getLevelRange() const { return levelRange; }

    void setClock(Clock newClock) { clock = std::move(newClock); }

private:
    juce::Time now() const { return clock ? clock() : juce::Time::getCurrentTime(); }
    void attack(utils::Level level, juce::Time time);
    utils::Level computeEnvelopeAt(juce::Time time) const;
    static utils::Level bottomOf(const juce::NormalisableRange<float>& range);

    utils::Level peakLevel;
    // The peak's place on the range, worked out once per peak: the envelope is asked for at every
    // level and every frame of each meter.
    float peakPosition = 0.0f;
    // The envelope at the bottom of the range, where every release ends: worked out once per range.
    utils::Level bottomLevel = bottomOf(juce::NormalisableRange<float>());
    juce::Time peakTime;
    juce::RelativeTime releaseTime;
    juce::NormalisableRange<float> levelRange;
    Clock clock;
    // The envelope last worked out, at the clock's time then: a meter asks for it when its levels
    // arrive and again when it is drawn, mostly within the clock's millisecond.
    mutable std::optional<juce::Time> cachedTime;
    mutable utils::Level cachedEnvelope;
};

} // namespace korvalund
