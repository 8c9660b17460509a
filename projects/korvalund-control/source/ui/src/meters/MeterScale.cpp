/*
 * Supplies the scale for level meters: a fixed table of ticks, a range that places decibel values
 * along a bar, and two readers for the values at a range's ends. Ticks hold levels and no
 * positions, so where they land depends on the range they are combined with.
 */
#include "ui/meters/MeterScale.h"

namespace tamberly
{

std::vector<MeterPoint> getStandardMeterPoints()
{
    using Tick = MeterPoint::Tick;
    struct Row
    {
        float decibels;
        Tick tick;
        const char* label;
        std::optional<int> colour;
    };
    // Ticks stand 3 dB apart down to -36 and 6 dB apart below. Minor ticks have no label, and a
    // row without a colour leaves that field empty.
    static constexpr Row rows[] = {
        { 0.0f, Tick::major, "0", 80 },
        { -3.0f, Tick::minor, nullptr, {} },
        { -6.0f, Tick::major, "6", {} },
        { -9.0f, Tick::minor, nullptr, {} },
        { -12.0f, Tick::major, "12", 79 },
        { -15.0f, Tick::minor, nullptr, {} },
        { -18.0f, Tick::major, "18", {} },
        { -21.0f, Tick::minor, nullptr, {} },
        { -24.0f, Tick::major, "24", 78 },
        { -27.0f, Tick::minor, nullptr, {} },
        { -30.0f, Tick::major, "30", {} },
        { -33.0f, Tick::minor, nullptr, {} },
        { -36.0f, Tick::major, "36", {} },
        { -42.0f, Tick::minor, nullptr, {} },
        { -48.0f, Tick::major, "48", {} },
        { -54.0f, Tick::minor, nullptr, {} },
        { -60.0f, Tick::major, "60", {} },
    };

    std::vector<MeterPoint> points;
    points.reserve(std::size(rows));
    for (const auto& row : rows)
    {
        points.push_back({ utils::Level::fromDecibels(row.decibels, -200.0f), row.tick,
            row.label != nullptr ? std::optional<juce::String>(row.label) : std::nullopt, row.colour });
    }
    return points;
}

double getRangeBottomDecibels(const korvalund::Range& range)
{
    // Takes the first key point as the bottom, so the points must run upwards; a range without any
    // reads as 0 dB.
    const auto& points = range.getKeyPoints();
    return points.isEmpty() ? 0.0 : points.getFirst().value;
}

double getRangeTopDecibels(const korvalund::Range& range)
{
    const auto& points = range.getKeyPoints();
    return points.isEmpty() ? 0.0 : points.getLast().value;
}

korvalund::Range getStandardMeterRange()
{
    // Position comes first, decibels second: -60 dB sits at 5 % of the bar, and everything above
    // -30 dB shares the upper two thirds.
    korvalund::Range range(-63.0, 0.0);
    range.addKeyPoint(0.05, -60.0);
    range.addKeyPoint(0.15, -48.0);
    range.addKeyPoint(0.24, -36.0);
    range.addKeyPoint(0.333, -30.0);
    return range;
}

} // namespace tamberly
