#include "RunningContent.h"

#include "device/models/VirtualVesk4thGen.h"
#include "model/actions/OutputActions.h"
#include "model/actions/PageActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "ui/routing/EditMonitorGroupDialog.h"
#include "ui/routing/RoutingPage.h"

#include "testsupport/MessageLoop.h"
#include "testsupport/PopupMenus.h"

#include <gtest/gtest.h>

#include <cmath>

namespace monitorGroupsRunTests
{

namespace
{

using namespace tamberly;

// The application's content on the routing page of a simulated Vesk 4th Gen, whose monitor groups
// the user edits, behind the real view mediator and device mediation.
class MonitorGroupsRun : public testing::Test, protected test::RunningContent
{
protected:
    MonitorGroupsRun()
    {
        model.setAnalyticsConsent(korvalund::analytics::Model::Consent::granted);
        start();
        parent.addToDesktop(0);
        parent.setVisible(true);
    }

    ~MonitorGroupsRun() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() == 0; });
        parent.removeFromDesktop();
    }

    RoutingPage* showRoutingPage()
    {
        auto options = getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults);
        options.serialNumber = "TVSK0000000107";
        if (! connectSimulated(options,
                [&] {
                    return model.getActivePage() == Page::inputsPage && model.getDynamicMonitorSwitching().has_value();
                }))
        {
            ADD_FAILURE() << "no editable monitor groups, page " << static_cast<int>(model.getActivePage())
                          << ", switching " << model.getMonitorSwitching().has_value();
            return nullptr;
        }
        bus.dispatch<actions::SetActivePage>(Page::routingPage);
        if (! testsupport::runMessageLoopUntil([&] { return model.getActivePage() == Page::routingPage; }))
        {
            ADD_FAILURE() << "routing page not shown, page " << static_cast<int>(model.getActivePage());
            return nullptr;
        }
        parent.setSize(1200, 900);
        content->setBounds(parent.getLocalBounds());
        testsupport::drainMessageLoop();
        return content->getRoutingPage();
    }

    std::vector<vov::MonitorGroupEntry> entriesOf(vov::MonitorGroup group) const
    {
        const auto switching = model.getDynamicMonitorSwitching();
        if (! switching.has_value() || switching->groups.count(group) == 0)
            return {};
        return switching->groups.at(group);
    }

    MonitorGroupRoutingList* listOf(RoutingPage& page, vov::MonitorGroup group)
    {
        if (auto* section = page.getMonitorGroupsSection())
            for (const auto& list : section->getLists())
                if (list->getGroup() == group)
                    return list.get();
        return nullptr;
    }

    // Adds the first offered output to the Main group through the Edit dialog, as a user does.
    OutputChannel addFirstOutputToMain(RoutingPage& page)
    {
        auto* list = listOf(page, vov::MonitorGroup::main);
        EXPECT_NE(list, nullptr);
        if (list == nullptr)
            return {};
        EXPECT_TRUE(testsupport::clickAt(parent, testsupport::centreIn(parent, list->getEditButton())));
        EXPECT_TRUE(testsupport::runMessageLoopUntil(
            [&] { return model.getCurrentModalDialog() == Modal::Dialog::editMainMonitorGroup; }));
        auto& dialog = content->getModalHost().getEditMonitorGroupDialog(vov::MonitorGroup::main);
        const auto candidates = getMonitorGroupCandidateOutputs(model);
        EXPECT_FALSE(candidates.empty());
        if (candidates.empty())
            return {};
        // A candidate the group lacks: ticking it adds it.
        std::size_t index = 0;
        for (; index < candidates.size(); ++index)
            if (! dialog.findItem(static_cast<int>(index))->isToggled())
                break;
        EXPECT_LT(index, candidates.size());
        auto* item = dialog.findItem(static_cast<int>(index));
        testsupport::drainMessageLoop();
        EXPECT_TRUE(testsupport::clickAt(parent, testsupport::centreIn(parent, *item)));
        const auto output = candidates[index];
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return item->isToggled(); }))
            << "the device's echo ticks it";
        return output;
    }

    test::ActionRecorder recorder { bus };
};

bool monitorGroupHolds(const std::vector<vov::MonitorGroupEntry>& entries, const OutputChannel& output)
{
    return std::any_of(entries.begin(), entries.end(),
        [&](const vov::MonitorGroupEntry& entry) { return hasMatchingId(output, entry.destinationId); });
}

TEST_F(MonitorGroupsRun, AnOutputAddedAndRemovedThroughTheEditDialogReachesTheDeviceAndThePage)
{
    auto* page = showRoutingPage();
    ASSERT_NE(page, nullptr) << "the routing page is registered for the device";
    ASSERT_NE(page->getMonitorGroupsSection(), nullptr);
    const auto output = addFirstOutputToMain(*page);
    ASSERT_TRUE(monitorGroupHolds(entriesOf(vov::MonitorGroup::main), output));
    ASSERT_NE(recorder.single<actions::AddOutputChannelToMonitorGroup>(), nullptr);

    auto* list = listOf(*page, vov::MonitorGroup::main);
    auto found = false;
    list->getRoutingList().forEachRow(
        [&](RoutingList::Row& row)
        {
            if (auto* splittable = std::get_if<std::unique_ptr<SplittableOutputRow>>(&row))
                found = found || (*splittable)->getOutput() == output;
        });
    EXPECT_TRUE(found) << "the page shows the output's row";

    // Ticked again, it leaves the group.
    auto& dialog = content->getModalHost().getEditMonitorGroupDialog(vov::MonitorGroup::main);
    const auto candidates = getMonitorGroupCandidateOutputs(model);
    const auto index = static_cast<int>(std::find(candidates.begin(), candidates.end(), output) - candidates.begin());
    auto* item = dialog.findItem(index);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(testsupport::clickAt(parent, testsupport::centreIn(parent, *item)));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! item->isToggled(); }));
    EXPECT_FALSE(monitorGroupHolds(entriesOf(vov::MonitorGroup::main), output));
    EXPECT_NE(recorder.single<actions::RemoveOutputChannelFromMonitorGroup>(), nullptr);
}

} // namespace

} // namespace monitorGroupsRunTests
