/*
 * Maps between a real value and a normalised position along straight segments joining key points.
 * The constructor sets the two ends, addKeyPoint() bends the line between them, and both
 * directions search the same list.
 */
#include "korvalund/widgets/Range.h"

#include <algorithm>

namespace korvalund
{

namespace
{
using KeyPoints = juce::Array<Range::KeyPoint>;

// Where two neighbouring key points share a position (or a value), the segment between them has
// no slope to follow; the far end of the segment is taken instead of dividing by zero.
double realToNormal(const KeyPoints& points, double value)
{
    // Values beyond the ends are clamped. With points 0 at 20, 0.5 at 1000 and 1 at 20000, the
    // value 510 gives 0.25.
    const auto clamped = std::min(std::max(value, points.getFirst().value), points.getLast().value);
    for (int i = 1; i < points.size(); ++i)
    {
        const auto& k = points.getReference(i);
        if (k.value < clamped)
            continue;
        const auto& p = points.getReference(i - 1);
        if (k.value == p.value)
            return k.position;
        return p.position + (clamped - p.value) * (k.position - p.position) / (k.value - p.value);
    }
    return 0.0;
}

double normalToReal(const KeyPoints& points, double position)
{
    // The position is not clamped, so it must lie between the first and last key points.
    for (int i = 1; i < points.size(); ++i)
    {
        const auto& k = points.getReference(i);
        if (k.position < position)
            continue;
        const auto& p = points.getReference(i - 1);
        if (k.position == p.position)
            return k.value;
        return p.value + (k.value - p.value) * (position - p.position) / (k.position - p.position);
    }
    return 0.0;
}
} // namespace

Range::Range(double start, double end)
{
    keyPoints.add({ 0.0, start });
    keyPoints.add({ 1.0, end });
}

void Range::addKeyPoint(double position, double value)
{
    int index = 0;
    // Keeps the points sorted by position, a new one going after its equals. The values must rise
    // along with the positions, as realToNormal() takes the first point that reaches the value.
    while (index < keyPoints.size() && keyPoints.getReference(index).position <= position)
        ++index;
    keyPoints.insert(index, { position, value });
}

double Range::fromRealToNormal(double value) const
{
    return realToNormal(keyPoints, value);
}

double Range::fromNormalToReal(double position) const
{
    return normalToReal(keyPoints, position);
}

juce::NormalisableRange<float> Range::asNormalisableRange() const
{
    // The functions hold their own copy of the points, so they outlive this object and ignore key
    // points added later.
    const auto points = keyPoints;
    return juce::NormalisableRange<float>(
        static_cast<float>(points.getFirst().value), static_cast<float>(points.getLast().value),
        [points](float, float, float position) { return static_cast<float>(normalToReal(points, position)); },
        [points](float, float, float value) { return static_cast<float>(realToNormal(points, value)); });
}

} // namespace korvalund
