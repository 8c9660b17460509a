/*
 * Checks the layout arithmetic of the channel strips and the progress maths of auto gain: plain
 * numbers and rectangles go in, and the results are compared with values worked out by hand.
 * Several tests run a table of cases in a loop, with SCOPED_TRACE naming the row that failed. The
 * expectations build on each other, as panel widths are written as strip widths plus gaps and
 * margin, and the fixed height of a strip contains the height of its toggle rows. No component is
 * created, so the tests need neither a window nor a message loop.
 */
#include "ui/inputs/AutoGainProgress.h"
#include "ui/inputs/ChannelStripLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace channelStripLayoutTests
{

namespace
{

using namespace tamberly::channelStripLayout;
namespace agp = tamberly::autoGainProgress;

TEST(ChannelStripLayout, RequiredWidthCountsStripsAndGapsBelowTheChannelCount)
{
    struct Case
    {
        const char* name;
        std::vector<int> widths;
        float x;
        int expected;
    };
    // A strip counts in full as soon as x reaches into it, and gaps of 2 lie only between counted
    // strips. So 2.2 covers three strips, 3 * 108 + 2 * 2 = 328, while a whole 2.0 stops at two,
    // 114 + 114 + 2 = 230.
    const Case cases[] = {
        { "a fifth of one preamp strip shows the whole strip", { 114, 114 }, 0.2f, 114 },
        { "2.2 on three strips counts three and two gaps", { 108, 108, 108 }, 2.2f, 328 },
        { "3 on three strips is the same as 2.2", { 108, 108, 108 }, 3.0f, 328 },
        { "more channels than strips stops at the strips", { 114, 108 }, 5.2f, 224 },
        { "mixed widths sum their own widths", { 114, 114, 108 }, 2.0f, 230 },
        { "an empty group is 0 wide", {}, 3.2f, 0 },
        { "no channels ask for nothing", { 114 }, 0.0f, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(getRequiredWidthToDisplayNumChannels(c.widths, c.x), c.expected);
    }
    // Three strips have two gaps, hence the 4. The empty list below must give 0, not the -2 that a
    // plain "count minus one" gap sum would yield.
    EXPECT_EQ(getRequiredWidthToDisplayAllChannels(std::vector<int> { 114, 114, 108 }), 114 + 114 + 108 + 4);
    EXPECT_EQ(getRequiredWidthToDisplayAllChannels({}), 0);
}

TEST(ChannelStripLayout, PanelWidthsShowAFifthMoreThanTheAnalogueChannelsAndAtLeastThree)
{
    // Eight strips are more than any case asks for, so the analogue count sets the width and not
    // the end of the list.
    const std::vector<int> strips(8, 114);
    struct Case
    {
        int analogueChannels;
        float ideal;
        float minimum;
    };
    // The ideal width adds a fifth of a strip to the count, which then rounds up to a whole one:
    // 2.2 gives three strips, 5.2 gives six and 0.2 gives one. The minimum follows the count up to
    // 3, and five channels need only four strips. The 16 stays even when no strip is left.
    const Case cases[] = {
        { 2, 3 * 114 + 2 * 2 + 16, 2 * 114 + 2 + 16 },
        { 3, 4 * 114 + 3 * 2 + 16, 3 * 114 + 2 * 2 + 16 },
        { 5, 6 * 114 + 5 * 2 + 16, 4 * 114 + 3 * 2 + 16 },
        { 0, 114 + 16, 16 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.analogueChannels);
        EXPECT_FLOAT_EQ(getInputsPanelIdealWidth(strips, c.analogueChannels), c.ideal);
        EXPECT_FLOAT_EQ(getInputsPanelMinimumWidth(strips, c.analogueChannels), c.minimum);
        // The page adds 16 on each side of the panel.
        EXPECT_FLOAT_EQ(getInputsPanelIdealWidth(strips, c.analogueChannels) + inputsPageMargin, c.ideal + 32);
    }
}

TEST(ChannelStripLayout, PanelIsCentredWithTheOddPointToTheRightAndNeverWiderThanTheSafeArea)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> safeArea;
        int wanted;
        juce::Rectangle<int> expected;
    };
    // The margin of 16 comes off every side first. In the odd case 533 - 32 - 300 leaves 201,
    // split as 100 on the left and 101 on the right. In the tiny area 20 - 32 would be negative,
    // so the size is held at 0.
    const Case cases[] = {
        { "even leftover", { 0, 0, 532, 300 }, 300, { 116, 16, 300, 268 } },
        { "odd leftover goes right", { 10, 20, 533, 300 }, 300, { 10 + 16 + 100, 36, 300, 268 } },
        { "too wide is cut to the safe area less 32", { 0, 0, 400, 300 }, 900, { 16, 16, 368, 268 } },
        { "a tiny area gives an empty panel", { 0, 0, 20, 10 }, 300, { 16, 16, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(getCentredPanelBounds(c.safeArea, c.wanted), c.expected);
    }
}

TEST(ChannelStripLayout, TogglesStandTwoAbreastWithTheOddOneAloneOnTop)
{
    using Rows = std::vector<std::vector<int>>;
    // The numbers are toggle indices in reading order. An odd count puts index 0 alone in the
    // first row, so the rows below are full pairs.
    EXPECT_EQ(arrangeTogglesInRows(0), Rows {});
    EXPECT_EQ(arrangeTogglesInRows(1), (Rows { { 0 } }));
    EXPECT_EQ(arrangeTogglesInRows(2), (Rows { { 0, 1 } }));
    // high-pass; Insert, +48V; Inst, Peakward; Velvane, Pad
    EXPECT_EQ(arrangeTogglesInRows(7), (Rows { { 0 }, { 1, 2 }, { 3, 4 }, { 5, 6 } }));
}

TEST(ChannelStripLayout, ToggleRowsOfEveryStripEndOnTheSameLine)
{
    struct Case
    {
        const char* name;
        bool console;
        bool drive;
        int twoAbreast;
        int expectedRows;
    };
    // Console and Drive each take a row of their own and the other toggles share rows in twos,
    // rounded up: 1 + 1 + 3 = 5 for the first case, 1 + 2 = 3 for the last.
    const Case cases[] = {
        { "Console, Drive and five toggles", true, true, 5, 5 },
        { "only +48V", false, false, 1, 1 },
        { "no toggles, as a loopback output", false, false, 0, 0 },
        { "Drive and four toggles", false, true, 4, 3 },
    };
    // The first case fills all five rows and the loopback case leaves all five empty, so both ends
    // of the split are covered. The gap between the empty and the used part has to be counted
    // exactly once for the sums to agree.
    const auto deviceRows = 5;
    const auto deviceRowsHeight = getToggleRowsHeight(deviceRows);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto rows = getNumPreampToggleRows(c.console, c.drive, c.twoAbreast);
        EXPECT_EQ(rows, c.expectedRows);
        // Whatever the channel has, its toggle rows end where the device's rows end.
        EXPECT_EQ(getEmptyToggleRowsHeight(deviceRows, rows) + getToggleRowsHeight(rows), deviceRowsHeight);
    }
    EXPECT_EQ(getNumEmptyToggleRows(deviceRows, 1), 4);
    EXPECT_EQ(getEmptyToggleRowsHeight(0, 0), 0);
}

TEST(ChannelStripLayout, StripsSizedFromTheSameDeviceFactsGetEqualMeterHeights)
{
    FixedHeightParts parts;
    parts.nameHeight = 20;
    parts.defaultNameHeight = 14;
    parts.knobHeightWithoutShadow = 60;
    parts.numberLabelHeight = 16;
    parts.deviceHasPreampDropDowns = true;
    parts.deviceHasGainSlotControl = true;
    parts.deviceHasPreampGainControl = true;
    parts.meterVisible = true;
    parts.numDevicePreampToggleRows = 5;

    // The sum comes to 350, of which the five toggle rows with their four gaps make 133.
    const auto fixed = getHeightOfFixedSizeControls(parts);
    EXPECT_EQ(fixed, 20 + 14 + 25 + 60 + 13 + 33 + 20 + (5 * 25 + 4 * 2) + 16 + 16);

    // The fixed height does not depend on what one channel has, so the meter takes the same rest.
    const auto stripHeight = 500;
    // The safe area takes 4 off the top and 8 off the bottom, so the meter gets 500 - 12 - 350 =
    // 138.
    const auto meterHeight = getSafeArea({ 0, 0, 114, stripHeight }).getHeight() - fixed;
    EXPECT_EQ(meterHeight, stripHeight - 12 - fixed);

    // Without toggle rows the 133 goes, and without the meter another 20, which leaves 197.
    auto noToggles = parts;
    noToggles.numDevicePreampToggleRows = 0;
    noToggles.meterVisible = false;
    EXPECT_EQ(getHeightOfFixedSizeControls(noToggles), fixed - (5 * 25 + 4 * 2) - 20);

    // The meter's 100 counts only when the flag is true; the 12 of vertical margin is added in
    // either case.
    EXPECT_EQ(getMinimumControlsHeight(fixed, 100, true), fixed + 112);
    EXPECT_EQ(getMinimumControlsHeight(fixed, 100, false), fixed + 12);
    EXPECT_EQ(getMaximumControlsHeight(fixed, 900), fixed + 912);
}

TEST(ChannelStripLayout, SizesAndMarginsAtTheirEdges)
{
    EXPECT_EQ(getMinimumStripWidth(true), 114);
    EXPECT_EQ(getMinimumStripWidth(false), 108);

    // The ideal height is 400, raised to the minimum when that is larger (450) and cut to the
    // maximum when that is smaller (350).
    EXPECT_EQ(getIdealStripHeight(300, 900), 400);
    EXPECT_EQ(getIdealStripHeight(450, 900), 450);
    EXPECT_EQ(getIdealStripHeight(300, 350), 350);
    EXPECT_EQ(getIdealStripHeight(400, 400), 400);

    EXPECT_EQ(getSafeArea({ 5, 5, 100, 200 }), juce::Rectangle<int>(13, 9, 84, 188));
    EXPECT_EQ(getSafeArea({ 0, 0, 15, 11 }), juce::Rectangle<int>(8, 4, 0, 0));

    EXPECT_FLOAT_EQ(getLineBoostMenuVerticalMargin(60), 18.0f);
    EXPECT_FLOAT_EQ(getLineBoostMenuVerticalMargin(10), 0.0f);
}

TEST(AutoGainProgress, CountdownRunsFromTheSecondsDownToOneAndNeverShowsZero)
{
    std::vector<int> shown;
    // Each number holds for a fifth of the progress, about four steps of 0.05, and repeats are
    // skipped so that only changes are recorded. Summed steps may miss 1.0 by rounding, so the
    // exact end is checked separately below.
    for (auto progress = 0.0; progress <= 1.0; progress += 0.05)
        if (shown.empty() || shown.back() != agp::getCountdownNumber(5, progress))
            shown.push_back(agp::getCountdownNumber(5, progress));
    EXPECT_EQ(shown, (std::vector<int> { 5, 4, 3, 2, 1 }));
    EXPECT_EQ(agp::getCountdownNumber(5, 1.0), 1);
    // Progress past the end stays at 1, and a progress that is not a number reads as the start.
    EXPECT_EQ(agp::getCountdownNumber(5, 7.0), 1);
    EXPECT_EQ(agp::getCountdownNumber(5, std::nan("")), 5);
}

TEST(AutoGainProgress, RingDrainsOverTenSecondsAndShowsTheGainsPlaceInTheRange)
{
    // The time is in milliseconds: 5000 of 10000 leaves half the ring, and anything later is held
    // at empty.
    EXPECT_FLOAT_EQ(agp::getInProgressRingFill(0.0), 1.0f);
    EXPECT_FLOAT_EQ(agp::getInProgressRingFill(5000.0), 0.5f);
    EXPECT_FLOAT_EQ(agp::getInProgressRingFill(12000.0), 0.0f);

    using utils::Level;
    const auto start = Level::fromDecibels(0.0, -128.0f);
    const auto end = Level::fromDecibels(60.0, -128.0f);
    struct Case
    {
        const char* name;
        Level gain;
        float expected;
    };
    // The fill is linear in decibels, so 30 between 0 and 60 is one half. On the raw gain factors,
    // about 32 between 1 and 1000, it would be near 0.03.
    const Case cases[] = {
        { "range start is empty", start, 0.0f },
        { "range end is full", end, 1.0f },
        { "middle in decibels", Level::fromDecibels(30.0, -128.0f), 0.5f },
        { "below the range is never negative", Level::fromDecibels(-20.0, -128.0f), 0.0f },
        { "silence is never negative", Level(0.0f), 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(agp::getGainRingFill(c.gain, start, end), c.expected, 1.0e-4f);
    }
    // A range whose ends are equal has no width to divide by and must give 0.
    EXPECT_EQ(agp::getGainRingFill(end, end, end), 0.0f);
}

} // namespace

} // namespace channelStripLayoutTests
