/*
 * Checks the conversion between control values and gain levels, then drives a real routing list
 * inside a window on the desktop. The list tests share one fixture: a model holding the device, a
 * dispatcher whose actions are recorded, and a list that reports height changes back to the
 * fixture. Input enters as clicks, key presses and menu choices, and leaves either through a row's
 * callbacks or as a recorded action. Confirmations from the device are played by changing the
 * model directly. Because focus, animation and editing depend on the message loop, the tests pump
 * it before they check results.
 */
#include "RoutingTestKit.h"
#include "ThemedWindow.h"
#include "testsupport/MessageLoop.h"
#include "ui/routing/RoutingLevels.h"
#include "ui/routing/RoutingList.h"

#include "model/actions/OutputActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/PageFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace routingListTests
{

namespace
{

using namespace tamberly;

// The range starts at -127, but silence has its own control value one step lower, -128, so a gain
// of zero survives the round trip instead of becoming the quietest audible level.
TEST(RoutingLevels, ControlValuesAndLevelsConvertBothWays)
{
    const auto range = getLevelRange();
    EXPECT_DOUBLE_EQ(range.start, -127.0);
    EXPECT_DOUBLE_EQ(range.end, 0.0);
    EXPECT_DOUBLE_EQ(range.interval, 1.0);
    // The range is skewed: an even one would give -63.5 at half travel. The trim range must use
    // the same skew, or equal positions would mean different levels.
    EXPECT_NEAR(range.convertFrom0to1(0.5), -25.0, 1e-9) << "-25 dB at mid travel";
    EXPECT_DOUBLE_EQ(getTrimRange().skew, range.skew);

    struct Case
    {
        const char* name;
        float gain;
        double control;
    };
    // Gain is 10^(dB/20), so -127 dB is 10^-6.35 and -25 dB is 10^-1.25. Both are computed as
    // double and narrowed once, to stay comparable with the float that toGain() returns.
    const auto floorGain = static_cast<float>(std::pow(10.0, -6.35));
    const auto midGain = static_cast<float>(std::pow(10.0, -1.25));
    const Case cases[] = {
        { "silence", 0.0f, -128.0 },
        { "lowest step", floorGain, -127.0 },
        { "unity", 1.0f, 0.0 },
        { "mid travel", midGain, -25.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(controlValueFromLevel(utils::Level { c.gain }), c.control, 1e-4);
        EXPECT_FLOAT_EQ(levelFromControlValue(c.control).toGain(), c.gain);
    }
    // Values far below the silence step must give exactly zero, not a tiny gain such as 10^-10,
    // hence the exact comparison.
    EXPECT_EQ(levelFromControlValue(-200.0).toGain(), 0.0f);
}

// A device with two analogue pairs, a headphone pair and a Main/Alt pair, whose sources are in one
// group; a list in a window on the display, laid out again whenever it says its height changed.
class RoutingListFixture : public ::testing::Test
{
protected:
    RoutingListFixture()
    {
        auto state
            = test::PageFixture()
                  .outputPair(0, 1, "Line 1 - 2")
                  .outputPair(2, 3, "Line 3 - 4")
                  .outputPair(4, 5, "Headphones 1")
                  .routingSources(test::sourceGroup("Analogue", { test::stereoSource(100, 101, "Analogue 1 - 2") }))
                  .build();
        // Every pair can be split.
        for (auto& channel : state.outputGroups.getReference(0).channels)
            std::get<StereoOutputChannel>(channel).controls.isSplitToMono = false;
        model.setDevice(state);
        list.onHeightChanged = [this]
        {
            // The fixture plays the part of the list's parent: the list only announces a new
            // height and relies on its owner to apply it. Rounding up keeps a fractional minimum
            // height from cutting off the last row. Without the setSize call, rows added later
            // would have no room to be laid out in.
            ++heightChanges;
            list.setSize(600, static_cast<int>(std::ceil(list.getMinimumHeight())));
        };
        window.setBounds(0, 0, 640, 400);
        window.addAndMakeVisible(list);
        list.setBounds(0, 0, 600, 25);
        window.addToDesktop(0);
        window.setVisible(true);
    }

    ~RoutingListFixture() override
    {
        // The window leaves the desktop and lets go of its children while the list is still alive,
        // since members are destroyed only after this body has run.
        window.removeFromDesktop();
        window.removeAllChildren();
    }

    // Returns a copy, so a test may edit it without touching the model. The lookup is dereferenced
    // unchecked, so left must be the first id of a pair in the fixture's device: 0, 2 or 4.
    StereoOutputChannel pair(int left) const { return *model.getStereoOutputChannel(vov::DestinationId { left }); }

    // The reference is taken before the move, because the pointer is empty afterwards. The list
    // owns the row, so the reference holds only until clearRows() or the end of the list.
    SplittableOutputRow& addPair(int left)
    {
        auto row = std::make_unique<SplittableOutputRow>(pair(left), model, bus);
        auto& added = *row;
        list.addRow(std::move(row));
        return added;
    }

    // Order matters: the recorder needs the dispatcher at construction, and since members are
    // destroyed in reverse, the list and its rows go before the model and dispatcher they were
    // built with.
    Model model;
    korvalund::ActionDispatcher bus;
    test::ActionRecorder recorder { bus };
    test::ThemedWindow window;
    RoutingList list;
    int heightChanges = 0;
};

TEST_F(RoutingListFixture, SizesCountTheHeaderRowsAndSeparators)
{
    // An empty list is the 24 high header plus 1 at the bottom; its minimum width is 1 at each
    // side.
    EXPECT_FLOAT_EQ(list.getMinimumHeight(), 25.0f);
    EXPECT_FLOAT_EQ(list.getMinimumWidth(), 2.0f);

    auto& stereo = addPair(0);
    EXPECT_TRUE(list.getSeparators().empty()) << "no line above the first row";
    list.addRow(std::make_unique<MainAltRow>("Line 1 - 2", "Line 3 - 4", model, bus));
    ASSERT_EQ(list.getSeparators().size(), 1u);
    addPair(2);
    ASSERT_EQ(list.getSeparators().size(), 2u);
    EXPECT_EQ(heightChanges, 3);

    // With a button no taller than 32 the sum is 24 + 32 + 65 + 32 + 2 + 1 = 156: header, pair,
    // Main/Alt row, pair, two separators and the bottom line. The rows then start at 24, 57 and
    // 123.
    const auto buttonRow = std::ceil(std::max(stereo.stereoMonoButton.getMinimumHeight(), 32.0f));
    EXPECT_FLOAT_EQ(list.getMinimumHeight(), 24.0f + buttonRow + 65.0f + buttonRow + 2.0f + 1.0f);
    EXPECT_GE(list.getMinimumWidth(), stereo.getMinimumWidth());

    // Each row from the header down, a separator below each but the last.
    auto y = 24;
    for (std::size_t i = 0; i < list.getRows().size(); ++i)
    {
        // The rows are a variant of owning pointers to different types. The explicit return type
        // gives each alternative the same result, as std::visit requires.
        const auto* row
            = std::visit([](const auto& r) -> const juce::Component* { return r.get(); }, list.getRows()[i]);
        EXPECT_EQ(row->getY(), y) << "row " << i;
        EXPECT_EQ(row->getX(), 1);
        EXPECT_EQ(row->getWidth(), 598);
        y = row->getBottom();
        if (i < list.getSeparators().size())
        {
            EXPECT_EQ(list.getSeparators()[i]->getBounds(), juce::Rectangle<int>(1, y, 598, 1)) << "separator " << i;
            ++y;
        }
    }

    // Clearing three rows raises the count from 3 to 4: the height change is announced once for
    // the whole clear, not once per row.
    list.clearRows();
    EXPECT_TRUE(list.getRows().empty());
    EXPECT_TRUE(list.getSeparators().empty());
    EXPECT_EQ(heightChanges, 4);
    EXPECT_FLOAT_EQ(list.getMinimumHeight(), 25.0f);
}

TEST_F(RoutingListFixture, TheLevelHeadingKeepsItsColumnWhenHidden)
{
    addPair(0);
    const auto& header = list.getHeader();
    EXPECT_EQ(header.getBounds(), juce::Rectangle<int>(0, 0, 600, 24));
    EXPECT_EQ(header.getOutputHeading().getText(), "Output");
    EXPECT_EQ(header.getTrimHeading().getText(), "Level");
    EXPECT_EQ(header.getSourceHeading().getText(), "Source");
    const auto sourceX = header.getSourceHeading().getX();

    // Only visibility may change, since the rows below line up with these columns. The list keeps
    // its size here, so resized() is called directly to force a layout with the heading hidden.
    list.setTrimHeadingVisible(false);
    list.resized();
    EXPECT_FALSE(header.getTrimHeading().isVisible());
    EXPECT_GE(header.getTrimHeading().getWidth(), 54);
    EXPECT_EQ(header.getSourceHeading().getX(), sourceX);
    EXPECT_GE(header.getSourceHeading().getWidth(), 200);
}

TEST_F(RoutingListFixture, RowsShowTheirOutputAndReportTrimAndSource)
{
    auto& row = addPair(0);
    auto& line = *row.stereoRow;
    EXPECT_EQ(row.getComponentID(), "routingRowLine 1 - 2");
    EXPECT_EQ(line.getComponentID(), "routingSubRowLine 1 - 2");
    EXPECT_EQ(line.getNameLabel().getComponentID(), "routingChannelNameLabelLine 1 - 2");
    EXPECT_EQ(row.leftRow->getComponentID(), "routingSubRowLine 1 - 2 L");
    EXPECT_EQ(line.getTrimControl().getComponentID(), "trimControl");
    EXPECT_TRUE(line.getDropdown().offersStereoSources());
    EXPECT_FALSE(row.leftRow->getDropdown().offersStereoSources());
    EXPECT_EQ(line.getDropdown().getWidth(), 200);

    // Both callbacks append to these vectors, so a surplus report shows up as a wrong size as well
    // as a wrong value.
    std::vector<std::pair<OutputChannel, utils::Level>> trims;
    std::vector<std::pair<OutputChannel, std::optional<RoutingSource>>> sources;
    row.onTrimChanged
        = [&](const OutputChannel& output, const utils::Level& level) { trims.emplace_back(output, level); };
    row.onSourceSelected = [&](const OutputChannel& output, const std::optional<RoutingSource>& source)
    { sources.emplace_back(output, source); };

    // Silence shows as the lowest step; typing that step asks for the quietest level above silence.
    line.setTrim(utils::Level { 0.0f });
    // Silence and the lowest step share the text "-127" but not the gain, 0 against 10^-6.35.
    // Typing the number already shown must therefore still report a change. The single entry also
    // proves that setTrim() itself reports nothing.
    EXPECT_EQ(line.getTrimControl().getTextField().getText(), "-127");
    ASSERT_TRUE(test::typeNumber(window, line.getTrimControl(), "-127"));
    ASSERT_EQ(trims.size(), 1u);
    EXPECT_EQ(trims[0].first, OutputChannel(pair(0)));
    EXPECT_FLOAT_EQ(trims[0].second.toGain(), static_cast<float>(std::pow(10.0, -6.35)));

    ASSERT_TRUE(testsupport::chooseInMenu(window, line.getDropdown().getOpener(), { "Analogue", "Analogue 1 - 2" }));
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0].first, OutputChannel(pair(0)));
    // A stereo source is looked up by the id of its left side, 100 for the pair 100-101.
    EXPECT_EQ(sources[0].second, RoutingSource(*model.getStereoRoutingSource(vov::SourceId { 100 })));
    ASSERT_TRUE(line.getMeters().getSource().has_value()) << "the meters show the chosen source";
}

// A level is taken as the number the user reads in what he typed: a decimal rounds to the whole
// decibel, text that reads as no number is refused and the field keeps its level.
TEST_F(RoutingListFixture, ATypedLevelIsTheNumberItReadsOrNothing)
{
    // An empty reportedDecibels means the callback must not fire at all; shown is the field's text
    // once editing has ended.
    struct Case
    {
        const char* typed;
        std::optional<double> reportedDecibels;
        const char* shown;
    };
    // Halves round upwards, so -6.5 gives -6, and a comma counts as a decimal point. "6,5" is a
    // valid number above the range and is held at its top, 0. Refused text leaves the starting
    // level of -10.
    const Case cases[] = {
        { "-6.5", -6.0, "-6" },
        { "-6,5", -6.0, "-6" },
        { "6,5", 0.0, "0" },
        { "--6", std::nullopt, "-10" },
        { "1e3", std::nullopt, "-10" },
        { "", std::nullopt, "-10" },
        { " -7 ", -7.0, "-7" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String("\"") + c.typed + "\"");
        // A new row for each case starts from -10 again and drops the previous callback, which
        // refers to a vector that ended with its iteration.
        list.clearRows();
        auto& row = addPair(0);
        auto& field = row.stereoRow->getTrimControl();
        row.stereoRow->setTrim(utils::Level::fromDecibels(-10.0, -128.0f));
        // The level comes back from a float gain, so -6 dB may read as -5.9999995. Rounding to
        // thousandths allows the exact comparison below.
        std::vector<double> reported;
        row.onTrimChanged = [&](const OutputChannel&, const utils::Level& level)
        { reported.push_back(std::round(level.toDecibels() * 1000.0f) / 1000.0); };

        // The user opens the field with Return, clears it, types and confirms with Return.
        auto& slider = field.getOverlay().getInnerSlider();
        slider.grabKeyboardFocus();
        // Focus arrives through the message loop; keys sent before that would miss the slider.
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&slider] { return slider.hasKeyboardFocus(false); }));
        // One backspace has to clear all of "-10". Were only the last digit removed, the typed
        // text would be added to "-1".
        std::vector<juce::KeyPress> keys { juce::KeyPress(juce::KeyPress::returnKey),
            juce::KeyPress(juce::KeyPress::backspaceKey) };
        for (const auto character : juce::String(c.typed))
            keys.emplace_back(static_cast<int>(character), juce::ModifierKeys(), character);
        keys.emplace_back(juce::KeyPress::returnKey);
        for (const auto& key : keys)
        {
            // The loop is drained after each key so that whatever one key sets off, such as
            // opening the editor, is done before the next arrives.
            testsupport::pressKey(window, key);
            testsupport::drainMessageLoop();
        }

        EXPECT_FALSE(field.isEditingText());
        EXPECT_EQ(field.getTextField().getText(), c.shown);
        const auto expected
            = c.reportedDecibels.has_value() ? std::vector { *c.reportedDecibels } : std::vector<double> {};
        EXPECT_EQ(reported, expected);
    }
}

// Both rows get the same request to show the trim. The line pair proves that the request works, so
// the headphone row's hidden control comes from its output and not from a setter without effect.
TEST_F(RoutingListFixture, AHeadphoneRowNeverShowsItsTrim)
{
    auto& headphones = addPair(4);
    auto& line = addPair(0);
    headphones.stereoRow->setTrimControlVisible(true);
    line.stereoRow->setTrimControlVisible(true);
    EXPECT_FALSE(headphones.stereoRow->getTrimControl().isVisible());
    EXPECT_TRUE(line.stereoRow->getTrimControl().isVisible());
}

TEST_F(RoutingListFixture, TheToggleSendsOneSplitAndTheEchoChangesNothing)
{
    auto& row = addPair(0);
    auto& other = addPair(2);
    // The animation's time moves only when the test says, so that a slow machine cannot finish it
    // before it is seen running.
    auto now = juce::Time::getCurrentTime();
    // The clock reads now by reference, so adding the duration further down moves the animation to
    // its end in one step.
    row.getSplitTransition().setClock([&now] { return now; });
    ASSERT_TRUE(test::clickOn(window, row.stereoMonoButton));
    ASSERT_EQ(recorder.size(), 1u);
    const auto* sent = recorder.single<actions::SetSplitToMono>();
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->output, vov::DestinationId { 0 });
    EXPECT_TRUE(sent->splitToMono);
    // The row switches at the click, without waiting for the device, so the model's later
    // confirmation has nothing left to change.
    EXPECT_TRUE(row.isSplit);
    ASSERT_TRUE(row.getSplitTransition().isRunning());
    now += row.getSplitTransition().getDuration();
    // Moving the clock is not enough: the transition notices the new time only when the message
    // loop runs.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! row.getSplitTransition().isRunning(); }));
    EXPECT_EQ(row.getHeight(), 65) << "the list gave the row its new height";

    // The device's confirmation finds the row split already.
    model.setSplitToMono(vov::DestinationId { 0 }, true);
    // A confirmation treated as a new change would restart the animation or send a second action,
    // and two such parties could answer each other endlessly.
    EXPECT_FALSE(row.getSplitTransition().isRunning());
    EXPECT_EQ(recorder.size(), 1u);
    EXPECT_FALSE(other.isSplit);

    // Another pair, or a pair sharing only one id, is none of this row's business.
    struct Case
    {
        const char* name;
        int left;
        int right;
    };
    // Both ids must match. The case 0 and 7 shares the left id with the row and would pass a check
    // of that side alone.
    for (const auto& c : { Case { "other pair", 2, 3 }, Case { "one id differs", 0, 7 } })
    {
        SCOPED_TRACE(c.name);
        // The copy says "not split" while the row is split, so a row that wrongly accepted it
        // would visibly change.
        auto echo = pair(0);
        echo.left.id = vov::DestinationId { c.left };
        echo.right.id = vov::DestinationId { c.right };
        echo.controls.isSplitToMono = false;
        row.onModelSplitToMonoChanged(echo);
        EXPECT_TRUE(row.isSplit);
        EXPECT_FALSE(row.getSplitTransition().isRunning());
    }

    // The device joins the pair: the row animates back without asking for anything.
    model.setSplitToMono(vov::DestinationId { 0 }, false);
    // The clock now stands still, so the animation just started is certain to be still running
    // here.
    EXPECT_FALSE(row.isSplit);
    EXPECT_TRUE(row.getSplitTransition().isRunning());
    EXPECT_EQ(recorder.size(), 1u);
}

} // namespace

} // namespace routingListTests
