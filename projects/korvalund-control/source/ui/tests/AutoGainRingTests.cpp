/*
 * Checks the ring's ten-second countdown and its result display without waiting. The fixture's
 * clock and advance share one time, tests feed states through updateRing, and the lumbrel's fill
 * shows the outcome.
 */
#include "ui/inputs/AutoGainRing.h"

#include <gtest/gtest.h>

namespace autoGainRingTests
{

namespace
{

using namespace tamberly;

struct RingFixture
{
    RingFixture()
    {
        // The clock captures this, so a fixture must stay where it was built and not be copied.
        ring.setClock([this] { return now; });
        ring.setBounds(0, 0, 60, 60);
    }

    void advance(int milliseconds)
    {
        now = now + juce::RelativeTime::milliseconds(milliseconds);
        ring.advanceCountdownTo(now);
    }

    float fill() const { return ring.getLumbrel().getFillAmount(); }

    // Declared before the ring, whose clock reads it.
    juce::Time now { juce::Time::getCurrentTime() };
    AutoGainRing ring;
};

// After 5 seconds half is left, after 7.5 a quarter, and 12.5 seconds stop at 0.
TEST(AutoGainRing, DrainsLinearlyOverTenSecondsAndARepeatedStateDoesNotRestartIt)
{
    RingFixture f;
    f.ring.updateRing(AutoGainState::countingIn, 0.0f);
    EXPECT_FLOAT_EQ(f.fill(), 1.0f);

    f.ring.updateRing(AutoGainState::inProgress, 0.0f);
    EXPECT_FLOAT_EQ(f.fill(), 1.0f);
    f.advance(5000);
    EXPECT_NEAR(f.fill(), 0.5f, 1e-3f);

    f.ring.updateRing(AutoGainState::inProgress, 0.0f);
    EXPECT_NEAR(f.fill(), 0.5f, 1e-3f) << "a repeated state restarted the countdown";
    f.advance(2500);
    EXPECT_NEAR(f.fill(), 0.25f, 1e-3f);
    f.advance(5000);
    EXPECT_FLOAT_EQ(f.fill(), 0.0f);
}

// A result replaces the countdown: failure ignores successFill and fills the ring, success shows
// it with negative values raised to 0.
TEST(AutoGainRing, ResultsStopTheCountdownAndShowTheOutcome)
{
    struct Case
    {
        const char* name;
        AutoGainState result;
        float successFill;
        float expected;
    };
    const Case cases[] = {
        { "failure fills the ring", AutoGainState::failure, 0.3f, 1.0f },
        { "success at the range start is empty", AutoGainState::success, 0.0f, 0.0f },
        { "success at the range end is full", AutoGainState::success, 1.0f, 1.0f },
        { "success below the range is never negative", AutoGainState::success, -0.4f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RingFixture f;
        f.ring.updateRing(AutoGainState::inProgress, 0.0f);
        f.advance(3000);
        f.ring.updateRing(c.result, c.successFill);
        EXPECT_FLOAT_EQ(f.fill(), c.expected);
        // A countdown still running would show 0.4 here, six seconds in.
        f.advance(3000);
        EXPECT_FLOAT_EQ(f.fill(), c.expected) << "the countdown went on after the result";
        // A result that repeats is applied again.
        f.ring.updateRing(c.result, 0.5f);
        EXPECT_FLOAT_EQ(f.fill(), c.result == AutoGainState::failure ? 1.0f : 0.5f);
    }
}

} // namespace

} // namespace autoGainRingTests
