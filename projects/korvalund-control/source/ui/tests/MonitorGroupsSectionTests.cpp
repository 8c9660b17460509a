/*
 * Checks the on-screen lists of monitor groups with a live model and window. A test describes the
 * groups, makeMonitorGroupOutputs turns them into a device state, and open() loads that state into
 * the model before it builds the lists, lays them out and puts the window on screen. After that a
 * test either changes the model and reads the rows, or clicks and types in the window and reads
 * the actions the recorder caught on the bus. The last test builds no section and asks the model
 * alone for the speaker switch buttons.
 */
#include "RoutingTestKit.h"
#include "ThemedWindow.h"
#include "testsupport/MessageLoop.h"
#include "ui/routing/MonitorGroupsSection.h"

#include "model/actions/OutputActions.h"
#include "model/actions/PageActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/PageFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace monitorGroupsSectionTests
{

namespace
{

using namespace tamberly;
using Groups = DynamicMonitorSwitching::Groups;

// Keeps the order of the ids, because the order of the rows follows it, and gives the entries one
// shared trim and no valid source. The trim is a linear gain, not a number of decibels.
std::vector<vov::MonitorGroupEntry> monitorEntries(std::initializer_list<int> ids, float trim = 1.0f)
{
    std::vector<vov::MonitorGroupEntry> result;
    for (const auto id : ids)
        result.push_back({ vov::DestinationId { id }, vov::SourceId::invalid, utils::Level { trim } });
    return result;
}

// Two line pairs, 0-1 and 2-3, and a loose mono output 9 that belongs to no pair.
DeviceState makeMonitorGroupOutputs(const Groups& groups)
{
    auto state = test::PageFixture()
                     .outputPair(0, 1, "Line 1 - 2")
                     .outputPair(2, 3, "Line 3 - 4")
                     .output(9, "Loose")
                     .routingSources(test::sourceGroup("Analogue", { test::stereoSource(100, 101, "Analogue 1 - 2") }))
                     .build();
    DynamicMonitorSwitching switching;
    switching.groups = groups;
    state.monitorSwitching = switching;
    return state;
}

// "stereo 0" for a pair by its left side, "mono 2", or "empty" for the placeholder.
std::vector<std::string> describeMonitorGroupRows(RoutingList& list)
{
    std::vector<std::string> described;
    list.forEachRow(
        [&described](RoutingList::Row& row)
        {
            auto& splittable = *std::get<std::unique_ptr<SplittableOutputRow>>(row);
            if (isEmptyRow(splittable))
            {
                described.push_back("empty");
                return;
            }
            const auto output = splittable.getOutput();
            const auto kind = std::holds_alternative<StereoOutputChannel>(output) ? "stereo " : "mono ";
            described.push_back(kind + std::to_string(getMainId(output).value()));
        });
    return described;
}

bool monitorGroupColourStatesEqual(const korvalund::ColourState& a, const korvalund::ColourState& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].colour != b[i].colour)
            return false;
    return true;
}

class MonitorGroupsSectionFixture : public ::testing::Test
{
protected:
    // The window leaves the desktop and lets go of the section while the section still exists.
    // removeAllChildren does not delete the children; the unique_ptr owns the section and destroys
    // it last.
    ~MonitorGroupsSectionFixture() override
    {
        window.removeFromDesktop();
        window.removeAllChildren();
        section.reset();
    }

    MonitorGroupsSection& open(const Groups& groups, std::vector<vov::MonitorGroup> shown = {})
    {
        return open(makeMonitorGroupOutputs(groups), std::move(shown));
    }

    // May be called again within one test: the new section then replaces the old one, so
    // references taken from an earlier open(), list() or firstRow() must not be used afterwards.
    MonitorGroupsSection& open(const DeviceState& state, std::vector<vov::MonitorGroup> shown = {})
    {
        model.setDevice(state);
        const auto& groups = std::get<DynamicMonitorSwitching>(*state.monitorSwitching).groups;
        section = std::make_unique<MonitorGroupsSection>();
        // With no groups named, the lists are those of the map, in the map's order. Naming them by
        // hand also allows a list for a group that the map lacks.
        if (shown.empty())
            for (const auto& [group, unused] : groups)
                shown.push_back(group);
        for (const auto group : shown)
            section->addList(std::make_unique<MonitorGroupRoutingList>(group, model, bus));
        section->onHeightChanged = [this] { layOut(); };
        window.setBounds(0, 0, 900, 700);
        window.addAndMakeVisible(*section);
        layOut();
        // The checks on isShowing and keyboard focus need a window that is on screen, and the
        // drain lets messages posted on the way there run before the test goes on.
        window.putOnScreen();
        testsupport::drainMessageLoop();
        return *section;
    }

    // Rounds the minimum size up so that a fraction of a pixel is not cut off: 300.2 becomes 301.
    // JUCE calls resized from setBounds only when the size changes, so the lists are told directly
    // and lay out again even within unchanged bounds.
    void layOut()
    {
        section->setBounds(0, 0, static_cast<int>(std::ceil(section->getMinimumWidth())),
            static_cast<int>(std::ceil(section->getMinimumHeight())));
        for (const auto& list : section->getLists())
            list->resized();
    }

    MonitorGroupRoutingList& list(std::size_t index) { return *section->getLists().at(index); }

    // The placeholder counts as a row, so this works for an empty group, but not for a group
    // missing from the map, whose list has no rows.
    SplittableOutputRow& firstRow(std::size_t index)
    {
        return *std::get<std::unique_ptr<SplittableOutputRow>>(list(index).getRoutingList().getRows().at(0));
    }

    // Members are destroyed from the bottom up, so their order matters: the recorder is attached
    // to the bus, and the lists are built on the model and the bus.
    Model model;
    korvalund::ActionDispatcher bus;
    test::ActionRecorder recorder { bus };
    test::ThemedWindow window;
    std::unique_ptr<MonitorGroupsSection> section;
};

TEST_F(MonitorGroupsSectionFixture, RowsFollowTheGroupsEntries)
{
    struct Case
    {
        const char* what;
        std::optional<std::vector<vov::MonitorGroupEntry>> entries;
        std::vector<std::string> rows;
    };
    // In the first case 2 comes without its partner 3 and becomes a mono row, while 0 and 1 merge
    // into one row where 0 stood. In the third, 9 is skipped and 3 stays mono, since 2 is not in
    // the group.
    const Case cases[] = {
        { "both sides of a pair: one stereo row at the first side's place", monitorEntries({ 2, 0, 1 }),
            { "mono 2", "stereo 0" } },
        { "one side: a mono row", monitorEntries({ 1 }), { "mono 1" } },
        { "a destination outside every pair shows nothing", monitorEntries({ 9, 3 }), { "mono 3" } },
        { "no entries", monitorEntries({}), { "empty" } },
        { "a group missing from the map", std::nullopt, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Groups groups { { vov::MonitorGroup::alternate, monitorEntries({}) } };
        if (c.entries.has_value())
            groups[vov::MonitorGroup::main] = *c.entries;
        open(groups, { vov::MonitorGroup::main });
        auto& routing = list(0).getRoutingList();
        EXPECT_EQ(describeMonitorGroupRows(routing), c.rows);

        const auto* empty = routing.findChildWithID("emptyText");
        if (c.rows == std::vector<std::string> { "empty" })
        {
            auto& row = firstRow(0);
            const auto* label = row.findChildWithID("emptyText");
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(label->isShowing());
            EXPECT_EQ(dynamic_cast<const korvalund::Label*>(label)->getText(), "No outputs assigned");
            EXPECT_FALSE(row.stereoMonoButton.isVisible());
            EXPECT_EQ(
                routing.findColour(korvalund::BorderedPanel::backgroundColourId), juce::Colours::transparentBlack);
        }
        else
        {
            EXPECT_EQ(empty, nullptr);
        }
    }
}

TEST_F(MonitorGroupsSectionFixture, StereoButtonDisabledWhileAnotherGroupHoldsOneSideOfThePair)
{
    struct Case
    {
        const char* what;
        std::initializer_list<int> alternate;
        bool enabled;
    };
    // Main holds 0 and 1 throughout. Alt with 1 alone has half of that pair, which disables the
    // button; Alt with the whole pair, or with 2 from the other pair, leaves it enabled.
    const Case cases[] = {
        { "the right side in Alt alone", { 1 }, false },
        { "both sides in Alt", { 0, 1 }, true },
        { "neither side in Alt", { 2 }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        open({ { vov::MonitorGroup::main, monitorEntries({ 0, 1 }) },
            { vov::MonitorGroup::alternate, monitorEntries(c.alternate) } });
        EXPECT_EQ(firstRow(0).stereoMonoButton.isEnabled(), c.enabled);
    }

    // The model's change reaches a list already shown.
    model.setMonitorGroupChannels(vov::MonitorGroup::alternate, monitorEntries({ 0 }));
    // The last case left Alt with output 2; now it holds the left side alone. The message loop is
    // not drained first, so the list has to react within the setter's call.
    EXPECT_FALSE(firstRow(0).stereoMonoButton.isEnabled());
}

TEST_F(MonitorGroupsSectionFixture, TrimChangeUpdatesRowsInPlaceAndAnAddedOutputRebuilds)
{
    struct Case
    {
        const char* what;
        std::vector<int> entries;
    };
    const Case cases[] = {
        { "a pair", { 0, 1 } },
        { "a pair and a destination outside every pair", { 9, 0, 1 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto entries = [&c](std::initializer_list<int> more, float trim)
        {
            auto ids = c.entries;
            ids.insert(ids.end(), more);
            std::vector<vov::MonitorGroupEntry> result;
            for (const auto id : ids)
                result.push_back({ vov::DestinationId { id }, vov::SourceId::invalid, utils::Level { trim } });
            return result;
        };
        open({ { vov::MonitorGroup::main, entries({}, 1.0f) } });
        // The address stands for the row's identity and shows whether the list kept it. Neither
        // this pointer nor the trim reference below may be used once the list has rebuilt its
        // rows.
        auto* before = &firstRow(0);
        auto& trim = before->stereoRow->getTrimControl();
        // The user's trim: the field keeps the keyboard focus after Return.
        ASSERT_TRUE(test::typeNumber(window, trim, "-20"));
        ASSERT_TRUE(trim.getTextField().getEditor().hasKeyboardFocus(false));

        model.setMonitorGroupChannels(vov::MonitorGroup::main, entries({}, 0.5f));
        ASSERT_EQ(&firstRow(0), before) << "no rebuild for a trim";
        // A level of 0.5 is 20 * log10(0.5), about -6.02 dB, shown as -6. It has to replace the
        // typed -20 although the field still has the focus.
        EXPECT_EQ(trim.getTextField().getText(), "-6");
        EXPECT_TRUE(trim.getTextField().getEditor().hasKeyboardFocus(false)) << "the field keeps the focus";

        model.setMonitorGroupChannels(vov::MonitorGroup::main, entries({ 2 }, 0.5f));
        EXPECT_EQ(
            describeMonitorGroupRows(list(0).getRoutingList()), (std::vector<std::string> { "stereo 0", "mono 2" }));
    }

    // The right side leaves: the pair's row is a mono row now, though the entries' count is the same.
    model.setMonitorGroupChannels(vov::MonitorGroup::main, monitorEntries({ 9, 0, 2 }));
    // The list held 9, 0, 1 and 2 and showed two rows; with 9, 0 and 2 it shows two again. The
    // number of rows can't reveal the change, but the kind of the first one does.
    EXPECT_EQ(describeMonitorGroupRows(list(0).getRoutingList()), (std::vector<std::string> { "mono 0", "mono 2" }));
}

TEST_F(MonitorGroupsSectionFixture, TrimTypedInARowAsksForTheGroupsTrim)
{
    open({ { vov::MonitorGroup::main, monitorEntries({}) }, { vov::MonitorGroup::alternate, monitorEntries({ 2 }) } });
    // Output 2 alone makes a mono row, yet its trim control is reached through stereoRow too.
    // Index 1 is Alt, so an action naming Main would mean that the row asked for the wrong group.
    ASSERT_TRUE(test::typeNumber(window, firstRow(1).stereoRow->getTrimControl(), "-6"));
    const auto* trim = recorder.single<actions::SetMonitorGroupChannelTrim>();
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(trim->group, vov::MonitorGroup::alternate);
    EXPECT_TRUE(hasMatchingId(trim->output, vov::DestinationId { 2 }));
}

TEST_F(MonitorGroupsSectionFixture, AChoiceTheModelLacksClearsTheGroupsSource)
{
    auto state = makeMonitorGroupOutputs({ { vov::MonitorGroup::main, monitorEntries({ 0, 1 }) } });
    // A reference into the state itself, so adding or removing the mix changes what the next
    // open() or setDevice() receives. The mix has to be there when open() builds the menu.
    auto& sources = state.routingSourceGroups.getReference(0).sources;
    sources.add(test::stereoSource(20, 21, "Mix A"));
    open(state);

    // The device stops offering the mix; the menu, built once, still lists it.
    sources.removeLast();
    model.setDevice(state);
    ASSERT_FALSE(model.getStereoRoutingSource(vov::SourceId { 20 }).has_value());

    ASSERT_TRUE(
        testsupport::chooseInMenu(window, firstRow(0).stereoRow->getDropdown().getOpener(), { "Analogue", "Mix A" }));
    const auto* chosen = recorder.single<actions::SetMonitorGroupChannelRoutingSource>();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->group, vov::MonitorGroup::main);
    EXPECT_EQ(chosen->output, OutputChannel(*model.getStereoOutputChannel(vov::DestinationId { 0 })));
    EXPECT_FALSE(chosen->source.has_value()) << "a cleared selection asks for silence";
}

TEST_F(MonitorGroupsSectionFixture, ListsAreNamedByDisplayNameAndEditOpensTheirOwnDialogUnderTheButton)
{
    auto& shown = open({ { vov::MonitorGroup::main, monitorEntries({ 0 }) },
        { vov::MonitorGroup::alternate, monitorEntries({}) }, { vov::MonitorGroup::alternate2, monitorEntries({}) } });
    EXPECT_EQ(shown.getComponentID(), "monitorGroupsContainer");
    const std::vector<std::pair<juce::String, juce::String>> names { { "Main", "routingListMain" },
        { "Alt 1", "routingListAlt 1" }, { "Alt 2", "routingListAlt 2" } };
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        EXPECT_EQ(list(i).getTitleLabel().getText(), names[i].first);
        EXPECT_EQ(list(i).getComponentID(), names[i].second);
    }

    auto& edit = list(2).getEditButton();
    ASSERT_TRUE(test::clickOn(window, edit));
    const auto* shownDialog = recorder.single<actions::ShowModalDialog>();
    ASSERT_NE(shownDialog, nullptr);
    EXPECT_EQ(shownDialog->modal.dialog, Modal::Dialog::editAlt2MonitorGroup);
    EXPECT_EQ(shownDialog->modal.backdrop, Modal::Backdrop::transparent);
    EXPECT_EQ(shownDialog->modal.dismissal, Modal::Dismissal::dismissible);
    ASSERT_TRUE(shownDialog->modal.anchor.has_value());
    EXPECT_EQ(shownDialog->modal.anchor->component.get(), &edit);
    EXPECT_EQ(shownDialog->modal.anchor->offset, juce::Point<float>(0.0f, 2.0f));

    // The click asks for the dialog over the bus; here the model is told by hand that it is open.
    // Alt 1's button has to keep its ordinary colours, which also shows that the two colour states
    // differ.
    model.setCurrentModalDialog(Modal::Dialog::editAlt2MonitorGroup);
    EXPECT_TRUE(monitorGroupColourStatesEqual(edit.getCurrentColourState(), edit.getHoveredColourState()))
        << "hovered while its dialog is open";
    EXPECT_FALSE(monitorGroupColourStatesEqual(
        list(1).getEditButton().getCurrentColourState(), list(1).getEditButton().getHoveredColourState()));
}

TEST_F(MonitorGroupsSectionFixture, ClosingItsOwnDialogReturnsFocusToTheEditButtonOnly)
{
    open({ { vov::MonitorGroup::main, monitorEntries({ 0 }) }, { vov::MonitorGroup::alternate, monitorEntries({}) },
        { vov::MonitorGroup::alternate2, monitorEntries({}) } });
    auto& edit = list(2).getEditButton();

    // Returns the indexes of the focused edit buttons, so a check on the result also notices focus
    // on the wrong list's button.
    const auto focusedEditButtons = [this]
    {
        std::vector<std::size_t> focused;
        for (std::size_t i = 0; i < section->getLists().size(); ++i)
            if (list(i).getEditButton().hasKeyboardFocus(false))
                focused.push_back(i);
        return focused;
    };

    model.setCurrentModalDialog(Modal::Dialog::connectMobileApp);
    model.clearCurrentModalDialog();
    // Focus may be moved by a posted message, so the loop is drained before the test can say that
    // nothing moved.
    testsupport::drainMessageLoop();
    EXPECT_TRUE(focusedEditButtons().empty()) << "another dialog moves no focus";

    model.setCurrentModalDialog(Modal::Dialog::editAlt2MonitorGroup);
    model.clearCurrentModalDialog();
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return edit.hasKeyboardFocus(false); }));
    EXPECT_EQ(focusedEditButtons(), std::vector<std::size_t> { 2 });
}

TEST_F(MonitorGroupsSectionFixture, SpeakerSwitchesOnePerGroupByDisplayName)
{
    model.setDevice(makeMonitorGroupOutputs(
        { { vov::MonitorGroup::main, monitorEntries({}) }, { vov::MonitorGroup::alternate, monitorEntries({}) } }));
    const auto buttons = createMonitorGroups(model);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons.at(vov::MonitorGroup::main)->getComponentID(), "speakerSwitchMain");
    // With Main and Alt alone the ID ends in Alt, whereas the lists above, shown together with Alt
    // 2, use the name Alt 1.
    EXPECT_EQ(buttons.at(vov::MonitorGroup::alternate)->getComponentID(), "speakerSwitchAlt");

    // A device state built without monitor groups gives an empty result, not null buttons.
    model.setDevice(test::PageFixture().outputPair(0, 1, "Line 1 - 2").build());
    EXPECT_TRUE(createMonitorGroups(model).empty());
}

} // namespace

} // namespace monitorGroupsSectionTests
