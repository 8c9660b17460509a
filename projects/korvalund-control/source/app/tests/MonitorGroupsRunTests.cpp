/*
 * Works the routing page as a user would, with clicks, key presses and menu choices on simulated
 * devices, and checks that the edits arrive in the model, on the device and back on the page. The
 * fixture starts the content, connects a device and hands out the page; its helpers then find
 * lists and rows there, read entries from the model or from the device itself, and type into trim
 * fields. Changes travel asynchronously, so a test runs the message loop until a condition holds
 * before it looks at the result. A recorder on the shared bus shows which actions were sent, and
 * how often.
 */
#include "RunningContent.h"

#include "device/models/VirtualHexor4thGen.h"
#include "device/models/VirtualVesk3rdGen.h"
#include "device/models/VirtualVesk4thGen.h"
#include "model/actions/OutputActions.h"
#include "model/actions/PageActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "ui/routing/EditMonitorGroupDialog.h"
#include "ui/routing/OutputRoutingList.h"
#include "ui/routing/RoutingLevels.h"
#include "ui/routing/RoutingPage.h"
#include "ui/routing/WarningBanner.h"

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
        // Consent is settled before the content starts, so that a connection leads on to the
        // inputs page, which the connecting code waits for.
        model.setAnalyticsConsent(korvalund::analytics::Model::Consent::granted);
        start();
        // JUCE gives keyboard focus only to components showing in a window. The typing tests wait
        // for that focus, so the parent has to be on the desktop and visible.
        parent.addToDesktop(0);
        parent.setVisible(true);
    }

    ~MonitorGroupsRun() override
    {
        // A dismissed menu may still be open when this call returns. The loop therefore runs until
        // none is left, while the window they opened over still exists.
        juce::PopupMenu::dismissAllActiveMenus();
        testsupport::runMessageLoopUntil([] { return testsupport::numberOfOpenMenus() == 0; });
        parent.removeFromDesktop();
    }

    // Gives null after recording a failure, so callers check the pointer before using it. Tests
    // for another device connect it themselves and call showConnectedRoutingPage() directly.
    RoutingPage* showRoutingPage()
    {
        auto options = getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults);
        options.serialNumber = "TVSK0000000107";
        if (! connectSimulated(options,
                [&] {
                    // The inputs page alone is not enough: entriesOf() reads the groups from the
                    // dynamic monitor switching and would find nothing before the model has it.
                    return model.getActivePage() == Page::inputsPage && model.getDynamicMonitorSwitching().has_value();
                }))
        {
            // GoogleTest's fatal assertions need a function returning void, so this one records
            // the failure and returns null by hand.
            ADD_FAILURE() << "no editable monitor groups, page " << static_cast<int>(model.getActivePage())
                          << ", switching " << model.getMonitorSwitching().has_value();
            return nullptr;
        }
        return showConnectedRoutingPage();
    }

    // Expects a connected device. The page change is only requested by the dispatch, hence the
    // wait for the model before the page is sized and fetched.
    RoutingPage* showConnectedRoutingPage()
    {
        bus.dispatch<actions::SetActivePage>(Page::routingPage);
        if (! testsupport::runMessageLoopUntil([&] { return model.getActivePage() == Page::routingPage; }))
        {
            ADD_FAILURE() << "routing page not shown, page " << static_cast<int>(model.getActivePage());
            return nullptr;
        }
        parent.setSize(1200, 900);
        content->setBounds(parent.getLocalBounds());
        // Lets pending layout work finish, because later clicks are aimed at coordinates taken
        // from the components' present bounds.
        testsupport::drainMessageLoop();
        return content->getRoutingPage();
    }

    // Reads the model's view of the group, which may lag behind the device; entriesOnDevice() asks
    // the device itself.
    std::vector<vov::MonitorGroupEntry> entriesOf(vov::MonitorGroup group) const
    {
        const auto switching = model.getDynamicMonitorSwitching();
        // A group without a map entry counts as an empty one; without this test at() would throw
        // for it.
        if (! switching.has_value() || switching->groups.count(group) == 0)
            return {};
        return switching->groups.at(group);
    }

    // Null when the page has no monitor groups section or no list for the group. The list stays
    // owned by the section.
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
        // The expectations in this helper do not end the test, so the cases it cannot go on from
        // return an empty output explicitly.
        auto* list = listOf(page, vov::MonitorGroup::main);
        EXPECT_NE(list, nullptr);
        if (list == nullptr)
            return {};
        EXPECT_TRUE(testsupport::clickAt(parent, testsupport::centreIn(parent, list->getEditButton())));
        EXPECT_TRUE(testsupport::runMessageLoopUntil(
            [&] { return model.getCurrentModalDialog() == Modal::Dialog::editMainMonitorGroup; }));
        // The dialog is looked up once the model names it as the current one, so its items stand
        // for the group being edited.
        auto& dialog = content->getModalHost().getEditMonitorGroupDialog(vov::MonitorGroup::main);
        const auto candidates = getMonitorGroupCandidateOutputs(model);
        EXPECT_FALSE(candidates.empty());
        if (candidates.empty())
            return {};
        // A candidate the group lacks: ticking it adds it.
        std::size_t index = 0;
        // Dialog items and candidates are taken to share one order, so a single index names both
        // the item to click and the output to return. With the first two items ticked, the loop
        // stops at 2.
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

    // The first row of the group's list, a pair the defaults put in Main and Alt.
    MonitorGroupRoutingRow* firstRowOf(RoutingPage& page, vov::MonitorGroup group)
    {
        auto* list = listOf(page, group);
        if (list == nullptr || list->getRoutingList().getRows().empty())
            return nullptr;
        // Rows are variants: get_if gives null for another kind of row, where std::get would
        // throw. The list keeps ownership of the row, and tests compare this pointer later to see
        // whether the row was rebuilt.
        auto* row = std::get_if<std::unique_ptr<SplittableOutputRow>>(&list->getRoutingList().getRows().front());
        return row != nullptr ? dynamic_cast<MonitorGroupRoutingRow*>(row->get()) : nullptr;
    }

    // The routing page shown and the first row of Main on it, the pair the defaults put there; a
    // null row when either is missing.
    MonitorGroupRoutingRow* showFirstRowOfMain(RoutingPage*& page)
    {
        // The page is handed back through the parameter. Callers need to check only the row, since
        // a row that is not null implies a page that is not null.
        page = showRoutingPage();
        return page != nullptr ? firstRowOf(*page, vov::MonitorGroup::main) : nullptr;
    }

    // Returns a copy of the first entry with that id, or nothing when the group lacks it, which
    // makes it usable as a condition while an echo is still on its way.
    std::optional<vov::MonitorGroupEntry> entryOf(vov::MonitorGroup group, const vov::DestinationId& id) const
    {
        for (const auto& entry : entriesOf(group))
            if (entry.destinationId == id)
                return entry;
        return std::nullopt;
    }

    std::vector<vov::MonitorGroupEntry> entriesOnDevice(vov::MonitorGroup group)
    {
        // Locking keeps the device alive during the read. Without a device the result is empty, as
        // it is when the device reports no entries.
        const auto onDevice = mediator->getConnectedVirtualDevice().lock();
        if (onDevice == nullptr)
            return {};
        // The read runs as a task on the device's own sequencer. get() blocks until it is done,
        // which also keeps the locals captured by reference alive long enough.
        const auto entries
            = onDevice->getTaskSequencer().push([&] { return onDevice->getMonitorGroupEntries(group); }).get();
        return entries.has_value() ? *entries : std::vector<vov::MonitorGroupEntry> {};
    }

    // The user clicks the field and types the number and Return, as on the keyboard.
    void typeInto(NumericTextField& field, const juce::String& number)
    {
        // A fatal failure here leaves only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test too.
        ASSERT_TRUE(testsupport::clickAt(parent, testsupport::centreIn(parent, field)));
        // Keys go to whichever component has the focus, so typing waits until the click has moved
        // it into the field.
        ASSERT_TRUE(testsupport::runMessageLoopUntil(
            [&] { return field.getOverlay().getInnerSlider().hasKeyboardFocus(false); }));
        // Each key is handled before the next one is pressed: "-12" goes in as '-', '1' and '2',
        // and Return then ends the entry.
        for (const auto character : number)
        {
            ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress(static_cast<int>(character), {}, character)));
            testsupport::drainMessageLoop();
        }
        ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::returnKey)));
    }

    // Built before the constructor's body runs, so it is already listening when the content
    // starts. It also records what the tests themselves dispatch on the bus, which matters
    // wherever actions are counted.
    test::ActionRecorder recorder { bus };
};

// One matching entry is enough, and a group without entries holds no output.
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
    // Read without another wait, since the helper came back only after waiting for the item's
    // tick.
    ASSERT_TRUE(monitorGroupHolds(entriesOf(vov::MonitorGroup::main), output));
    ASSERT_NE(recorder.single<actions::AddOutputChannelToMonitorGroup>(), nullptr);

    auto* list = listOf(*page, vov::MonitorGroup::main);
    auto found = false;
    list->getRoutingList().forEachRow(
        [&](RoutingList::Row& row)
        {
            // Rows of other kinds are passed over, and a match found earlier survives the rows
            // after it.
            if (auto* splittable = std::get_if<std::unique_ptr<SplittableOutputRow>>(&row))
                found = found || (*splittable)->getOutput() == output;
        });
    EXPECT_TRUE(found) << "the page shows the output's row";

    // Ticked again, it leaves the group.
    auto& dialog = content->getModalHost().getEditMonitorGroupDialog(vov::MonitorGroup::main);
    const auto candidates = getMonitorGroupCandidateOutputs(model);
    // An output's position among the candidates is its item's index in the dialog, which is still
    // open: the third candidate gives 2.
    const auto index = static_cast<int>(std::find(candidates.begin(), candidates.end(), output) - candidates.begin());
    auto* item = dialog.findItem(index);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(testsupport::clickAt(parent, testsupport::centreIn(parent, *item)));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! item->isToggled(); }));
    EXPECT_FALSE(monitorGroupHolds(entriesOf(vov::MonitorGroup::main), output));
    EXPECT_NE(recorder.single<actions::RemoveOutputChannelFromMonitorGroup>(), nullptr);
}

TEST_F(MonitorGroupsRun, ATrimTypedInAGroupRowReachesTheDeviceAndTheRowShowsTheEcho)
{
    RoutingPage* page = nullptr;
    auto* row = showFirstRowOfMain(page);
    ASSERT_NE(row, nullptr) << "the routing page shows the pair the defaults put in Main";
    // Throws unless the row's output is a stereo pair, which the rest of the test relies on for
    // its left and right ids.
    const auto output = std::get<StereoOutputChannel>(row->getOutput());
    auto& trim = row->stereoRow->getTrimControl();

    ASSERT_NO_FATAL_FAILURE(typeInto(trim, "-12"));
    // The expected level goes through levelFromControlValue() as well, so that trims can be
    // compared for equality, without a tolerance.
    const auto wanted = levelFromControlValue(-12.0);
    const auto echoed = [&](const vov::DestinationId& id)
    {
        const auto entry = entryOf(vov::MonitorGroup::main, id);
        return entry.has_value() && entry->trim == wanted;
    };
    // One typed number has to reach both channels of the pair; a trim on the left entry alone
    // keeps the wait going.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return echoed(output.left.id) && echoed(output.right.id); }))
        << "the model's echo of the device";
    // The device is asked directly as well, so that a value held only by the model cannot pass for
    // one that arrived.
    const auto onDevice = entriesOnDevice(vov::MonitorGroup::main);
    for (const auto& id : { output.left.id, output.right.id })
        EXPECT_TRUE(std::any_of(onDevice.begin(), onDevice.end(),
            [&](const vov::MonitorGroupEntry& entry) { return entry.destinationId == id && entry.trim == wanted; }));

    testsupport::drainMessageLoop();
    // Compares addresses: the very same row object must still be there. A row rebuilt on the echo
    // would take the focused field away from the user, and trim would refer to a destroyed
    // control.
    EXPECT_EQ(firstRowOf(*page, vov::MonitorGroup::main), row) << "a trim keeps the row";
    EXPECT_EQ(trim.getTextField().getText(), "-12");
    // The pair is trimmed by one action, not by one for each channel.
    EXPECT_EQ(recorder.all<actions::SetMonitorGroupChannelTrim>().size(), 1u);

    // Tab moves the focus on: the typed trim is not asked for again.
    auto& editor = trim.getTextField().getEditor();
    // Return has left the focus in the editor. The Tab below therefore causes a real loss of
    // focus, another moment at which a field might send its text.
    ASSERT_TRUE(editor.hasKeyboardFocus(false));
    ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::tabKey)));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! editor.hasKeyboardFocus(false); }));
    testsupport::drainMessageLoop();
    EXPECT_EQ(recorder.all<actions::SetMonitorGroupChannelTrim>().size(), 1u);
}

// Typed, then Backspace, twice over: the trim field states no default, so Backspace keeps the typed
// trim, the device keeps what the field shows, and neither Escape nor Return, Return afterwards
// brings another level.
TEST_F(MonitorGroupsRun, BackspaceAfterATypedTrimLeavesTheDeviceWithWhatTheFieldShows)
{
    RoutingPage* page = nullptr;
    auto* row = showFirstRowOfMain(page);
    ASSERT_NE(row, nullptr) << "the routing page shows the pair the defaults put in Main";
    const auto output = std::get<StereoOutputChannel>(row->getOutput());
    auto& trim = row->stereoRow->getTrimControl();
    // Asks the device, not the model, and wants exactly two matches: with only the left channel at
    // the level the count is 1 and the answer false.
    const auto deviceHas = [&](double decibels)
    {
        const auto wanted = levelFromControlValue(decibels);
        const auto onDevice = entriesOnDevice(vov::MonitorGroup::main);
        return std::count_if(onDevice.begin(), onDevice.end(),
                   [&](const vov::MonitorGroupEntry& entry)
                   {
                       return (entry.destinationId == output.left.id || entry.destinationId == output.right.id)
                           && entry.trim == wanted;
                   })
            == 2;
    };
    const auto press = [&](int key)
    {
        ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress(key)));
        testsupport::drainMessageLoop();
    };

    // Two different levels, so that the second round notices a Backspace that goes back to an
    // earlier trim: after -20 is typed, a field showing -10 fails.
    for (const auto typed : { -10, -20 })
    {
        SCOPED_TRACE(typed);
        ASSERT_NO_FATAL_FAILURE(typeInto(trim, juce::String(typed)));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return deviceHas(typed); }));
        // Away from where typing began: a second click there would count as a double-click.
        const auto field = parent.getLocalArea(&trim, trim.getLocalBounds());
        // For a field that starts at x = 100 and is 60 wide, typeInto() clicked at 130 and this
        // click lands at 106.
        ASSERT_TRUE(testsupport::clickAt(parent, { field.getX() + 6, field.getCentreY() }));
        testsupport::drainMessageLoop();
        // Backspace has to meet the field outside text editing. In an open text it would only
        // erase a digit, turning -10 into -1.
        ASSERT_FALSE(trim.isEditingText());
        press(juce::KeyPress::backspaceKey);
        EXPECT_EQ(trim.getTextField().getText(), juce::String(typed));
        // While the report timer runs, a level could still go out. Checking the device only after
        // it has stopped catches a change that would otherwise arrive after the test had looked.
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! trim.getOverlay().isReportTimerRunning(); }));
        EXPECT_TRUE(deviceHas(typed));
    }

    press(juce::KeyPress::escapeKey);
    EXPECT_EQ(trim.getTextField().getText(), "-20");
    press(juce::KeyPress::returnKey);
    press(juce::KeyPress::returnKey);
    testsupport::drainMessageLoop();
    EXPECT_EQ(trim.getTextField().getText(), "-20");
    EXPECT_TRUE(deviceHas(-20.0));
    // Looks through every trim sent during the test, so a stray level is noticed even if a later
    // one replaced it on the device.
    for (const auto* action : recorder.all<actions::SetMonitorGroupChannelTrim>())
        EXPECT_TRUE(action->trim == levelFromControlValue(-10.0) || action->trim == levelFromControlValue(-20.0))
            << "no trim but a typed one";
}

TEST_F(MonitorGroupsRun, ASourceChosenInAGroupRowReachesTheDeviceAndTheRowShowsTheEcho)
{
    auto* page = showRoutingPage();
    ASSERT_NE(page, nullptr);
    auto* row = firstRowOf(*page, vov::MonitorGroup::alternate);
    ASSERT_NE(row, nullptr) << "the defaults put a pair in Alt";
    const auto output = std::get<StereoOutputChannel>(row->getOutput());
    auto& line = *row->stereoRow;

    // Chosen relative to the source the row has now, so the pick can be told apart from the
    // starting state.
    const auto choice = findOtherStereoSource(line.getDropdown().getSelectedSourceId());
    ASSERT_TRUE(choice.has_value());
    const auto& [groupName, pair] = *choice;

    // The path through the menu is the source group first, then the pair inside it.
    ASSERT_TRUE(testsupport::chooseInMenu(parent, line.getDropdown().getOpener(), { groupName, pair.name }));
    const auto fed = [&](const vov::DestinationId& to, const vov::SourceId& from)
    {
        const auto entry = entryOf(vov::MonitorGroup::alternate, to);
        return entry.has_value() && entry->sourceId == from;
    };
    // Left must be fed from left and right from right, so a swapped pair does not satisfy the
    // wait.
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return fed(output.left.id, pair.left.id) && fed(output.right.id, pair.right.id); }));
    // Taken once, after the model agrees, so both channels are checked against the same state of
    // the device.
    const auto onDevice = entriesOnDevice(vov::MonitorGroup::alternate);
    const auto onDeviceFed = [&](const vov::DestinationId& to, const vov::SourceId& from)
    {
        return std::any_of(onDevice.begin(), onDevice.end(),
            [&](const vov::MonitorGroupEntry& entry) { return entry.destinationId == to && entry.sourceId == from; });
    };
    EXPECT_TRUE(onDeviceFed(output.left.id, pair.left.id));
    EXPECT_TRUE(onDeviceFed(output.right.id, pair.right.id));

    testsupport::drainMessageLoop();
    EXPECT_EQ(firstRowOf(*page, vov::MonitorGroup::alternate), row);
    EXPECT_EQ(line.getDropdown().getOpener().getButtonText(), pair.name);
    // Choosing a stereo source is one action for the pair, although two entries change.
    EXPECT_EQ(recorder.all<actions::SetMonitorGroupChannelRoutingSource>().size(), 1u);
}

TEST_F(MonitorGroupsRun, AHexorAtAHighSampleRateShowsWhySomeSourcesAreUnavailable)
{
    auto options = getTamberlyHexor4thGenOptions(VirtualDevice::InitialState::defaults);
    options.serialNumber = "TH00000000107";
    // 192 kHz lies above the 96 kHz limit that the banner names.
    options.sampleRate = utils::SampleRate { 192000 };
    // Connected here because showRoutingPage() would bring its own Vesk.
    ASSERT_TRUE(connectSimulated(options, [&] { return model.getActivePage() == Page::inputsPage; }));
    auto* page = showConnectedRoutingPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return page->getSubHeading() != nullptr; }))
        << "routings " << model.getInvalidUserConfigurableRoutings().size();
    auto* banner = dynamic_cast<WarningBanner*>(page->getSubHeading());
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(
        banner->getLabel().getText(), "Mix sources and some channels are unavailable at sample rates above 96 kHz");
    // Built with the connection, before the page had its size: it slides in under the header all the same.
    testsupport::runMessageLoopUntil([] { return false; }, std::chrono::milliseconds(400));
    // The condition above is never true, so the loop has run for its whole 400 ms, giving the
    // slide time to end before positions are read.
    EXPECT_TRUE(banner->isShowing());
    EXPECT_EQ(banner->getY(), PageComponent::headerBandHeight);
    // The page's usable area starts where the banner ends, so the banner covers none of it.
    EXPECT_EQ(page->getSafeArea().getY(), banner->getBottom());
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("routing-page-hexor-192k-banner.png")));
}

// A level being typed on a simulated Vesk 3rd Gen's routing page while a phone sets that output
// (the remote server dispatches it, the device answers) stays the user's text: the digits typed
// next never join the phone's number into a level nobody typed, and Return sends what was typed.
TEST_F(MonitorGroupsRun, OnAVesk3rdGenALevelBeingTypedStaysTheUsersWhileAPhoneSetsIt)
{
    auto options = getTamberlyVesk3rdGenOptions(VirtualDevice::InitialState::defaults);
    options.serialNumber = "P9000000000107";
    ASSERT_TRUE(connectSimulated(options, [&] { return model.getActivePage() == Page::inputsPage; }));
    auto* page = showConnectedRoutingPage();
    ASSERT_NE(page, nullptr);

    // The first output whose level field the user can click.
    OutputListRoutingRow* row = nullptr;
    for (const auto& list : page->getOutputLists())
        for (auto* each : list->getRows())
        {
            // There is no break out of both loops at once, so once a row is found the remaining
            // ones are skipped here.
            if (row != nullptr || each->stereoRow == nullptr)
                continue;
            auto& field = each->stereoRow->getTrimControl();
            const auto centre = testsupport::centreIn(parent, field);
            // A field can be showing and still be covered or scrolled out of reach. The hit test
            // accepts it only if its centre leads to the field or to a component inside it.
            auto* hit = parent.getComponentAt(centre);
            if (field.isShowing() && (hit == &field || field.isParentOf(hit)))
                row = each;
        }
    ASSERT_NE(row, nullptr) << "a Vesk 3rd Gen's routing page shows a typed level";
    const auto output = row->getOutput();
    const auto ids = getDestinationIds(output);
    auto& field = row->stereoRow->getTrimControl();
    // The model's level for the output's first destination, not the text in the field; the two
    // differ on purpose while the user types.
    const auto shownLevel
        = [&] { return controlValueFromLevel(model.getOutputLevel(ids.front()).value_or(utils::Level {})); };
    const auto setFromPhone = [&](double decibels)
    {
        // The same kind of action that the field sends on Return, so the recorder cannot tell the
        // two senders apart.
        bus.dispatch<actions::SetOutputLevel>(output, levelFromControlValue(decibels));
        return testsupport::runMessageLoopUntil([&] { return std::abs(shownLevel() - decibels) < 0.01; });
    };
    // Like typeInto() but without the click and the Return, so that the phone can cut in between
    // two digits.
    const auto type = [&](const juce::String& text)
    {
        for (const auto character : text)
        {
            ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress(static_cast<int>(character), {}, character)));
            testsupport::drainMessageLoop();
        }
    };

    struct Case
    {
        const char* typedFirst;
        double fromPhone;
        const char* typedThen;
        double sent;
    };
    // In the first case "-2" and then "0" must send -20. Had the phone's -40 replaced the text,
    // the 0 would have been added to that number instead. The phone's level lies below the typed
    // one in the first case and above it in the second.
    const Case cases[] = {
        { "-2", -40.0, "0", -20.0 },
        { "-3", 0.0, "0", -30.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.typedFirst) + ", then " + juce::String(c.fromPhone) + " dB from the phone, then "
            + c.typedThen);
        // Both cases begin at -10, which neither the phone nor the typing uses, so each later wait
        // has to see a real change: -10, -40, -20 and then -10, 0, -30.
        ASSERT_TRUE(setFromPhone(-10.0));
        ASSERT_TRUE(testsupport::clickAt(parent, testsupport::centreIn(parent, field)));
        ASSERT_TRUE(testsupport::runMessageLoopUntil(
            [&] { return field.getOverlay().getInnerSlider().hasKeyboardFocus(false); }));
        ASSERT_NO_FATAL_FAILURE(type(c.typedFirst));
        // The phone's level has to arrive while the text is open, or the case would prove nothing.
        ASSERT_TRUE(field.isEditingText());
        ASSERT_TRUE(setFromPhone(c.fromPhone));
        testsupport::drainMessageLoop();
        // Drops the levels set as the phone, so that the count of one below covers only what
        // Return sends.
        recorder.clear();
        EXPECT_EQ(field.getTextField().getText(), juce::String(c.typedFirst)) << "the user's text stays";
        ASSERT_NO_FATAL_FAILURE(type(c.typedThen));
        ASSERT_TRUE(testsupport::pressKey(parent, juce::KeyPress(juce::KeyPress::returnKey)));
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return std::abs(shownLevel() - c.sent) < 0.01; }))
            << "the device has " << shownLevel() << " dB";
        const auto sent = recorder.all<actions::SetOutputLevel>();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_NEAR(controlValueFromLevel(sent.front()->outputLevel), c.sent, 0.01);
        EXPECT_EQ(field.getTextField().getText(), juce::String(juce::roundToInt(c.sent)));
        // The next row clicks the field anew.
        ASSERT_TRUE(testsupport::clickAt(parent, { parent.getWidth() - 4, parent.getHeight() - 4 }));
        testsupport::drainMessageLoop();
    }
}

TEST_F(MonitorGroupsRun, ScreenshotsOfTheRoutingPageInOneAndTwoColumnsAndOfTheEditDialog)
{
    auto* page = showRoutingPage();
    ASSERT_NE(page, nullptr);
    // The same page is laid out at two widths: 1000 must give one column and 1700 two.
    parent.setSize(1000, 800);
    content->setBounds(parent.getLocalBounds());
    testsupport::drainMessageLoop();
    EXPECT_FALSE(page->isTwoColumns());
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("routing-page-vesk-one-column.png")));

    parent.setSize(1700, 1000);
    content->setBounds(parent.getLocalBounds());
    testsupport::drainMessageLoop();
    EXPECT_TRUE(page->isTwoColumns());
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("routing-page-vesk-two-columns.png")));

    auto* list = listOf(*page, vov::MonitorGroup::alternate);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(testsupport::clickAt(parent, testsupport::centreIn(parent, list->getEditButton())));
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return model.getCurrentModalDialog() == Modal::Dialog::editAltMonitorGroup; }));
    // Never true, so this simply runs the loop for 400 ms and lets the dialog settle before the
    // picture.
    testsupport::runMessageLoopUntil([] { return false; }, std::chrono::milliseconds(400));
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("routing-page-vesk-edit-dialog.png")));
}

} // namespace

} // namespace monitorGroupsRunTests
