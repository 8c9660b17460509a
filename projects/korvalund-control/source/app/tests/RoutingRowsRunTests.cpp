/*
 * Runs the application's content against a simulated device and checks that what a user does in an
 * output row travels through the bus to the device and comes back through the model to the row. A
 * test connects the device first, which fills the model's output groups, and then lays out the
 * list built from the first group. Because the answers arrive asynchronously, the tests pump the
 * message loop until a condition holds. The device's own state is read on its task sequencer, so a
 * row that merely looks right is not enough to pass.
 */
#include "RunningContent.h"

#include "device/models/VirtualVesk4thGen.h"
#include "model/actions/OutputActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "ui/menus/MenuItem.h"
#include "ui/routing/OutputRoutingList.h"

#include "testsupport/MessageLoop.h"
#include "testsupport/PopupMenus.h"

#include <gtest/gtest.h>

namespace routingRowsRunTests
{

namespace
{

using namespace tamberly;

// The application's content with a simulated Vesk 4th Gen behind the real view mediator and device
// mediation, and the list of its first output group laid over the content.
class RoutingRowsRun : public testing::Test, protected test::RunningContent
{
protected:
    // The content is started before its parent goes on the desktop; the clicks and menus of the
    // tests need that parent visible there.
    RoutingRowsRun()
    {
        start();
        parent.addToDesktop(0);
        parent.setVisible(true);
    }

    // Open menus are dismissed and awaited before the list goes, since they were opened from its
    // rows. The parent leaves the desktop last.
    ~RoutingRowsRun() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() == 0; });
        list.reset();
        parent.removeFromDesktop();
    }

    // True once the model has output groups, which is what showOutputList() relies on when it
    // takes the first of them.
    bool connectVesk()
    {
        auto options = getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults);
        options.serialNumber = "TVSK0000000106";
        return connectSimulated(options, [&] { return ! model.getOutputGroups().isEmpty(); });
    }

    OutputRoutingList& showOutputList()
    {
        list = std::make_unique<OutputRoutingList>(model.getOutputGroups()[0], model, bus);
        parent.addAndMakeVisible(*list);
        // Set before the first layout, so that a row that grows, as when it splits, gets the list
        // laid out again at its new height.
        list->onHeightChanged = [this] { layOut(); };
        layOut();
        testsupport::drainMessageLoop();
        return *list;
    }

    // The minimum height is fractional and bounds are whole, so it is rounded up: 64.2 becomes 65,
    // where truncation would cut off the last row's edge.
    void layOut() { list->setBounds(0, 0, parent.getWidth(), static_cast<int>(std::ceil(list->getMinimumHeight()))); }

    // The first row whose pair the device can split and no monitor group holds.
    OutputListRoutingRow* findSplittableRow()
    {
        // The returned row belongs to the list and lives no longer than it; null means that no row
        // met all the conditions.
        for (auto* row : list->getRows())
            if (row->canSplit() && row->stereoMonoButton.isEnabled()
                && model.supportsSplittingToMono(getMainId(row->getOutput())))
                return row;
        return nullptr;
    }

    // The first row the user may route.
    OutputListRoutingRow* findRoutableRow()
    {
        for (auto* row : list->getRows())
            if (row->stereoRow->isEnabled() && row->stereoRow->getDropdown().isVisible())
                return row;
        return nullptr;
    }

    // Empty when no simulated device is connected. The caller's shared pointer keeps the device
    // alive while it is being questioned.
    std::shared_ptr<VirtualDevice> device() const { return mediator->getConnectedVirtualDevice().lock(); }

    test::ActionRecorder recorder { bus };
    std::unique_ptr<OutputRoutingList> list;
};

TEST_F(RoutingRowsRun, TheStereoMonoButtonSplitsTheOutputPairOnTheDeviceOnce)
{
    ASSERT_TRUE(connectVesk());
    showOutputList();
    auto* row = findSplittableRow();
    ASSERT_NE(row, nullptr) << "the Vesk has an output pair it can split";
    const auto left = getMainId(row->getOutput());
    ASSERT_FALSE(row->isSplit);

    auto& button = row->stereoMonoButton;
    // The click is given in the parent's coordinates, so the button's centre is converted from its
    // own.
    ASSERT_TRUE(testsupport::clickAt(parent, parent.getLocalArea(&button, button.getLocalBounds()).getCentre()));
    // The row is split before the test waits for the model, so it does not depend on the answer
    // from the device.
    EXPECT_TRUE(row->isSplit);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.isSplitToMono(left) == true; }));
    const auto onDevice = device();
    ASSERT_NE(onDevice, nullptr);
    // The question runs on the device's sequencer and get() blocks until it is answered, which is
    // why the lambda may capture locals by reference.
    const auto split
        = onDevice->getTaskSequencer().push([&] { return onDevice->getSplitToMonoForChannel(left); }).get();
    ASSERT_TRUE(split.has_value());
    EXPECT_TRUE(*split);

    // The model's echo found the row split already: the one animation, from the joined height.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! row->getSplitTransition().isRunning(); }));
    // 32 is the joined height and 65 the split one. Had the model's echo started a second
    // animation, it would have set out from a height already past 32.
    EXPECT_FLOAT_EQ(row->startHeight, 32.0f);
    EXPECT_EQ(row->getHeight(), 65);
    EXPECT_TRUE(row->isSplit);
    // The echo must not be sent on as a new request either.
    EXPECT_EQ(recorder.all<actions::SetSplitToMono>().size(), 1u);
}

TEST_F(RoutingRowsRun, ASourceChosenInARowReachesTheDevicesRoutingAndTheRowFollows)
{
    ASSERT_TRUE(connectVesk());
    showOutputList();
    auto* row = findRoutableRow();
    ASSERT_NE(row, nullptr);
    auto& line = *row->stereoRow;
    // std::get throws if the row's output is not a stereo one.
    const auto output = std::get<StereoOutputChannel>(line.getOutput());

    const auto choice = findOtherStereoSource(line.getDropdown().getSelectedSourceId());
    ASSERT_TRUE(choice.has_value());
    // These names refer into choice, which therefore has to stay in scope until the last check.
    const auto& [groupName, pair] = *choice;

    // The path through the menu: first the group's row, then the pair inside it.
    ASSERT_TRUE(testsupport::chooseInMenu(parent, line.getDropdown().getOpener(), { groupName, pair.name }));
    // A selected stereo pair is identified by the id of its left channel.
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return line.getDropdown().getSelectedSourceId() == pair.left.id && line.isShowing(); }));
    const auto onDevice = device();
    ASSERT_NE(onDevice, nullptr);
    const auto routings = onDevice->getTaskSequencer().push([&] { return onDevice->getRoutings(); }).get();
    ASSERT_TRUE(routings.has_value());
    // The device keeps a stereo route as two separate routings, left to left and right to right,
    // so the pair counts as routed only if both are found.
    const auto routed = [&](const vov::SourceId& from, const vov::DestinationId& to)
    {
        return std::any_of(routings->begin(), routings->end(),
            [&](const vov::Routing& routing)
            { return routing.source.value() == from.value() && routing.destination.value() == to.value(); });
    };
    EXPECT_TRUE(routed(pair.left.id, output.left.id));
    EXPECT_TRUE(routed(pair.right.id, output.right.id));
    EXPECT_EQ(line.getDropdown().getOpener().getButtonText(), pair.name);
    EXPECT_EQ(line.getMeters().getSource(), RoutingSource(pair));
}

// The user has an output's source menu open on the group that feeds it, and a phone routes the
// output to another source of that group (the device answers): the button shows the new source, and
// the open menu ticks it in place of the old one.
TEST_F(RoutingRowsRun, AnOpenSourceMenuTicksTheSourceAPhoneRoutesTheOutputTo)
{
    ASSERT_TRUE(connectVesk());
    showOutputList();
    auto* row = findRoutableRow();
    ASSERT_NE(row, nullptr);
    auto& line = *row->stereoRow;
    auto& dropdown = line.getDropdown();
    const auto current = dropdown.getSelectedSource();
    ASSERT_TRUE(current.has_value()) << "the output is fed";
    // Points into current, which must outlive it.
    const auto* fed = std::get_if<StereoRoutingSource>(&*current);
    ASSERT_NE(fed, nullptr);
    // The group that holds the source, and another pair in it.
    juce::String groupName;
    // Takes the first available pair in the group that holds the fed one. With the pairs A (fed),
    // B (unavailable), C and D, it ends up as C, since a value once set is not replaced.
    std::optional<StereoRoutingSource> other;
    for (const auto& group : model.getRoutingSourceGroups())
        for (const auto& source : group.sources)
            if (const auto* pair = std::get_if<StereoRoutingSource>(&source);
                pair != nullptr && pair->left.id == fed->left.id)
                for (const auto& candidate : group.sources)
                    if (const auto* next = std::get_if<StereoRoutingSource>(&candidate);
                        next != nullptr && next->isAvailable && next->left.id != fed->left.id && ! other.has_value())
                    {
                        groupName = group.name;
                        other = *next;
                    }
    ASSERT_TRUE(other.has_value()) << "another source beside " << fed->name;

    // The menu opens, and the pointer rests on the group, which opens its rows.
    auto& opener = dropdown.getOpener();
    ASSERT_TRUE(testsupport::clickAt(parent, testsupport::centreIn(parent, opener)));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() > 0; }));
    // The menu's window and the row within it, both null until the row is found.
    std::pair<juce::Component*, juce::Component*> group;
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&]
        {
            group = testsupport::findMenuRow(groupName, parent);
            return group.first != nullptr;
        }));
    // Looks the row up afresh on every call instead of keeping a pointer to a component of the
    // menu. The result is null while no such row is open.
    const auto rowOf = [&](const juce::String& name)
    { return dynamic_cast<MenuItem*>(testsupport::findMenuRow(name, parent).second); };
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&]
        {
            // The pointer is moved again at each poll until the group's rows have opened and both
            // sources can be found.
            testsupport::moveMouseTo(
                *group.first, group.first->getLocalArea(group.second, group.second->getLocalBounds()).getCentre());
            return rowOf(fed->name) != nullptr && rowOf(other->name) != nullptr;
        }));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return rowOf(fed->name)->isToggled(); }))
        << "the open menu ticks the source that feeds the output";

    // Dispatched straight on the bus, so neither the menu nor the dropdown has a part in the
    // choice and both must learn of it from outside.
    bus.dispatch<actions::SetOutputRouting>(line.getOutput(), RoutingSource(*other));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return opener.getButtonText() == other->name; }));
    // This has to hold before the next wait, which dereferences the rows of the open menu without
    // a null check.
    ASSERT_GT(testsupport::numberOfOpenMenus(), 0) << "the menu stays open";
    // Both halves matter: the new source gains the tick and the old one loses it. The message is
    // built only on failure, and says "both" if the new tick appeared while the old one stayed.
    EXPECT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return rowOf(other->name)->isToggled() && ! rowOf(fed->name)->isToggled(); }))
        << "the open menu ticks " << (rowOf(other->name)->isToggled() ? "both" : fed->name.toRawUTF8());
    auto* menuWindow = testsupport::findMenuRow(other->name, parent).first;
    ASSERT_NE(menuWindow, nullptr);
    EXPECT_TRUE(testsupport::saveScreenshot(*menuWindow, juce::File("routing-open-menu-after-a-phone.png")));
}

} // namespace

} // namespace routingRowsRunTests
