#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace korvalund
{

// A piecewise-linear mapping between real values (such as decibels) and positions from 0 to 1,
// given by key points in ascending order of position; it always has its two end points.
class Range
{
public:
    // Key points (0, start) and (1, end).
    Range(double start, double end);

    // Inserts in position order; a point at the position of an existing one goes after it.
    void addKeyPoint(double position, double value);

    // The position of a value, clamped to the values of the first and last key points, in the
    // first segment whose upper value is at least the value. Values are expected to rise.
    double fromRealToNormal(double value) const;
    // The value at a position; below the first key point the first segment is extended, above the
    // last the result is 0.
    double fromNormalToReal(double position) const;

    // A range from the first to the last key point's value whose conversions are the two above,
    // over a copy of the key points taken now, without snapping.
    juce::NormalisableRange<float> asNormalisableRange() const;

    struct KeyPoint
    {
        double position;
        double value;
    };

    const juce::Array<KeyPoint>& getKeyPoints() const noexcept { return keyPoints; }

private:
    juce::Array<KeyPoint> keyPoints;
};

} // namespace korvalund
