/*
 * Follows a monitor group edit from the routing page's edit button through the dialog to the
 * dispatched actions and back through the model. Clicking a line in the dialog dispatches an
 * action and changes nothing on screen; the tick and the routing row change when the test writes
 * new group channels into the model, as the device's answer would. The fixture joins a model, a
 * dispatcher with a recorder, the routing list and the dialog host in one window on the display.
 */
#include "RoutingTestKit.h"
#include "ThemedWindow.h"
#include "testsupport/MessageLoop.h"
#include "ui/modal/MainModalHost.h"
#include "ui/routing/MonitorGroupsSection.h"

#include "model/actions/OutputActions.h"
#include "model/actions/PageActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/PageFixture.h"

#include <gtest/gtest.h>

namespace editMonitorGroupDialogTests
{

namespace
{

using namespace tamberly;

// Gives each id an entry with no source and a level of 1.0. An empty list yields a group without
// outputs, as Alt and Alt 2 start out.
std::vector<vov::MonitorGroupEntry> editedEntries(std::initializer_list<int> ids)
{
    std::vector<vov::MonitorGroupEntry> result;
    for (const auto id : ids)
        result.push_back({ vov::DestinationId { id }, vov::SourceId::invalid, utils::Level { 1.0f } });
    return result;
}

// A device with two line pairs, a headphone pair no group can take, and Main, Alt and Alt 2.
class EditMonitorGroupFlow : public ::testing::Test
{
protected:
    // The device and page are set before the list and host are built over the model, and the
    // window is shown last, with its children in place.
    EditMonitorGroupFlow()
    {
        auto state = test::PageFixture()
                         .outputPair(0, 1, "Line 1 - 2")
                         .outputPair(2, 3, "Line 3 - 4")
                         .outputPair(6, 7, "Headphones", OutputType::headphones)
                         .build();
        DynamicMonitorSwitching switching;
        switching.groups[vov::MonitorGroup::main] = editedEntries({ 0, 1 });
        switching.groups[vov::MonitorGroup::alternate] = editedEntries({});
        switching.groups[vov::MonitorGroup::alternate2] = editedEntries({});
        state.monitorSwitching = switching;
        model.setDevice(state);
        model.setActivePage(Page::routingPage);

        window.setBounds(0, 0, 900, 700);
        list = std::make_unique<MonitorGroupRoutingList>(vov::MonitorGroup::alternate2, model, bus);
        window.addAndMakeVisible(*list);
        list->setBounds(20, 20, 600, 200);
        host = std::make_unique<MainModalHost>(model, bus);
        window.addChildComponent(*host);
        host->setBounds(window.getLocalBounds());
        window.putOnScreen();
        testsupport::drainMessageLoop();
    }

    // The host and list go while the model and dispatcher they were built with still exist.
    // Draining at the end delivers messages still queued before the members are destroyed.
    ~EditMonitorGroupFlow() override
    {
        host.reset();
        window.removeFromDesktop();
        window.removeAllChildren();
        list.reset();
        testsupport::drainMessageLoop();
    }

    Model model;
    korvalund::ActionDispatcher bus;
    // Declared after the dispatcher it is built on, so it is also destroyed before it.
    test::ActionRecorder recorder { bus };
    test::ThemedWindow window;
    std::unique_ptr<MonitorGroupRoutingList> list;
    std::unique_ptr<MainModalHost> host;
};

TEST_F(EditMonitorGroupFlow, EditOpensTheGroupsDialogWhoseTicksAddAndRemoveThroughTheModel)
{
    ASSERT_TRUE(test::clickOn(window, list->getEditButton()));
    testsupport::drainMessageLoop();
    auto& dialog = host->getEditMonitorGroupDialog(vov::MonitorGroup::alternate2);
    ASSERT_EQ(model.getCurrentModalDialog(), Modal::Dialog::editAlt2MonitorGroup);
    ASSERT_TRUE(dialog.isShowing());
    EXPECT_EQ(dialog.getComponentID(), "editAlt2MonitorGroupDialogId");
    EXPECT_EQ(host->getDialogFor(Modal::Dialog::editAlt2MonitorGroup), &dialog);
    EXPECT_EQ(dialog.getHeader().getTitle().getText(), "Edit Alt 2 Monitor Group");
    // Converts the button's corner from the list's coordinates to the window's. The host fills the
    // window from 0, 0, so the dialog's y can be compared with it.
    const auto buttonBottom = window.getLocalArea(list.get(), list->getEditButton().getBounds()).getBottomLeft();
    EXPECT_EQ(dialog.getY(), buttonBottom.getY() + 2) << "hung under the button";

    // Line pairs only, one line each.
    ASSERT_EQ(dialog.getItems().size(), 2u);
    auto* second = dialog.findItem(1);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->isToggled());

    ASSERT_TRUE(test::clickOn(window, *second));
    const auto* added = recorder.single<actions::AddOutputChannelToMonitorGroup>();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->group, vov::MonitorGroup::alternate2);
    // The line stands for the pair on 2 and 3, so the action carries the stereo channel and not
    // one of its two sides.
    EXPECT_EQ(added->output, OutputChannel(*model.getStereoOutputChannel(vov::DestinationId { 2 })));
    EXPECT_FALSE(second->isToggled()) << "the tick waits for the device";
    EXPECT_EQ(list->getRoutingList().getNumRows(), 1) << "only the empty row before the echo";

    // Plays the device's answer. Two mono entries, 2 and 3, tick the one line, and the row count
    // stays at 1 because the stereo row takes the empty row's place.
    model.setMonitorGroupChannels(vov::MonitorGroup::alternate2, editedEntries({ 2, 3 }));
    EXPECT_TRUE(second->isToggled());
    ASSERT_EQ(list->getRoutingList().getNumRows(), 1);
    const auto& row = *std::get<std::unique_ptr<SplittableOutputRow>>(list->getRoutingList().getRows().front());
    EXPECT_TRUE(std::holds_alternative<StereoOutputChannel>(row.getOutput())) << "one stereo row for the pair";

    // The same click on a ticked line asks for removal.
    ASSERT_TRUE(test::clickOn(window, *second));
    const auto* removed = recorder.single<actions::RemoveOutputChannelFromMonitorGroup>();
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->group, vov::MonitorGroup::alternate2);

    bus.dispatch<actions::DismissModalDialog>(actions::DismissModalDialog::Method::closeButton);
    // Focus returns to the edit button through the message loop, hence the wait.
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return list->getEditButton().hasKeyboardFocus(false); }));
}

} // namespace

} // namespace editMonitorGroupDialogTests
