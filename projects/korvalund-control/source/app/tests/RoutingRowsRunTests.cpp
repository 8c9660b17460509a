#include "RunningContent.h"

#include "device/models/VirtualVesk4thGen.h"
#include "model/actions/OutputActions.h"
#include "model/testsupport/ActionRecorder.h"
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
    RoutingRowsRun()
    {
        start();
        parent.addToDesktop(0);
        parent.setVisible(true);
    }

    ~RoutingRowsRun() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() == 0; });
        list.reset();
        parent.removeFromDesktop();
    }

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
        list->onHeightChanged = [this] { layOut(); };
        layOut();
        testsupport::drainMessageLoop();
        return *list;
    }

    void layOut() { list->setBounds(0, 0, parent.getWidth(), static_cast<int>(std::ceil(list->getMinimumHeight()))); }

    // The first row whose pair the device can split and no monitor group holds.
    OutputListRoutingRow* findSplittableRow()
    {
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
    ASSERT_TRUE(testsupport::clickAt(parent, parent.getLocalArea(&button, button.getLocalBounds()).getCentre()));
    EXPECT_TRUE(row->isSplit);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.isSplitToMono(left) == true; }));
    const auto onDevice = device();
    ASSERT_NE(onDevice, nullptr);
    const auto split
        = onDevice->getTaskSequencer().push([&] { return onDevice->getSplitToMonoForChannel(left); }).get();
    ASSERT_TRUE(split.has_value());
    EXPECT_TRUE(*split);

    // The model's echo found the row split already: the one animation, from the joined height.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! row->getSplitTransition().isRunning(); }));
    EXPECT_FLOAT_EQ(row->startHeight, 32.0f);
    EXPECT_EQ(row->getHeight(), 65);
    EXPECT_TRUE(row->isSplit);
    EXPECT_EQ(recorder.all<actions::SetSplitToMono>().size(), 1u);
}

TEST_F(RoutingRowsRun, ASourceChosenInARowReachesTheDevicesRoutingAndTheRowFollows)
{
    ASSERT_TRUE(connectVesk());
    showOutputList();
    auto* row = findRoutableRow();
    ASSERT_NE(row, nullptr);
    auto& line = *row->stereoRow;
    const auto output = std::get<StereoOutputChannel>(line.getOutput());

    const auto choice = findOtherStereoSource(line.getDropdown().getSelectedSourceId());
    ASSERT_TRUE(choice.has_value());
    const auto& [groupName, pair] = *choice;

    ASSERT_TRUE(testsupport::chooseInMenu(parent, line.getDropdown().getOpener(), { groupName, pair.name }));
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return line.getDropdown().getSelectedSourceId() == pair.left.id && line.isShowing(); }));
    const auto onDevice = device();
    ASSERT_NE(onDevice, nullptr);
    const auto routings = onDevice->getTaskSequencer().push([&] { return onDevice->getRoutings(); }).get();
    ASSERT_TRUE(routings.has_value());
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

} // namespace

} // namespace routingRowsRunTests
