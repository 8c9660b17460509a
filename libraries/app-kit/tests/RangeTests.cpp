/*
 * Checks the mapping between real values and positions from 0 to 1, which is linear between key
 * points. A range starts with a point at each end, and addKeyPoint puts further ones between them
 * in order of position. The tests cover both directions, input beyond the ends, segments without
 * length, and the framework's own range type made from the same points.
 */
#include "korvalund/widgets/Range.h"

#include <gtest/gtest.h>

namespace rangeTests
{

namespace
{

TEST(Range, KeyPointsMapBothWays)
{
    korvalund::Range meter(-60.0, 6.0);
    meter.addKeyPoint(0.5, -20.0);

    struct Case
    {
        double value;
        double position;
    };
    // The key point makes two segments: -40 is midway from -60 to -20, so 0.25, and -7 midway from
    // -20 to 6, so 0.75.
    const Case cases[] = { { -60.0, 0.0 }, { -40.0, 0.25 }, { -20.0, 0.5 }, { -7.0, 0.75 }, { 6.0, 1.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_DOUBLE_EQ(meter.fromRealToNormal(c.value), c.position);
        EXPECT_DOUBLE_EQ(meter.fromNormalToReal(c.position), c.value);
    }
}

TEST(Range, ClampsValuesExtendsBelowAndGivesZeroAbove)
{
    const korvalund::Range percent(0.0, 100.0);
    EXPECT_DOUBLE_EQ(percent.fromRealToNormal(150.0), 1.0);
    EXPECT_DOUBLE_EQ(percent.fromRealToNormal(-5.0), 0.0);
    EXPECT_DOUBLE_EQ(percent.fromNormalToReal(-0.5), -50.0) << "the first segment is extended";
    EXPECT_DOUBLE_EQ(percent.fromNormalToReal(1.5), 0.0) << "no segment above the last point";
}

TEST(Range, EqualPositionsGoAfterAndNeverDivideByZero)
{
    korvalund::Range range(0.0, 10.0);
    range.addKeyPoint(0.5, 2.0);
    range.addKeyPoint(0.5, 8.0); // a jump at 0.5, after the existing point
    range.addKeyPoint(0.25, 1.0);
    // Sorted by position, the points are now (0, 0), (0.25, 1), (0.5, 2), (0.5, 8) and (1, 10).
    const auto& points = range.getKeyPoints();
    ASSERT_EQ(points.size(), 5);
    EXPECT_DOUBLE_EQ(points[1].position, 0.25);
    EXPECT_DOUBLE_EQ(points[2].value, 2.0);
    EXPECT_DOUBLE_EQ(points[3].value, 8.0);

    // At the jump the segment that ends there wins, so 2 and not 8. Above it the values run from 8
    // to 10, which gives 9 at 0.75.
    EXPECT_DOUBLE_EQ(range.fromNormalToReal(0.5), 2.0);
    EXPECT_DOUBLE_EQ(range.fromNormalToReal(0.75), 9.0);
    EXPECT_DOUBLE_EQ(range.fromRealToNormal(5.0), 0.5) << "inside the jump: no slope, the segment's end";

    // Both ends have the same value, so there is no span to divide by; the result is the segment's
    // end, 1.
    korvalund::Range flat(3.0, 3.0);
    EXPECT_DOUBLE_EQ(flat.fromRealToNormal(3.0), 1.0);
}

TEST(Range, NormalisableRangeUsesACopyOfTheKeyPoints)
{
    korvalund::Range meter(-60.0, 6.0);
    meter.addKeyPoint(0.5, -20.0);
    const auto normalisable = meter.asNormalisableRange();
    // Added after the conversion. Had the converted range followed it, 0.75 would give -4.375
    // below instead of -7.
    meter.addKeyPoint(0.9, 5.0);

    EXPECT_FLOAT_EQ(normalisable.start, -60.0f);
    EXPECT_FLOAT_EQ(normalisable.end, 6.0f);
    EXPECT_FLOAT_EQ(normalisable.convertTo0to1(-40.0f), 0.25f);
    EXPECT_FLOAT_EQ(normalisable.convertFrom0to1(0.75f), -7.0f);
    EXPECT_FLOAT_EQ(normalisable.snapToLegalValue(-7.3f), -7.3f);
}

} // namespace

} // namespace rangeTests
