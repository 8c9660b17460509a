/*
 * Checks how a level envelope jumps up to a louder level and then falls along a meter scale, with
 * a clock that the test moves by hand. What getEnvelope returns follows from the level last taken,
 * the time since then, the release time and the range in force. As no real time passes, values can
 * be compared to a small tolerance.
 */
#include "korvalund/widgets/EnvelopeFollower.h"
#include "korvalund/widgets/Range.h"

#include <gtest/gtest.h>

namespace envelopeFollowerTests
{

namespace
{

struct EnvelopeFixture : testing::Test
{
    juce::Time now { juce::Time(5'000'000) };
    korvalund::Range range { -63.0, 0.0 };
    korvalund::EnvelopeFollower follower;

    EnvelopeFixture()
    {
        range.addKeyPoint(0.4, -40.0);
        // The clock reads the fixture's own time, so advance moves the follower without any
        // waiting.
        follower.setClock([this] { return now; });
        follower.setLevelRange(range.asNormalisableRange());
        follower.setReleaseTime(juce::RelativeTime::seconds(1.5));
    }

    void advance(double seconds) { now += juce::RelativeTime::seconds(seconds); }
    float envelopeDecibels() const { return follower.getEnvelope().toDecibels(); }
};

TEST_F(EnvelopeFixture, FallsLinearlyOnTheMeterScaleToTheBottomOverTheRelease)
{
    follower.setLevel(utils::Level(1.0f));
    EXPECT_NEAR(envelopeDecibels(), 0.0f, 1e-4f);
    advance(0.75);
    // The fall is linear in scale position, not in decibels: 0.75 of 1.5 seconds is position 0.5,
    // which the range, bent by its key point, turns into decibels.
    EXPECT_NEAR(envelopeDecibels(), range.fromNormalToReal(0.5), 1e-3);
    advance(0.75);
    EXPECT_NEAR(envelopeDecibels(), -63.0f, 1e-3f);
    advance(10.0);
    EXPECT_NEAR(envelopeDecibels(), -63.0f, 1e-3f);
}

TEST_F(EnvelopeFixture, TakesALevelThatReachesTheEnvelopeAndIgnoresOneBelow)
{
    follower.setLevel(utils::Level(1.0f));
    advance(0.75);
    const auto falling = follower.getEnvelope();
    follower.setLevel(utils::Level(falling.toGain() * 0.5f));
    EXPECT_EQ(follower.getEnvelope(), falling);
    // Equal to the current envelope restarts the fall from there.
    follower.setLevel(falling);
    // Had the equal level been ignored, 0.75 + 0.75 would complete the 1.5 second release and
    // leave the envelope at -63.
    advance(0.75);
    EXPECT_LT(follower.getEnvelope(), falling);
    EXPECT_GT(envelopeDecibels(), -63.0f);
}

TEST_F(EnvelopeFixture, ClampsToTheScaleAndTreatsAZeroReleaseAsOneMillisecond)
{
    const auto bounds = range.asNormalisableRange();
    // A gain of 0 has no finite decibel value and a gain of 4 is about +12 dB; both land on the
    // ends of the scale.
    EXPECT_EQ(korvalund::normaliseLevel(utils::Level(0.0f), bounds), 0.0f);
    EXPECT_EQ(korvalund::normaliseLevel(utils::Level(4.0f), bounds), 1.0f);

    follower.setLevel(utils::Level(4.0f));
    EXPECT_NEAR(envelopeDecibels(), 0.0f, 1e-4f);

    follower.setReleaseTime(juce::RelativeTime());
    follower.setLevel(utils::Level(1.0f));
    advance(0.001);
    EXPECT_NEAR(envelopeDecibels(), -63.0f, 1e-3f);
    follower.setLevel(utils::Level(0.5f));
    EXPECT_NEAR(envelopeDecibels(), utils::Level(0.5f).toDecibels(), 1e-3f);
}

TEST_F(EnvelopeFixture, RestsAtTheBottomOfTheRangeItHasNowOnceFallenOrNeverRaised)
{
    korvalund::Range wider { -90.0, 0.0 };
    wider.addKeyPoint(0.5, -30.0);

    korvalund::EnvelopeFollower silent;
    silent.setClock([this] { return now; });
    silent.setReleaseTime(juce::RelativeTime::seconds(1.5));
    // The unit range has its bottom at 0 dB, which is a gain of 1, so an unset follower at rest
    // reads as full level.
    EXPECT_EQ(silent.getEnvelope(), utils::Level(1.0f)) << "a follower with no range has the unit range";
    silent.setLevelRange(range.asNormalisableRange());
    silent.setLevel(utils::Level(0.0f));
    EXPECT_NEAR(silent.getEnvelope().toDecibels(), -63.0f, 1e-3f);

    follower.setLevel(utils::Level(1.0f));
    advance(2.0);
    EXPECT_NEAR(envelopeDecibels(), -63.0f, 1e-3f);
    // A resting follower keeps no -63 of its own: the new range alone moves both to -90, without
    // another setLevel.
    for (auto* each : { &follower, &silent })
    {
        each->setLevelRange(wider.asNormalisableRange());
        EXPECT_NEAR(each->getEnvelope().toDecibels(), -90.0f, 1e-3f);
    }
    // Raised again from the bottom, it falls through the new range's points.
    follower.setLevel(utils::Level(1.0f));
    // Half the release is position 0.5, exactly the new range's key point at -30.
    advance(0.75);
    EXPECT_NEAR(envelopeDecibels(), -30.0f, 1e-3f);
}

} // namespace

} // namespace envelopeFollowerTests
