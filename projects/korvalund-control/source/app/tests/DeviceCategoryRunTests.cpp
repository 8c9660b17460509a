/*
 * Drives the device category page against simulated devices and checks three things: which
 * controls it shows, which actions it sends and what the device holds afterwards. The fixture
 * hosts the page in a scrolling desktop window of its own. A test calls connect first, since the
 * menus can be found only once a device has filled the page, then works a menu with choose.
 * Results are read from the page, the model, the recorded actions and, through onDevice, the
 * device itself. Changes arrive through the message loop, so the tests wait for a condition or
 * drain the loop before checking.
 */
#include "RunningContent.h"
#include "ThemedWindow.h"

#include "app/preferences/DeviceCategoryPage.h"

#include "device/models/VirtualDuon4thGen.h"
#include "device/models/VirtualVesk3rdGen.h"
#include "device/models/VirtualVesk4thGen.h"
#include "device/models/VirtualZeqZenth.h"
#include "model/actions/DeviceRestartActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "ui/dialogs/PreferencesModalHost.h"
#include "ui/menus/RadioPopupMenu.h"

#include "testsupport/PopupMenus.h"

#include <gtest/gtest.h>

#include <set>

namespace deviceCategoryRunTests
{

namespace
{

using namespace tamberly;
using namespace std::chrono_literals;
using Ids = componentIds::DeviceCategoryPageIds;
using MakeOptions = VirtualDevice::Options (*)(VirtualDevice::InitialState);

// The ids shownControls looks for. A control missing from this list goes unnoticed by the exact
// comparison in the model test, so a new control on the page needs its id here too. Headings are
// checked separately.
const std::vector<juce::String>& everyControlId()
{
    static const std::vector<juce::String> ids { Ids::sampleRateMenuId, Ids::clockSourceMenuId,
        Ids::externalClockFollowSwitchId, Ids::digitalIoModeMenuId, Ids::ledBrightnessMenuId, Ids::ledSleepSwitchId,
        Ids::autoGainTargetLevelMenuId, Ids::outputHardwareControlListId, Ids::phantomPowerPersistSwitchId,
        Ids::videoCallModeSwitchId, Ids::interfaceModeMenuId, Ids::streamingModeMenuId,
        Ids::gainLumbrelGoodColourMenuId, Ids::gainLumbrelPreClipColourMenuId, Ids::gainLumbrelClipColourMenuId,
        Ids::talkbackDestinationListId, Ids::talkbackLevelSliderId, Ids::factoryResetButtonId };
    return ids;
}

// The running content with a simulated device, and the preferences window's device category
// beside it in a scrolling window of its own, under the window's dialog host.
class DeviceCategoryOnASimulatedDevice : public testing::Test, protected test::RunningContent
{
protected:
    DeviceCategoryOnASimulatedDevice()
    {
        start();
        // Beside the main window, so that a click at one never lands on the other.
        preferencesWindow.setBounds(parent.getRight() + 20, 0, 720, 640);
        preferencesWindow.addAndMakeVisible(viewport);
        viewport.setBounds(preferencesWindow.getLocalBounds());
        viewport.setScrollBarsShown(true, false);
        // The false keeps ownership with the fixture: page is a member, and a viewport that owned
        // it would delete it a second time.
        viewport.setViewedComponent(&page, false);
        page.onContentHeightChanged = [this] { layOut(); };
        host.setAlwaysOnTop(true);
        // Unlike addAndMakeVisible, this leaves the host's visibility alone, so adding it does not
        // put it over the page.
        preferencesWindow.addChildComponent(host);
        host.setBounds(preferencesWindow.getLocalBounds());
        preferencesWindow.addToDesktop(0);
        preferencesWindow.setVisible(true);
    }

    ~DeviceCategoryOnASimulatedDevice() override
    {
        // Members are destroyed in reverse order, page before viewport and window, so the callback
        // that captures this and the component tree are undone here while all of them still exist.
        page.onContentHeightChanged = nullptr;
        viewport.setViewedComponent(nullptr, false);
        preferencesWindow.removeFromDesktop();
        preferencesWindow.removeAllChildren();
    }

    // The width comes first because the page's height depends on it. It is the width left for
    // content, without the vertical scroll bar when one is showing.
    void layOut()
    {
        const auto width = viewport.getMaximumVisibleWidth();
        page.setSize(width, page.getHeightForWidth(width));
    }

    bool connect(MakeOptions make, const char* serial)
    {
        auto options = make(VirtualDevice::InitialState::defaults);
        options.serialNumber = serial;
        // The factory reset button serves as the sign that the page is filled, because every model
        // used in these tests has one.
        const auto shown = connectSimulated(options, [&] { return page.findControl(Ids::factoryResetButtonId) != nullptr; });
        model.setActivePage(Page::inputsPage);
        testsupport::drainMessageLoop();
        // Lays the page out once more after the pending messages have run, so that positions
        // worked out for clicks are current.
        layOut();
        return shown;
    }

    std::set<juce::String> shownControls() const
    {
        std::set<juce::String> shown;
        for (const auto& id : everyControlId())
            if (page.findControl(id) != nullptr)
                shown.insert(id);
        return shown;
    }

    // A missing control and one of another type both give null from the cast, and the throw then
    // fails the test by id. Fetch the menu again after the page may have changed instead of
    // keeping the reference.
    RadioPopupMenu& menu(const juce::String& id)
    {
        auto* found = dynamic_cast<RadioPopupMenu*>(page.findControl(id));
        if (found == nullptr)
            throw std::runtime_error(("no menu " + id).toStdString());
        return *found;
    }

    bool choose(const juce::String& id, const juce::String& text)
    {
        auto& target = menu(id);
        const auto area = page.getLocalArea(&target, target.getLocalBounds());
        // Scrolls the menu's middle to the middle of the view. With a view 640 high, a menu
        // centred at 500 gives 180, while one centred at 100 gives -220, which is raised to 0.
        viewport.setViewPosition(0, std::max(0, area.getCentreY() - viewport.getHeight() / 2));
        testsupport::drainMessageLoop(50ms);
        return testsupport::chooseInMenu(preferencesWindow, target.getOpener(), { text });
    }

    std::shared_ptr<VirtualDevice> device() const { return mediator->getConnectedVirtualDevice().lock(); }

    // What the simulated device holds now, read on its own thread.
    template <typename Read>
    auto onDevice(Read read)
    {
        // The local shared pointer keeps the device alive until get returns, and that blocking
        // call also makes capturing by reference sound. A device must be connected, as the pointer
        // is used unchecked.
        auto simulated = device();
        return simulated->getTaskSequencer().push([&] { return read(*simulated); }).get();
    }

    test::ThemedWindow preferencesWindow;
    juce::Viewport viewport;
    DeviceCategoryPage page { model, bus };
    PreferencesModalHost host { model, bus };
    test::ActionRecorder recorder { bus };
};

} // namespace

// Whole sets are compared, so an extra control fails as surely as a missing one.
TEST_F(DeviceCategoryOnASimulatedDevice, EachModelShowsTheSectionsItsDeviceOffersAndNoOthers)
{
    struct Case
    {
        const char* name;
        MakeOptions make;
        std::set<juce::String> controls;
        std::set<juce::String> headings;
    };
    const std::set<juce::String> withTalkback { Ids::clockingHeadingId, Ids::deviceSettingsHeadingId,
        Ids::talkbackHeadingId };
    // The three gain colour menus appear in no case, so they are expected to be absent on all four
    // models.
    const Case cases[] = {
        { "Duon", getTamberlyDuon4thGenOptions,
            { Ids::sampleRateMenuId, Ids::ledBrightnessMenuId, Ids::ledSleepSwitchId, Ids::autoGainTargetLevelMenuId,
                Ids::videoCallModeSwitchId, Ids::streamingModeMenuId, Ids::factoryResetButtonId },
            { Ids::clockingHeadingId, Ids::deviceSettingsHeadingId } },
        { "Vesk 4th Gen", getTamberlyVesk4thGenOptions,
            { Ids::sampleRateMenuId, Ids::clockSourceMenuId, Ids::externalClockFollowSwitchId, Ids::digitalIoModeMenuId,
                Ids::autoGainTargetLevelMenuId, Ids::phantomPowerPersistSwitchId, Ids::interfaceModeMenuId,
                Ids::talkbackDestinationListId, Ids::talkbackLevelSliderId, Ids::factoryResetButtonId },
            withTalkback },
        { "Zeq Zenth", getZeqZenthOptions,
            { Ids::sampleRateMenuId, Ids::clockSourceMenuId, Ids::externalClockFollowSwitchId, Ids::digitalIoModeMenuId,
                Ids::autoGainTargetLevelMenuId, Ids::phantomPowerPersistSwitchId, Ids::interfaceModeMenuId,
                Ids::talkbackDestinationListId, Ids::talkbackLevelSliderId, Ids::factoryResetButtonId },
            withTalkback },
        { "Vesk 3rd Gen", getTamberlyVesk3rdGenOptions,
            { Ids::sampleRateMenuId, Ids::clockSourceMenuId, Ids::digitalIoModeMenuId, Ids::outputHardwareControlListId,
                Ids::phantomPowerPersistSwitchId, Ids::interfaceModeMenuId, Ids::talkbackDestinationListId,
                Ids::talkbackLevelSliderId, Ids::factoryResetButtonId },
            withTalkback },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(connect(c.make, "TDC0000000001"));
        EXPECT_EQ(shownControls(), c.controls);
        std::set<juce::String> headings;
        for (const auto& id : { Ids::clockingHeadingId, Ids::deviceSettingsHeadingId, Ids::talkbackHeadingId })
            if (page.hasSection(id))
                headings.insert(id);
        EXPECT_EQ(headings, c.headings);
        bus.dispatch<actions::DisconnectVirtualDevice>();
        // connect waits for the factory reset button, which the previous model's page also has.
        // Without waiting for an empty page, the next round could compare the old controls.
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return shownControls().empty(); }));
    }
}

TEST_F(DeviceCategoryOnASimulatedDevice, LedBrightnessChosenReachesTheDeviceAndComesBack)
{
    ASSERT_TRUE(connect(getTamberlyDuon4thGenOptions, "TDC0000000002"));
    // Starting from high makes Low a real change.
    ASSERT_EQ(model.getLedBrightness(), vov::LedBrightness::high);
    // Drops what connecting recorded, so the count at the end covers this choice alone.
    recorder.clear();

    ASSERT_TRUE(choose(Ids::ledBrightnessMenuId, "Low"));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return menu(Ids::ledBrightnessMenuId).getOpener().getButtonText() == "Low"; }));
    EXPECT_EQ(model.getLedBrightness(), vov::LedBrightness::low);
    EXPECT_EQ(onDevice([](VirtualDevice& d) { return d.getOptions().state.ledBrightness; }), vov::LedBrightness::low);
    // Gives a repeated action time to appear before the count is taken.
    testsupport::drainMessageLoop(100ms);
    EXPECT_EQ(recorder.all<actions::SetLedBrightness>().size(), 1u) << "the report sends nothing back";
}

TEST_F(DeviceCategoryOnASimulatedDevice, ACancelledDigitalIoModeRestartLeavesDeviceAndViewAsTheyWere)
{
    ASSERT_TRUE(connect(getTamberlyVesk4thGenOptions, "TDC0000000003"));
    const auto before = model.getDigitalIoMode();
    ASSERT_TRUE(before.has_value());
    const auto shownBefore = menu(Ids::digitalIoModeMenuId).getOpener().getButtonText();
    // Picks a mode that differs from the current one: from dualAdat it chooses "RCA S/PDIF", from
    // anything else "Dual ADAT".
    const auto other = *before == vov::DigitalIoMode::dualAdat ? "RCA S/PDIF" : "Dual ADAT";

    ASSERT_TRUE(choose(Ids::digitalIoModeMenuId, other));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return host.getDeviceRestartDialog().isShowing(); }));
    // The menu must keep showing the old mode while the question is still open.
    EXPECT_EQ(menu(Ids::digitalIoModeMenuId).getOpener().getButtonText(), shownBefore);
    EXPECT_TRUE(testsupport::saveScreenshot(preferencesWindow, juce::File("device-category-restart-confirmation.png")));

    auto& cancel = host.getDeviceRestartDialog().getCancelButton();
    ASSERT_TRUE(testsupport::clickAt(preferencesWindow, testsupport::centreIn(preferencesWindow, cancel)));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! host.getDeviceRestartDialog().isShowing(); }));
    testsupport::drainMessageLoop(100ms);
    // Fires the 4000 ms delay by hand instead of waiting it out, so that work still pending on it
    // would show in the checks below.
    delays->fire(4000ms);
    testsupport::drainMessageLoop(100ms);

    EXPECT_EQ(recorder.all<actions::deviceRestart::Cancel>().size(), 1u);
    EXPECT_TRUE(recorder.all<actions::ConfirmDigitalIoModeRestart>().empty());
    EXPECT_EQ(model.getDigitalIoMode(), before);
    EXPECT_EQ(onDevice([](VirtualDevice& d) { return d.getOptions().state.digitalIoMode; }), before);
    EXPECT_EQ(menu(Ids::digitalIoModeMenuId).getOpener().getButtonText(), shownBefore);
}

// Checks only that the pictures are saved, not what they look like. Scrolling to the page's full
// height goes past the end, and the viewport limits it to the bottom: a page 1000 high in a 640
// view stops at 360.
TEST_F(DeviceCategoryOnASimulatedDevice, ScreenshotsOfTheDuonAndTheVeskAtTheWindowsSize)
{
    const std::pair<const char*, MakeOptions> models[] { { "duon", getTamberlyDuon4thGenOptions },
        { "vesk-4th-gen", getTamberlyVesk4thGenOptions } };
    for (const auto& [name, make] : models)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(connect(make, "TDC0000000004"));
        viewport.setViewPosition(0, 0);
        testsupport::drainMessageLoop(300ms);
        EXPECT_TRUE(testsupport::saveScreenshot(
            preferencesWindow, juce::File("device-category-window-" + juce::String(name) + ".png")));
        // The rest, scrolled to as a user scrolls a short window.
        viewport.setViewPosition(0, page.getHeight());
        testsupport::drainMessageLoop(300ms);
        EXPECT_TRUE(testsupport::saveScreenshot(
            preferencesWindow, juce::File("device-category-window-" + juce::String(name) + "-scrolled.png")));
        bus.dispatch<actions::DisconnectVirtualDevice>();
        // The first device must be gone from the model before the loop connects the next one.
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! model.hasDevice(); }));
    }
}

} // namespace deviceCategoryRunTests
