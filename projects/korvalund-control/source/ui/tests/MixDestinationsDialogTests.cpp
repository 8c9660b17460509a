/*
 * Tests the dialog that lists where the active mix can be sent: the check mark, secondary text and
 * visibility of its rows, and the actions their clicks send. destinationsDevice describes routings
 * of different kinds, and show loads a device with mix 0 active, builds the dialog and discards
 * what was recorded on the way. A test then changes the model and reads rows back by component id,
 * or clicks a row and reads the recorder.
 */
#include "RoutingTestKit.h"
#include "ThemedWindow.h"

#include "testsupport/MessageLoop.h"
#include "ui/mixer/dialogs/MixDestinationsDialog.h"

#include "model/actions/OutputActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/PageFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mixDestinationsDialogTests
{

namespace
{

using namespace tamberly;

// Mix A (bus 20, 21), Mix B (22, 23) and Mix C (30, 31, no routing source). Line 1 - 2 is the main
// monitor group's, the alternate group is empty. Mix A is routed whole to Line 3 - 4, with its left
// side only to Line 5 - 6 and crossed (left to the right output) to Line 7 - 8; Mix B feeds
// Headphones 1; Headphones 2 is unavailable.
test::PageFixture destinationsDevice()
{
    return test::PageFixture()
        .outputPair(1, 2, "Line 1 - 2")
        .outputPair(3, 4, "Line 3 - 4")
        .outputPair(5, 6, "Line 5 - 6")
        .outputPair(7, 8, "Line 7 - 8")
        .outputPair(11, 12, "Headphones 1", OutputType::headphones)
        .outputPair(13, 14, "Headphones 2", OutputType::headphones)
        .output(15, "S/PDIF 1")
        .mix(0, "Mix A", 20)
        .mix(1, "Mix B", 22)
        .mix(2, "Mix C", 30)
        .routingSources(test::sourceGroup(
            "Mixes", { test::stereoSource(20, 21, "Mix A"), test::stereoSource(22, 23, "Mix B") }))
        .dynamicMonitorSwitching({ 1, 2 }, {})
        .routing(20, 3)
        .routing(21, 4)
        .routing(20, 5)
        .routing(20, 8)
        .routing(22, 11)
        .routing(23, 12)
        .unavailable(13);
}

// The recorder is built from the dispatcher and so has to be declared after it.
struct MixDestinationsDialogFixture : testing::Test
{
    Model model;
    korvalund::ActionDispatcher dispatcher;
    test::ActionRecorder recorder { dispatcher };
    test::ThemedWindow window;
    std::unique_ptr<MixDestinationsDialog> dialog;

    void show(DeviceState state)
    {
        // Overrides whatever the given state holds, so each test starts with Mix A active.
        state.activeMix = vov::MixId { 0 };
        model.setDevice(state);
        dialog = std::make_unique<MixDestinationsDialog>(model, dispatcher);
        window.addAndMakeVisible(*dialog);
        layOut();
        window.putOnScreen();
        testsupport::drainMessageLoop();
        // Actions recorded while the dialog was being set up are dropped, so that tests can count
        // from zero.
        recorder.clear();
    }

    void layOut()
    {
        // The height is asked for at a given width, so the width comes first. Both are rounded up
        // because cutting the fraction off would lay the dialog out below its minimum.
        const auto width = static_cast<int>(std::ceil(dialog->getMinimumWidth()));
        const auto height = static_cast<int>(std::ceil(dialog->getMinimumHeight(static_cast<float>(width))));
        window.setSize(width, height);
        dialog->setBounds(0, 0, width, height);
    }

    MixDestinationMenuItem& item(const juce::String& componentId)
    {
        // The lookup covers direct children of the content, and the cast gives null both for a
        // missing row and for a child of another type. Throwing then fails the test with the row's
        // name instead of dereferencing null.
        auto* found = dynamic_cast<MixDestinationMenuItem*>(
            dialog->getContentComponent().findChildWithID("mixDestination" + componentId));
        if (found == nullptr)
            throw std::runtime_error(("no item " + componentId).toStdString());
        return *found;
    }

    // Gives no value for an unchecked row, without looking at the style its box holds, and
    // otherwise tells a tick from a dash.
    static std::optional<Checkbox::CheckStyle> shownCheck(const MenuItem& row)
    {
        if (! row.getToggleState())
            return std::nullopt;
        return std::get<std::unique_ptr<Checkbox>>(row.getContent())->getCheckStyle();
    }

    void click(juce::Component& row)
    {
        // A failed ASSERT in a helper returns from the helper only; the calling test goes on.
        ASSERT_TRUE(window.clickOn(row));
        testsupport::drainMessageLoop();
    }

    // The dialog is detached from the window before it is deleted.
    ~MixDestinationsDialogFixture() override
    {
        window.removeAllChildren();
        dialog.reset();
    }
};

} // namespace

TEST_F(MixDestinationsDialogFixture, EachRowShowsTheActiveMixsRoutingStatus)
{
    using Style = Checkbox::CheckStyle;
    struct Case
    {
        const char* row;
        bool visible;
        std::optional<Style> check;
        const char* secondaryText;
        bool enabled;
    };
    const Case cases[] = {
        { "Main", true, std::nullopt, "", true },
        // An empty group holds nothing the mix misses; its row is hidden all the same.
        { "Alt", false, Style::tick, "", true },
        { "Line 1 - 2", false, std::nullopt, "", true },
        { "Line 3 - 4", true, Style::tick, "", true },
        { "Line 5 - 6", true, Style::dash, "", true },
        { "Line 7 - 8", true, Style::dash, "", true },
        { "Headphones 1", true, std::nullopt, "Mix B", true },
        { "Headphones 2", true, std::nullopt, "", false },
    };
    show(destinationsDevice().build());
    EXPECT_EQ(dialog->getHeader().getTitle().getText(), "Mix A destinations");
    EXPECT_EQ(item("Main").getButtonText(), "Main Outputs");
    EXPECT_EQ(dialog->getOutputItems().size(), 6) << "a mono output has no row";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.row);
        auto& row = item(c.row);
        EXPECT_EQ(row.isVisible(), c.visible);
        EXPECT_EQ(shownCheck(row), c.check);
        EXPECT_EQ(row.getSecondaryTextLabel().getText(), c.secondaryText);
        EXPECT_EQ(row.getSecondaryTextLabel().getComponentID(), "routedToLabelId");
        EXPECT_EQ(row.isEnabled(), c.enabled);
    }
    // The main group first, then the other pairs in the model's order, one under the other.
    juce::StringArray order;
    // Joins id and position in child order. Rows are 32 high and hidden ones take no space, so the
    // six visible rows start at 0, 32 and so on up to 160.
    for (const auto* row : dialog->getContentComponent().getChildren())
        if (row->isVisible())
            order.add(row->getComponentID() + "@" + juce::String(row->getY()));
    EXPECT_EQ(order.joinIntoString(","),
        "mixDestinationMain@0,mixDestinationLine 3 - 4@32,mixDestinationLine 5 - 6@64,mixDestinationLine 7 - 8@96,"
        "mixDestinationHeadphones 1@128,mixDestinationHeadphones 2@160");

    // A group counts as the mix's when every output carries its side of the mix, partly when any does.
    struct GroupCase
    {
        std::vector<int> sources;
        std::optional<Style> check;
    };
    // The first source goes to output 1 and the second to output 2, with -1 for none. Mix A's
    // sides swapped, { 21, 20 }, give a dash like the half-routed { 21, -1 }, and Mix B's sources
    // give no check at all.
    const GroupCase groupCases[] = {
        { { 20, 21 }, Style::tick },
        { { 21, -1 }, Style::dash },
        { { 21, 20 }, Style::dash },
        { { 22, 23 }, std::nullopt },
    };
    for (const auto& c : groupCases)
    {
        SCOPED_TRACE(c.sources[0]);
        std::vector<vov::MonitorGroupEntry> entries;
        for (std::size_t half = 0; half < 2; ++half)
            entries.push_back({ vov::DestinationId { static_cast<int>(half) + 1 },
                c.sources[half] < 0 ? vov::SourceId::invalid : vov::SourceId { c.sources[half] }, {} });
        model.setMonitorGroupChannels(vov::MonitorGroup::main, entries);
        EXPECT_EQ(shownCheck(item("Main")), c.check);
    }
}

TEST_F(MixDestinationsDialogFixture, ClicksRouteOrRemoveTheMixAndADashRemovesIt)
{
    show(destinationsDevice().build());
    const auto mixA = test::stereoSource(20, 21, "Mix A");

    // This row shows a dash, and a click on it removes the partial routing instead of completing
    // it.
    click(item("Line 5 - 6"));
    const auto* removed = recorder.single<actions::RemoveRouting>();
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->source, mixA);
    EXPECT_EQ(getChannelName(removed->output), "Line 5 - 6");

    recorder.clear();
    // Mix B feeds this output, and one SetOutputRouting is expected to put Mix A there, with no
    // removal asserted.
    click(item("Headphones 1"));
    const auto* routed = recorder.single<actions::SetOutputRouting>();
    ASSERT_NE(routed, nullptr);
    EXPECT_EQ(getChannelName(routed->output), "Headphones 1");
    EXPECT_EQ(routed->source, RoutingSource(mixA));

    recorder.clear();
    click(item("Main"));
    const auto* toGroup = recorder.single<actions::RouteMixToMonitorGroup>();
    ASSERT_NE(toGroup, nullptr);
    EXPECT_EQ(toGroup->group, vov::MonitorGroup::main);
    EXPECT_EQ(toGroup->mix, vov::MixId { 0 });
    // A second click on the same row asks for the opposite. The recorder needs no clearing in
    // between, since the two actions differ in type.
    click(item("Main"));
    const auto* fromGroup = recorder.single<actions::UnrouteMixFromMonitorGroup>();
    ASSERT_NE(fromGroup, nullptr);
    EXPECT_EQ(fromGroup->group, vov::MonitorGroup::main);
}

// A click that could ask for nothing used to leave the box toggled as if it had worked.
TEST_F(MixDestinationsDialogFixture, AClickThatAsksForNothingLeavesTheModelsStatus)
{
    show(destinationsDevice().build());
    struct Case
    {
        const char* name;
        std::optional<int> activeMix;
        const char* row;
    };
    // No mix has the id 9, so choosing it leaves no active mix. Id 2 is Mix C, whose bus 30 is not
    // among the routing sources.
    const Case cases[] = {
        { "no active mix, a ticked output", 9, "Line 3 - 4" },
        { "no active mix, an empty group", 9, "Main" },
        { "a mix without a routing source, an output", 2, "Line 3 - 4" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        model.setActiveMix(vov::MixId { *c.activeMix });
        auto& row = item(c.row);
        // Read after the active mix has changed, so it is the status the click must leave alone.
        // The row and its box are compared separately because they hold their toggle states apart.
        const auto before = row.getToggleState();
        click(row);
        EXPECT_EQ(recorder.size(), 0u);
        EXPECT_EQ(row.getToggleState(), before);
        EXPECT_EQ(std::get<std::unique_ptr<Checkbox>>(row.getContent())->getToggleState(), before);
        // Back to Mix A, so that the next case starts from the same state.
        model.setActiveMix(vov::MixId { 0 });
    }
}

TEST_F(MixDestinationsDialogFixture, TheTitleAndEveryRowFollowTheActiveMix)
{
    show(destinationsDevice().build());
    model.setActiveMix(vov::MixId { 1 });
    EXPECT_EQ(dialog->getHeader().getTitle().getText(), "Mix B destinations");
    EXPECT_EQ(shownCheck(item("Headphones 1")), Checkbox::CheckStyle::tick);
    EXPECT_EQ(item("Headphones 1").getSecondaryTextLabel().getText(), "");
    EXPECT_EQ(shownCheck(item("Line 3 - 4")), std::nullopt);
    EXPECT_EQ(item("Line 3 - 4").getSecondaryTextLabel().getText(), "Mix A");
}

TEST_F(MixDestinationsDialogFixture, ARenamedMixIsCalledByItsNewNameInTheTitleAndTheRows)
{
    // Both mixes start with an empty custom name and so go by their own names.
    show(destinationsDevice().stereoCustomName(20, 21, "").stereoCustomName(22, 23, "").build());
    // The left source stands for the stereo pair. Mix B is not active, so its new name shows in
    // the row it feeds and the title stays.
    model.setStereoCustomName(vov::SourceId { 22 }, "Vocals");
    EXPECT_EQ(dialog->getHeader().getTitle().getText(), "Mix A destinations");
    EXPECT_EQ(item("Headphones 1").getSecondaryTextLabel().getText(), "Vocals") << "the mix feeding the output";

    model.setActiveMix(vov::MixId { 1 });
    EXPECT_EQ(dialog->getHeader().getTitle().getText(), "Vocals destinations");
    model.setStereoCustomName(vov::SourceId { 20 }, "Band");
    EXPECT_EQ(item("Line 3 - 4").getSecondaryTextLabel().getText(), "Band");
    // A name cleared again gives the mix back its own.
    model.setStereoCustomName(vov::SourceId { 22 }, "");
    EXPECT_EQ(dialog->getHeader().getTitle().getText(), "Mix B destinations");
}

TEST_F(MixDestinationsDialogFixture, SixRowsShowWholeAndFromSevenHalfARowSaysTheListScrolls)
{
    show(destinationsDevice().build());
    const auto frame = dialog->getHeader().getMinimumHeight();
    ASSERT_EQ(dialog->getNumVisibleItems(), 6);
    // Six rows of 32 and 8 more make 200 above the header's height.
    EXPECT_FLOAT_EQ(dialog->getMinimumHeight(400.0f), 6 * 32.0f + 8.0f + frame);
    EXPECT_GE(dialog->getMinimumWidth(), 302.0f);

    // Dropped first, so that the old dialog is gone before the next show replaces the device under
    // it.
    dialog.reset();
    // Here 21 and 22 are outputs, unrelated to the bus sources with the same numbers.
    show(destinationsDevice().outputPair(21, 22, "Line 9 - 10").build());
    ASSERT_EQ(dialog->getNumVisibleItems(), 7);
    // The height stops at six and a half rows, 208 plus the header, so the seventh row is cut in
    // half.
    EXPECT_FLOAT_EQ(dialog->getMinimumHeight(400.0f), 6.5f * 32.0f + frame);
}

} // namespace mixDestinationsDialogTests
