/*
 * Shows a group's outputs as routing rows and checks both directions between them and the model.
 * The fixture's open gives the model a device state and builds the list from the model's first
 * output group; later changes to the model have to reach the rows without a new list. Choices and
 * levels entered by the user leave as actions on the dispatcher, where the recorder collects them,
 * and nothing changes the model until the test plays the device and sets it. Each row has a stereo
 * line and a line for either side, and much of the checking concerns which of them are usable.
 */
#include "RoutingTestKit.h"
#include "ThemedWindow.h"
#include "testsupport/MessageLoop.h"
#include "ui/routing/OutputRoutingList.h"

#include "model/actions/OutputActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/Ids.h"
#include "model/testsupport/PageFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace outputRoutingListTests
{

namespace
{

using namespace tamberly;

// Selects what a case puts into the state's monitorSwitching: nothing, a StaticMonitorSwitching or
// a DynamicMonitorSwitching.
enum class Switching
{
    none,
    fixed,
    edited,
};

// The analogue outputs: the pair 0-1 under test and the pair 2-3, both splittable and with levels,
// their sources one pair and a mix.
DeviceState makeAnalogueOutputs()
{
    // Only outputs 0 and 1 are routed, from 100 and 101, so the second pair shows a line with no
    // source. The mono output 9 is there to prove that it gets no row.
    auto state = test::PageFixture()
                     .outputPair(0, 1, "Line 1 - 2")
                     .outputPair(2, 3, "Line 3 - 4")
                     .output(9, "Loose mono")
                     .routingSources(test::sourceGroup("Analogue",
                         { test::stereoSource(100, 101, "Analogue 1 - 2"), test::stereoSource(20, 21, "Mix A") }))
                     .routing(100, 0)
                     .routing(101, 1)
                     .build();
    state.outputGroups.getReference(0).name = "Analogue outputs";
    // The group mixes kinds of channel; get_if gives null for the mono one, which is passed over.
    for (auto& channel : state.outputGroups.getReference(0).channels)
        if (auto* pair = std::get_if<StereoOutputChannel>(&channel))
            pair->controls.isSplitToMono = false;
    return state;
}

// Gives a reference into the passed state, so a test can change the pair before open hands the
// state to the model. Only the left id is matched: 0 finds the pair 0-1, while 1 throws although
// it belongs to the same pair.
StereoOutputChannel& pairOf(DeviceState& state, int left)
{
    for (auto& channel : state.outputGroups.getReference(0).channels)
        if (auto* pair = std::get_if<StereoOutputChannel>(&channel); pair != nullptr && pair->left.id.value() == left)
            return *pair;
    throw std::logic_error("no such pair");
}

class OutputRoutingListFixture : public ::testing::Test
{
protected:
    // Closes the menus and waits for them first, since they may still refer to the list's
    // drop-downs. Then the list leaves the window, and it is destroyed while the model and
    // dispatcher it was built with still exist.
    ~OutputRoutingListFixture() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() == 0; });
        window.removeFromDesktop();
        window.removeAllChildren();
        list.reset();
    }

    // May be called again in one test: the new list takes the place of the old one, so references
    // from an earlier open or row end here. The model is set first because the list is built from
    // its first output group.
    OutputRoutingList& open(const DeviceState& state)
    {
        model.setDevice(state);
        list = std::make_unique<OutputRoutingList>(model.getOutputGroups()[0], model, bus);
        // A change of height calls for a new layout, as the list's bounds are set from outside.
        // The first layout is asked for directly below.
        list->onHeightChanged = [this] { layOut(); };
        window.setBounds(0, 0, 700, 300);
        window.addAndMakeVisible(*list);
        layOut();
        // On a second call the window is already on the desktop and stays as it is.
        if (! window.isOnDesktop())
            window.addToDesktop(0);
        window.setVisible(true);
        return *list;
    }

    void layOut()
    {
        list->setBounds(0, 0, static_cast<int>(std::ceil(list->getMinimumWidth())),
            static_cast<int>(std::ceil(list->getMinimumHeight())));
    }

    // An index outside the list, a negative one included, makes at() throw, which fails the test
    // instead of reading past the rows.
    OutputListRoutingRow& row(int index) { return *list->getRows().at(static_cast<std::size_t>(index)); }

    // The order of these members matters: the recorder is built on the dispatcher, and the list,
    // declared last, would be destroyed first even without the destructor's reset.
    Model model;
    korvalund::ActionDispatcher bus;
    test::ActionRecorder recorder { bus };
    test::ThemedWindow window;
    std::unique_ptr<OutputRoutingList> list;
};

TEST_F(OutputRoutingListFixture, ARowPerStereoOutputUnderTheGroupsName)
{
    auto& shown = open(makeAnalogueOutputs());
    EXPECT_EQ(shown.getTitleLabel().getText(), "Analogue outputs");
    EXPECT_EQ(shown.getComponentID(), "routingListAnalogue outputs");
    EXPECT_EQ(shown.getTitle(), "Analogue outputs");
    ASSERT_EQ(shown.getRows().size(), 2u) << "the mono output gets no row";
    EXPECT_EQ(row(0).getComponentID(), "routingRowLine 1 - 2");
    EXPECT_TRUE(shown.getRoutingList().getHeader().getTrimHeading().isVisible());
    // A stereo source goes by the id of its left channel, so the stereo line and the left line
    // both give 100 and only the right line gives 101.
    EXPECT_EQ(row(0).stereoRow->getDropdown().getSelectedSourceId(), vov::SourceId { 100 });
    EXPECT_EQ(row(0).leftRow->getDropdown().getSelectedSourceId(), vov::SourceId { 100 }) << "each side its channel";
    EXPECT_EQ(row(0).rightRow->getDropdown().getSelectedSourceId(), vov::SourceId { 101 });
    EXPECT_FALSE(row(1).stereoRow->getDropdown().getSelectedSourceId().has_value()) << "nothing routed";
    EXPECT_EQ(shown.getRoutingList().getY(), static_cast<int>(shown.getTitleLabel().getBottom()) + 8);
    // Title, gap of 8 and list add up to the height, with the list's part rounded up to whole
    // pixels.
    EXPECT_FLOAT_EQ(shown.getMinimumHeight(),
        shown.getTitleLabel().getMinimumHeight(1.0e7f) + 8.0f + std::ceil(shown.getRoutingList().getMinimumHeight()));

    // Outputs without a level control leave the Level column untitled.
    auto withoutLevels = makeAnalogueOutputs();
    // Both sides of both pairs lose the level, since the heading stands for the column of the
    // whole group.
    for (auto left : { 0, 2 })
    {
        pairOf(withoutLevels, left).left.controls.level.reset();
        pairOf(withoutLevels, left).right.controls.level.reset();
    }
    // Replaces the list, so the first reference is no longer valid; row(0) below already reads the
    // new one.
    auto& bare = open(withoutLevels);
    EXPECT_FALSE(bare.getRoutingList().getHeader().getTrimHeading().isVisible());
    EXPECT_FALSE(row(0).stereoRow->getTrimControl().isVisible());
}

TEST_F(OutputRoutingListFixture, EnablementFollowsSwitchingAvailabilityAndHardwareControl)
{
    // What one line is expected to show. The check further down combines trimEnabled with enabled
    // and with the pair's availability, so a true here means only that nothing locks the level
    // itself.
    struct Line
    {
        bool enabled, dropdown, meters, trimVisible, trimEnabled;
    };
    struct Case
    {
        const char* name;
        Switching switching;
        bool switchingOn;
        // The Alt group's outputs (fixed) or any group's (edited).
        std::vector<int> monitored;
        bool available;
        bool leftHardware;
        bool split;
        // Whether the stereo and mono button is usable, before availability is taken into account.
        bool button;
        Line stereo, left, right;
    };
    // The two disabled kinds differ in looks: a line taken by monitor switching hides its
    // drop-down, meters and level, while an unavailable one keeps them visible but disabled.
    const Line usable { true, true, true, true, true };
    const Line taken { false, false, false, false, true };
    const Line trimLocked { true, true, true, true, false };
    const Line unavailable { false, true, true, true, true };
    // Switching takes a line as soon as one of its outputs is in a group. With output 1 alone in a
    // group, the stereo line and the right line are taken and the left stays usable, and the
    // button is disabled whether or not the pair is split. Fixed switching counts only while it is
    // on. Hardware control of the left side locks the level of the stereo and left lines, but not
    // of the right.
    const Case cases[] = {
        { "no switching", Switching::none, false, {}, true, false, false, true, usable, usable, usable },
        { "fixed, off, Alt pair", Switching::fixed, false, { 0, 1 }, true, false, false, true, usable, usable, usable },
        { "fixed, on, Alt pair", Switching::fixed, true, { 0, 1 }, true, false, false, false, taken, taken, taken },
        { "fixed, on, other pair", Switching::fixed, true, { 2, 3 }, true, false, false, true, usable, usable, usable },
        { "edited, right in a group", Switching::edited, true, { 1 }, true, false, false, false, taken, usable, taken },
        { "edited, split, right in a group", Switching::edited, true, { 1 }, true, false, true, false, taken, usable,
            taken },
        { "edited, both in groups", Switching::edited, true, { 0, 1 }, true, false, false, false, taken, taken, taken },
        { "unavailable", Switching::edited, true, {}, false, false, false, true, unavailable, unavailable,
            unavailable },
        { "unavailable, fixed off", Switching::fixed, false, {}, false, false, false, true, unavailable, unavailable,
            unavailable },
        { "left hardware controlled", Switching::none, false, {}, true, true, false, true, trimLocked, trimLocked,
            usable },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto state = makeAnalogueOutputs();
        auto& pair = pairOf(state, 0);
        pair.isAvailable = c.available;
        pair.controls.isSplitToMono = c.split;
        pair.left.controls.hardwareControlled = c.leftHardware;
        pair.right.controls.hardwareControlled = false;
        if (c.switching == Switching::fixed)
        {
            StaticMonitorSwitching fixed;
            fixed.enabled = c.switchingOn;
            // Outputs 4 and 5 are not in this list, so only the alternate group filled below can
            // affect its rows.
            fixed.groups[vov::MonitorGroup::main] = { vov::DestinationId { 4 }, vov::DestinationId { 5 } };
            for (const auto id : c.monitored)
                fixed.groups[vov::MonitorGroup::alternate].push_back(vov::DestinationId { id });
            state.monitorSwitching = fixed;
        }
        else if (c.switching == Switching::edited)
        {
            // Needs no switch turned on here: an output is taken by being in a group at all.
            DynamicMonitorSwitching edited;
            for (const auto id : c.monitored)
                edited.groups[vov::MonitorGroup::main].push_back(
                    { vov::DestinationId { id }, vov::SourceId::invalid, utils::Level { 1.0f } });
            state.monitorSwitching = edited;
        }
        // Comes after all changes to the state, since the rows have to be right from the start and
        // not only after a later update.
        open(state);
        auto& shown = row(0);
        EXPECT_EQ(shown.isSplit, c.split);
        EXPECT_EQ(shown.isEnabled(), c.available);
        EXPECT_EQ(shown.stereoMonoButton.isEnabled(), c.button && c.available);

        // Runs for each of the three lines; its own trace adds the line's name to that of the
        // case.
        const auto check = [&](OutputRow& line, const Line& expected, const char* which)
        {
            SCOPED_TRACE(which);
            EXPECT_EQ(line.isEnabled(), expected.enabled && c.available);
            EXPECT_EQ(line.getDropdown().isVisible(), expected.dropdown);
            EXPECT_EQ(line.getMeters().isVisible(), expected.meters);
            EXPECT_EQ(line.getTrimControl().isVisible(), expected.trimVisible);
            // Three conditions have to hold at once. For a taken line trimEnabled is true but
            // enabled is false, so the expected result is false.
            EXPECT_EQ(line.getTrimControl().isEnabled(), expected.trimEnabled && expected.enabled && c.available);
        };
        check(*shown.stereoRow, c.stereo, "stereo");
        check(*shown.leftRow, c.left, "left");
        check(*shown.rightRow, c.right, "right");
        // Monitor switching acts on lines, not on the row: when outputs 2 and 3 are the monitored
        // ones, their row as a whole still counts as enabled.
        EXPECT_TRUE(row(1).isEnabled()) << "the other pair is left alone";
    }
}

TEST_F(OutputRoutingListFixture, EnablementFollowsTheModelsChanges)
{
    auto state = makeAnalogueOutputs();
    StaticMonitorSwitching fixed;
    // The pair under test is in the alternate group from the start, but switching is not yet
    // enabled, so its lines begin usable.
    fixed.groups[vov::MonitorGroup::main] = { vov::DestinationId { 4 }, vov::DestinationId { 5 } };
    fixed.groups[vov::MonitorGroup::alternate] = { vov::DestinationId { 0 }, vov::DestinationId { 1 } };
    state.monitorSwitching = fixed;
    pairOf(state, 0).left.controls.hardwareControlled = false;
    pairOf(state, 0).right.controls.hardwareControlled = false;
    open(state);
    auto& alt = row(0);
    EXPECT_TRUE(alt.stereoRow->isEnabled());

    // From here on only the model changes. The row taken before is read again, so the list has to
    // update it in place.
    model.setMonitorSwitchingEnabled(true);
    EXPECT_FALSE(alt.stereoRow->isEnabled());
    EXPECT_FALSE(alt.stereoRow->getDropdown().isVisible());
    model.setMonitorSwitchingEnabled(false);
    EXPECT_TRUE(alt.stereoRow->isEnabled());

    // Naming the left output is enough to disable the row of the pair 2-3.
    model.setOutputAvailable(vov::DestinationId { 2 }, false);
    EXPECT_FALSE(row(1).isEnabled());
    EXPECT_TRUE(alt.isEnabled());

    // Now only the right side is under hardware control. The stereo line sets both sides, so one
    // locked side locks it too, while the left line stays free.
    model.setOutputHardwareControlled(vov::DestinationId { 1 }, true);
    model.setOutputHardwareControlled(vov::DestinationId { 0 }, false);
    EXPECT_FALSE(alt.stereoRow->getTrimControl().isEnabled());
    EXPECT_TRUE(alt.leftRow->getTrimControl().isEnabled());
    EXPECT_FALSE(alt.rightRow->getTrimControl().isEnabled());
    // Following the model must not produce actions, or each change from the device would be sent
    // back to it.
    EXPECT_TRUE(recorder.names().empty());
}

TEST_F(OutputRoutingListFixture, ChoicesAndTrimsBecomeActionsForTheLinesOutput)
{
    auto state = makeAnalogueOutputs();
    pairOf(state, 0).controls.isSplitToMono = true;
    open(state);
    auto& shown = row(0);
    // A copy taken before anything is changed, to compare with the outputs named in the actions.
    const auto pair = *model.getStereoOutputChannel(vov::DestinationId { 0 });

    ASSERT_TRUE(test::typeNumber(window, shown.leftRow->getTrimControl(), "-6"));
    const auto* level = recorder.single<actions::SetOutputLevel>();
    ASSERT_NE(level, nullptr);
    // The left line names its own side only, not the pair it belongs to.
    EXPECT_EQ(level->outputToSet, OutputChannel(pair.left));
    // The action carries a level, not decibels, so -6 comes back through a conversion and is
    // compared with a tolerance.
    EXPECT_NEAR(utils::Decibels(level->outputLevel).value, -6.0, 1e-4);
    recorder.clear();

    // A mono line has a further menu step to pick one side of a stereo source. The right output
    // may take the left side of the mix, which is source 20.
    ASSERT_TRUE(
        testsupport::chooseInMenu(window, shown.rightRow->getDropdown().getOpener(), { "Analogue", "Mix A", "Left" }));
    const auto* routing = recorder.single<actions::SetOutputRouting>();
    ASSERT_NE(routing, nullptr);
    EXPECT_EQ(routing->output, OutputChannel(pair.right));
    EXPECT_EQ(routing->source, RoutingSource(*model.getMonoRoutingSource(vov::SourceId { 20 })));

    // The device routes it; the line follows the model.
    model.setRoutings({ Routing { vov::SourceId { 20 }, vov::DestinationId { 1 } },
        Routing { vov::SourceId { 100 }, vov::DestinationId { 0 } } });
    EXPECT_EQ(shown.rightRow->getDropdown().getSelectedSourceId(), vov::SourceId { 20 });
    EXPECT_EQ(shown.leftRow->getDropdown().getSelectedSourceId(), vov::SourceId { 100 });
    // Still the one action from the menu: taking over the model's routing sent no second one.
    EXPECT_EQ(recorder.all<actions::SetOutputRouting>().size(), 1u);
}

// While the user types a level, a change from elsewhere (a phone, the device) never rewrites the
// text: the digits typed next join the user's own, and the device's level shows only when the edit
// is given up.
TEST_F(OutputRoutingListFixture, ALevelBeingTypedStaysTheUsersWhileItChangesElsewhere)
{
    enum class Finish
    {
        returnKey,
        escapeKey,
        clickAway,
    };
    struct Case
    {
        const char* typedFirst;
        double elsewhere;
        const char* typedThen;
        Finish finish;
        // Empty where the edit must send nothing.
        std::optional<double> sent;
        const char* shown;
    };
    // In the first case -2 is typed, -40 arrives and 0 follows, giving -20; had the text been
    // rewritten, the 0 would have joined the -40. Clicking away commits -2 as it stands. Escape
    // drops the typed -20 and shows the -40 that came meanwhile.
    const Case cases[] = {
        { "-2", -40.0, "0", Finish::returnKey, -20.0, "-20" },
        { "-3", 0.0, "0", Finish::returnKey, -30.0, "-30" },
        { "-2", -40.0, "", Finish::clickAway, -2.0, "-2" },
        { "-2", -40.0, "0", Finish::escapeKey, std::nullopt, "-40" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.typedFirst) + " then " + juce::String(c.elsewhere) + " dB from elsewhere, then "
            + c.typedThen + ", finished by " + juce::String(static_cast<int>(c.finish)));
        auto state = makeAnalogueOutputs();
        // Both sides start at the same level, so the stereo line has one level to show.
        pairOf(state, 0).left.controls.level = test::decibels(-10.0);
        pairOf(state, 0).right.controls.level = test::decibels(-10.0);
        open(state);
        // The recorder serves all cases, so what an earlier one sent has to go.
        recorder.clear();
        auto& field = row(0).stereoRow->getTrimControl();
        auto& slider = field.getOverlay().getInnerSlider();
        // Typing opens an edit only with the focus on the slider, and the focus may take some
        // messages to arrive.
        slider.grabKeyboardFocus();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&slider] { return slider.hasKeyboardFocus(false); }));
        const auto type = [&](const juce::String& text)
        {
            for (const auto character : text)
            {
                testsupport::pressKey(window, juce::KeyPress(static_cast<int>(character), {}, character));
                testsupport::drainMessageLoop();
            }
        };

        type(c.typedFirst);
        ASSERT_TRUE(field.isEditingText());
        // Both sides change, because the line under test stands for the pair.
        model.setOutputLevel(test::destination(0), test::decibels(c.elsewhere));
        model.setOutputLevel(test::destination(1), test::decibels(c.elsewhere));
        // Gives the change time to reach the field before its text is checked; otherwise an
        // unchanged text would prove nothing.
        testsupport::drainMessageLoop();
        EXPECT_EQ(field.getTextField().getText(), juce::String(c.typedFirst));
        type(c.typedThen);
        switch (c.finish)
        {
            case Finish::returnKey:
                testsupport::pressKey(window, juce::KeyPress(juce::KeyPress::returnKey));
                break;
            case Finish::escapeKey:
                testsupport::pressKey(window, juce::KeyPress(juce::KeyPress::escapeKey));
                break;
            case Finish::clickAway:
                // 4 pixels in from the bottom right corner, in a window of 700 by 300 the point
                // 696, 296.
                testsupport::clickAt(window, { window.getWidth() - 4, window.getHeight() - 4 });
                break;
        }
        testsupport::drainMessageLoop();

        EXPECT_FALSE(field.isEditingText());
        EXPECT_EQ(field.getTextField().getText(), juce::String(c.shown));
        const auto sent = recorder.all<actions::SetOutputLevel>();
        // An assertion that stops the case, as the checks below read the first action sent.
        ASSERT_EQ(sent.size(), c.sent.has_value() ? 1u : 0u);
        if (c.sent.has_value())
        {
            // One action for both outputs: a stereo line does not send one per side.
            EXPECT_EQ(getDestinationIds(sent.front()->outputToSet),
                (std::vector { test::destination(0), test::destination(1) }));
            EXPECT_NEAR(utils::Decibels(sent.front()->outputLevel).value, *c.sent, 1e-4);
        }
    }
}

TEST_F(OutputRoutingListFixture, AChoiceTheModelLacksAsksNothingAndTheLineKeepsTheDevicesSource)
{
    open(makeAnalogueOutputs());
    auto& line = *row(0).stereoRow;
    ASSERT_EQ(line.getDropdown().getSelectedSourceId(), vov::SourceId { 100 });

    // The device stops offering the mix; the menu, built once, still lists it.
    auto fewer = makeAnalogueOutputs();
    // Index 1 is the second source of the group, Mix A; the pair routed to the row stays.
    fewer.routingSourceGroups.getReference(0).sources.remove(1);
    // Given to the model without a new open, so the list and its menu stay as they were built.
    model.setDevice(fewer);
    ASSERT_FALSE(model.getStereoRoutingSource(vov::SourceId { 20 }).has_value());

    // A stereo line takes the source whole, so the path ends at its name with no side to pick.
    ASSERT_TRUE(testsupport::chooseInMenu(window, line.getDropdown().getOpener(), { "Analogue", "Mix A" }));
    // The chosen id has no source in the model to put into an action, so none is sent, and the
    // line has to undo the choice by itself since no change of the model will follow.
    EXPECT_EQ(recorder.size(), 0u);
    EXPECT_EQ(line.getDropdown().getSelectedSourceId(), vov::SourceId { 100 }) << "back to what the device plays";
    EXPECT_EQ(line.getDropdown().getOpener().getButtonText(), "Analogue 1 - 2");
    // The meters keep a source as well; the refused choice must not leave them without one.
    ASSERT_TRUE(line.getMeters().getSource().has_value());
}

} // namespace

} // namespace outputRoutingListTests
