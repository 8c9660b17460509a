/*
 * Checks that a phantom power change disables a source at once and that its restore follows only
 * after three quiet seconds. Both callbacks append text to one list, so the tests compare order as
 * well as content. Time moves only through advanceTo, which runs due countdowns before it returns.
 */
#include "app/remote/AutoGainStartHoldOff.h"

#include "ManualClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace autoGainStartHoldOffTests
{

namespace
{

using remoteServerTestSupport::ManualClock;
using tamberly::AutoGainStartHoldOff;
using Seconds = std::chrono::duration<double>;

struct HoldOffFixture : testing::Test
{
    // Declared before holdOff so that it is destroyed after it: its countdowns remove themselves
    // from the clock in their destructors.
    ManualClock clock;
    std::vector<std::string> calls;
    AutoGainStartHoldOff holdOff { [this](vov::SourceId source)
        { calls.push_back("disable " + std::to_string(source.value())); },
        [this](vov::SourceId source, std::uint64_t generation)
        { calls.push_back("restore " + std::to_string(source.value()) + " of " + std::to_string(generation)); },
        clock.makeCountdown() };
};

TEST_F(HoldOffFixture, TheStartReturnsThreeSecondsAfterTheLastChange)
{
    holdOff.phantomPowerChanged(vov::SourceId { 1 }, 7);
    clock.advanceTo(Seconds(2.0));
    holdOff.phantomPowerChanged(vov::SourceId { 1 }, 7);
    // Past the first deadline of 3.0, but the change at 2.0 moved it to 5.0.
    clock.advanceTo(Seconds(4.99));
    EXPECT_EQ(calls, (std::vector<std::string> { "disable 1", "disable 1" }));
    clock.advanceTo(Seconds(5.0));
    // Firing cleared the deadline, so no second restore comes.
    clock.advanceTo(Seconds(60.0));
    EXPECT_EQ(calls, (std::vector<std::string> { "disable 1", "disable 1", "restore 1 of 7" }));
}

TEST_F(HoldOffFixture, EachInputHasItsOwnCountdownKeptForLaterChanges)
{
    holdOff.phantomPowerChanged(vov::SourceId { 1 }, 1);
    clock.advanceTo(Seconds(1.0));
    holdOff.phantomPowerChanged(vov::SourceId { 2 }, 1);
    clock.advanceTo(Seconds(3.0));
    EXPECT_EQ(calls.back(), "restore 1 of 1");
    // A later change on another device restarts the same countdown and reports that device.
    holdOff.phantomPowerChanged(vov::SourceId { 1 }, 2);
    // Source 2 is due at 1 + 3 = 4, the restarted source 1 at 3 + 3 = 6.
    clock.advanceTo(Seconds(4.0));
    clock.advanceTo(Seconds(6.0));
    EXPECT_EQ(calls,
        (std::vector<std::string> {
            "disable 1", "disable 2", "restore 1 of 1", "disable 1", "restore 2 of 1", "restore 1 of 2" }));
    // Counts existing countdowns, expired ones included: a third would mean source 1 got a new
    // one.
    EXPECT_EQ(clock.size(), 2u);
}

} // namespace

} // namespace autoGainStartHoldOffTests
