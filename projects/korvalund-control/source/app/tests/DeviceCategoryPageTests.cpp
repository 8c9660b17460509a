/*
 * Runs the device category of the preferences on a real window and checks both directions of its
 * traffic. A user's gesture has to send exactly its action on the bus and leave the control as it
 * was, since nothing here carries the action back into the model. A change made to the model has
 * to show in the control and send nothing. The fixture gives the model a device with every
 * setting, scrolls the page inside a viewport and records the actions. Nearly every check waits on
 * the message loop, because clicks, menus and deliveries take effect later.
 */
#include "app/preferences/DeviceCategoryPage.h"

#include "ThemedWindow.h"

#include "model/actions/AnalyticsActions.h"
#include "model/actions/AutoGainActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/FactoryResetActions.h"
#include "model/actions/OutputActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/PageFixture.h"
#include "ui/buttons/Choices.h"
#include "ui/buttons/Toggles.h"
#include "ui/dialogs/PreferencesModalHost.h"
#include "ui/menus/RadioPopupMenu.h"
#include "ui/sliders/HorizontalSlider.h"

#include "testsupport/MessageLoop.h"
#include "testsupport/PopupMenus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace deviceCategoryPageTests
{

namespace
{

using namespace tamberly;
using Ids = componentIds::DeviceCategoryPageIds;

// Passes the shared lower limit along, so that the tests can write a level as one number.
utils::Level decibels(double value)
{
    return utils::Level::fromDecibels(value, utils::minusInfinityDecibels);
}

// A device with every setting the category shows: clocks listed with "Internal" in the middle,
// one mono output and one pair under hardware control, two mixes talkback can reach.
DeviceState everySetting()
{
    // Mix A starts at source 40 and Mix B at 42. The renaming test depends on this: it names Mix B
    // through source 42, with 43 as the right side.
    auto state = test::PageFixture()
                     .product(0x8215)
                     .sampleRate(48000)
                     .output(1, "Line 1")
                     .outputPair(3, 4, "Line 3 - 4")
                     .mix(0, "Mix A", 40)
                     .mix(1, "Mix B", 42)
                     .build();
    state.clocks = { vov::Clock { vov::Clock::Id { 2 }, "ADAT", std::nullopt },
        vov::Clock { vov::Clock::Id { 0 }, "Internal", std::nullopt },
        vov::Clock { vov::Clock::Id { 1 }, "S/PDIF", std::nullopt } };
    // This and the settings below start on values that differ from those the tests choose or
    // report. A test that picks the value already shown would pass without the control doing
    // anything.
    state.clockSource = vov::Clock::Id { 0 };
    state.externalClockFollow = vov::ValueWithAvailability<vov::Enabled> { vov::Enabled(false), vov::Available(true) };
    state.digitalIoMode = vov::DigitalIoMode::coaxialSpdif;
    state.availableDigitalIoModes
        = { vov::DigitalIoMode::coaxialSpdif, vov::DigitalIoMode::opticalSpdif, vov::DigitalIoMode::dualAdat };
    state.ledBrightness = vov::LedBrightness::medium;
    state.ledSleep = vov::Enabled(false);
    state.autoGainTargetLevel = decibels(-18.0);
    state.phantomPowerPersist = false;
    state.videoCallModeEnabled = false;
    state.streamingMode = vov::StreamingMode::off;
    state.interfaceMode = vov::ValueWithOptions<vov::InterfaceModeType> { vov::InterfaceModeType::main,
        { { vov::InterfaceModeType::main, vov::Available(true) },
            { vov::InterfaceModeType::adatExpansion, vov::Available(true) } } };
    // Sets the mono output to hardware control and the pair to none, so the list starts with one
    // ticked and one clear box. Both halves of the pair are set, so that they agree on the pair's
    // state.
    for (auto& group : state.outputGroups)
        for (auto& output : group.channels)
        {
            if (auto* mono = std::get_if<MonoOutputChannel>(&output))
                mono->controls.hardwareControlled = true;
            else if (auto* pair = std::get_if<StereoOutputChannel>(&output))
                pair->left.controls.hardwareControlled = pair->right.controls.hardwareControlled = false;
        }
    Talkback talkback;
    // Only Mix A is reached at first. Ticking Mix B must therefore send both as enabled.
    talkback.destinations = { { vov::MixId { 0 }, true }, { vov::MixId { 1 }, false } };
    // Level -10 dB in a range from -60 to 0, which leaves room to move the slider up as well as
    // down.
    talkback.sourceLevel = vov::ValueWithRange<utils::Level> { decibels(-10.0), decibels(-60.0), decibels(0.0) };
    state.talkback = talkback;
    return state;
}

// The category in a scrolling window on the display, over a device with every setting.
class DeviceCategoryFixture : public ::testing::Test
{
protected:
    // The page is a member and already exists, still without a device, when this body runs. The
    // device therefore reaches it as a change in the model, and the page adds its sections in
    // answer to that.
    DeviceCategoryFixture()
    {
        model.setDevice(everySetting());
        // All three states start green, so that a later blue or amber is a visible change.
        for (const auto state : { GainLumbrelState::good, GainLumbrelState::preClip, GainLumbrelState::clip })
            model.setGainLumbrelColour(state, GainLumbrelColour::green);
        window.setSize(720, 700);
        window.addAndMakeVisible(viewport);
        viewport.setBounds(window.getLocalBounds());
        // The false keeps ownership with the fixture: the page is a member, and the viewport must
        // not delete it.
        viewport.setViewedComponent(&page, false);
        viewport.setScrollBarsShown(true, false);
        // As the window's content does: sections that come or go change the page's height.
        page.onContentHeightChanged = [this] { layOut(); };
        layOut();
        window.putOnScreen();
        testsupport::drainMessageLoop();
        // Forgets what was sent while the window was opening, so that each test starts from an
        // empty record.
        recorder.clear();
    }

    // The page is declared after the viewport and so is destroyed first. The viewport lets go of
    // it here, while both still exist.
    ~DeviceCategoryFixture() override { viewport.setViewedComponent(nullptr, false); }

    // The height of the page depends on its width, and the width on what the viewport can show, so
    // the width is worked out first. It has to run again whenever sections come or go.
    void layOut()
    {
        const auto width = viewport.getMaximumVisibleWidth();
        page.setSize(width, page.getHeightForWidth(width));
    }

    // Finds a control by its id and casts it to the type the test expects. A missing control and
    // one of another type both throw, which fails the test with the id in the message and avoids
    // using a null pointer.
    template <typename Control>
    Control& control(const juce::String& id)
    {
        auto* found = dynamic_cast<Control*>(page.findControl(id));
        if (found == nullptr)
            throw std::runtime_error(("no control " + id).toStdString());
        return *found;
    }

    // Scrolls the control into view, as a user scrolls to it before clicking.
    void reveal(const juce::Component& target)
    {
        const auto area = page.getLocalArea(&target, target.getLocalBounds());
        // Puts the middle of the control in the middle of the viewport, and never scrolls above
        // the top. In the 700 high viewport a control centred at 900 gives 900 - 350 = 550, while
        // one centred at 200 gives -150, which becomes 0.
        viewport.setViewPosition(0, std::max(0, area.getCentreY() - viewport.getHeight() / 2));
        testsupport::drainMessageLoop(std::chrono::milliseconds(50));
    }

    bool clickOn(juce::Component& target)
    {
        reveal(target);
        // The position is worked out after scrolling, because scrolling moves the control within
        // the window.
        return testsupport::clickAt(window, testsupport::centreIn(window, target));
    }

    // Opens the menu through its button and picks the entry by its visible text. False means that
    // the choice could not be made, and sentFor reports that as a failure.
    bool choose(const juce::String& menuId, const juce::String& text)
    {
        auto& menu = control<RadioPopupMenu>(menuId);
        reveal(menu);
        return testsupport::chooseInMenu(window, menu.getOpener(), { text });
    }

    static juce::String shownText(const RadioPopupMenu& menu) { return menu.getOpener().getButtonText(); }

    // Every action the page sent for one gesture, once the bus has delivered them.
    std::vector<std::string> sentFor(const std::function<bool()>& gesture, std::size_t expected)
    {
        // Starts from an empty record, so that the names returned belong to this gesture alone.
        recorder.clear();
        EXPECT_TRUE(gesture());
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return recorder.size() >= expected; }));
        // Waiting for the expected count would miss an action too many. The extra 50 ms give a
        // surplus one time to arrive and spoil the comparison.
        testsupport::drainMessageLoop(std::chrono::milliseconds(50));
        return recorder.names();
    }

    // The page and the recorder use the model and the bus, so those two come first and are
    // destroyed last.
    Model model;
    korvalund::ActionDispatcher bus;
    test::ActionRecorder recorder { bus };
    test::ThemedWindow window;
    juce::Viewport viewport;
    DeviceCategoryPage page { model, bus };
};

} // namespace

TEST_F(DeviceCategoryFixture, EachMenuChoiceSendsExactlyItsActionAndTheMenuStaysWithTheModel)
{
    // One menu, the entry to pick, the names of the actions to expect in order, and a check of
    // what those actions carry.
    struct Case
    {
        juce::String menu;
        juce::String choice;
        std::vector<std::string> sent;
        std::function<bool(const test::ActionRecorder&)> fields;
    };
    // The checks are generic lambdas, so the type of the recorder depends on a template parameter
    // and the call to single needs the word template.
    const Case cases[] = {
        { Ids::sampleRateMenuId, "96 kHz", { "SetSampleRate" },
            [](const auto& r) { return r.template single<actions::SetSampleRate>()->sampleRate == utils::Hertz(96000); } },
        { Ids::clockSourceMenuId, "S/PDIF", { "SetClockSource" },
            [](const auto& r)
            {
                // The action carries the whole clock, so its name is checked along with its id.
                const auto& clock = r.template single<actions::SetClockSource>()->clock;
                return clock.id == vov::Clock::Id { 1 } && clock.name == "S/PDIF";
            } },
        { Ids::digitalIoModeMenuId, "Dual ADAT", { "SetDigitalIoMode" },
            [](const auto& r) { return r.template single<actions::SetDigitalIoMode>()->mode == vov::DigitalIoMode::dualAdat; } },
        { Ids::ledBrightnessMenuId, "High", { "SetLedBrightness" },
            [](const auto& r)
            { return r.template single<actions::SetLedBrightness>()->brightness == vov::LedBrightness::high; } },
        { Ids::autoGainTargetLevelMenuId, "-12 dB", { "SetAutoGainTargetLevel" },
            [](const auto& r)
            {
                // The level is converted on its way to decibels, so it is compared with a
                // tolerance of 0.001 dB and not for equality.
                return std::abs(r.template single<actions::SetAutoGainTargetLevel>()->level.toDecibels() + 12.0f)
                     < 1.0e-3f;
            } },
        { Ids::interfaceModeMenuId, "ADAT expansion", { "SetInterfaceMode" },
            [](const auto& r)
            {
                return r.template single<actions::SetInterfaceMode>()->mode == vov::InterfaceModeType::adatExpansion;
            } },
        { Ids::streamingModeMenuId, "Stream", { "SetStreamingMode", "SendEvent" },
            [](const auto& r)
            {
                // This choice sends two actions: the new mode, and an analytics event whose
                // segments must include the mode changed to.
                const auto& event = r.template single<actions::analytics::SendEvent>()->event;
                return r.template single<actions::SetStreamingMode>()->mode == vov::StreamingMode::streaming
                    && event.getName() == "loopback-mode-changed"
                    && std::find(event.getSegmentation().begin(), event.getSegmentation().end(),
                           korvalund::analytics::CountlyEvent::Segment { "changed-to", "streaming" })
                           != event.getSegmentation().end();
            } },
        { Ids::gainLumbrelClipColourMenuId, "Blue", { "SetGainLumbrelColour" },
            [](const auto& r)
            {
                // The colour menus share one action type, so the state has to be checked too: the
                // right colour for the wrong state would be an error.
                const auto* sent = r.template single<actions::SetGainLumbrelColour>();
                return sent->state == GainLumbrelState::clip && sent->colour == GainLumbrelColour::blue;
            } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.menu);
        auto& menu = control<RadioPopupMenu>(c.menu);
        const auto before = shownText(menu);
        const auto sent = sentFor([&] { return choose(c.menu, c.choice); }, c.sent.size());
        EXPECT_EQ(sent, c.sent);
        // The field checks use the recorded action through a pointer. When the names are wrong
        // that action may not be there, so the case stops here and the next one runs.
        if (sent != c.sent)
            continue;
        EXPECT_TRUE(c.fields(recorder));
        // The model has not changed, so the menu must still show its old text, for example "48
        // kHz" after "96 kHz" was picked.
        EXPECT_EQ(shownText(menu), before) << "only the device's report moves a menu";
    }
}

TEST_F(DeviceCategoryFixture, TheTalkbackListCallsARenamedMixByItsNewName)
{
    auto state = everySetting();
    // Adds an entry with blank names for sources 42 and 43 before the rename below fills in the
    // name. At this point the list has only the mix's own name to show.
    state.customNames.push_back(customChannelName::StereoEntry { "", { vov::SourceId { 42 }, "" }, { vov::SourceId { 43 }, "" } });
    model.setDevice(state);
    model.setStereoCustomName(vov::SourceId { 42 }, "Vocals");
    // Reads the boxes again on each poll, since the list may replace them when a name changes.
    // Children of other types are skipped.
    const auto entryTexts = [this]
    {
        juce::StringArray texts;
        for (auto* entry : control<juce::Component>(Ids::talkbackDestinationListId).getChildren())
            if (const auto* box = dynamic_cast<Checkbox*>(entry))
                texts.add(box->getButtonText());
        return texts;
    };
    // Mix A has to keep its name and its place; only the second entry changes.
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return entryTexts() == juce::StringArray { "Mix A", "Vocals" }; }))
        << entryTexts().joinIntoString(", ");
}

TEST_F(DeviceCategoryFixture, EachSwitchCheckBoxAndButtonSendsExactlyItsActionAndWaitsForTheModel)
{
    // The target is a function, so the control is looked up at the moment of the click. The last
    // member checks that the control still shows the state from before the click.
    struct Case
    {
        juce::String control;
        std::function<juce::Component&()> target;
        std::string sent;
        std::function<bool(const test::ActionRecorder&)> fields;
        std::function<bool()> unchanged;
    };
    auto& hardware = control<juce::Component>(Ids::outputHardwareControlListId);
    auto& talkback = control<juce::Component>(Ids::talkbackDestinationListId);
    // The entries of both lists are found by the name they show, which is also their component id.
    auto& pairBox = *dynamic_cast<Checkbox*>(hardware.findChildWithID("Line 3 - 4"));
    auto& mixBBox = *dynamic_cast<Checkbox*>(talkback.findChildWithID("Mix B"));
    // Returns a check to run later. It holds its own copy of the id, because the argument is gone
    // by then.
    const auto switchOff = [this](const juce::String& id) { return [this, id] { return ! control<ToggleSwitch>(id).getToggleState(); }; };
    const Case cases[] = {
        { Ids::externalClockFollowSwitchId, [&]() -> juce::Component& { return control<ToggleSwitch>(Ids::externalClockFollowSwitchId); },
            "SetExternalClockFollow", [](const auto& r) { return r.template single<actions::SetExternalClockFollow>()->enabled; },
            switchOff(Ids::externalClockFollowSwitchId) },
        { Ids::ledSleepSwitchId, [&]() -> juce::Component& { return control<ToggleSwitch>(Ids::ledSleepSwitchId); },
            "SetLedSleep", [](const auto& r) { return r.template single<actions::SetLedSleep>()->enabled; },
            switchOff(Ids::ledSleepSwitchId) },
        { Ids::phantomPowerPersistSwitchId,
            [&]() -> juce::Component& { return control<ToggleSwitch>(Ids::phantomPowerPersistSwitchId); },
            "SetPhantomPowerPersistEnabled",
            [](const auto& r) { return r.template single<actions::SetPhantomPowerPersistEnabled>()->enabled; },
            switchOff(Ids::phantomPowerPersistSwitchId) },
        { Ids::videoCallModeSwitchId, [&]() -> juce::Component& { return control<ToggleSwitch>(Ids::videoCallModeSwitchId); },
            "SetVideoCallModeEnabled", [](const auto& r) { return r.template single<actions::SetVideoCallModeEnabled>()->enabled; },
            switchOff(Ids::videoCallModeSwitchId) },
        { "output pair", [&]() -> juce::Component& { return pairBox; }, "SetOutputHardwareControlled",
            [](const auto& r)
            {
                // One box stands for the whole pair, so the action has to carry the stereo output,
                // recognised by its left channel, number 3.
                const auto* sent = r.template single<actions::SetOutputHardwareControlled>();
                const auto* pair = std::get_if<StereoOutputChannel>(&sent->output);
                return sent->controlled && pair != nullptr && pair->left.id == vov::DestinationId { 3 };
            },
            [&] { return ! pairBox.getToggleState(); } },
        { "talkback to Mix B", [&]() -> juce::Component& { return mixBBox; }, "SetTalkbackDestinations",
            [](const auto& r)
            {
                // The action carries the complete list of destinations and not just the one that
                // was ticked, so Mix A has to be in it, still enabled.
                const std::vector<Talkback::Destination> both { { vov::MixId { 0 }, true }, { vov::MixId { 1 }, true } };
                return r.template single<actions::SetTalkbackDestinations>()->destinations == both;
            },
            [&] { return ! mixBBox.getToggleState(); } },
        { Ids::factoryResetButtonId, [&]() -> juce::Component& { return control<juce::Component>(Ids::factoryResetButtonId); },
            "Initiate", [](const auto& r) { return r.template single<actions::factoryReset::Initiate>() != nullptr; },
            [] { return true; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.control);
        // Each of these gestures sends a single action. The reset button has no state to keep, so
        // its last check is simply true.
        const auto sent = sentFor([&] { return clickOn(c.target()); }, 1);
        EXPECT_EQ(sent, std::vector<std::string> { c.sent });
        if (sent != std::vector<std::string> { c.sent })
            continue;
        EXPECT_TRUE(c.fields(recorder));
        EXPECT_TRUE(c.unchanged());
    }
}

TEST_F(DeviceCategoryFixture, ATalkbackLevelDraggedSendsLevelsInsideTheDevicesRange)
{
    auto& slider = control<HorizontalSlider>(Ids::talkbackLevelSliderId);
    reveal(slider);
    const auto track = window.getLocalArea(&slider, slider.getLocalBounds());
    // Presses 2 pixels inside the right end. The level starts at -10 dB in a range up to 0, so the
    // result has to lie above -10 and no higher than 0.
    ASSERT_TRUE(testsupport::clickAt(window, { track.getRight() - 2, track.getCentreY() }));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! recorder.all<actions::SetTalkbackSourceLevel>().empty(); }));
    // One press may report more than one level, and each of them has to stay in range.
    for (const auto* sent : recorder.all<actions::SetTalkbackSourceLevel>())
    {
        EXPECT_LE(sent->level.toDecibels(), 0.0f);
        EXPECT_GT(sent->level.toDecibels(), -10.0f) << "a press near the top end raises the level";
    }
}

// Backspace or Delete on the focused talkback level leaves it where it is: 0 dB, the slider's
// unset default, is the top of the talkback's range.
TEST_F(DeviceCategoryFixture, BackspaceOrDeleteOnTheTalkbackLevelLeavesIt)
{
    auto& slider = control<HorizontalSlider>(Ids::talkbackLevelSliderId);
    reveal(slider);
    const auto before = slider.getValue();
    // The level starts at -10 dB. Were it close to 0, a reset to 0 could not be told from no
    // change at all.
    ASSERT_LT(before, -1.0);
    // The click is there to give the slider the keyboard focus, without which the key presses
    // below would not reach it.
    ASSERT_TRUE(clickOn(slider.getThumb()));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return slider.getInnerSlider().hasKeyboardFocus(false); }));
    // The click may leave a report pending. Waiting for the timer before clearing keeps that
    // report from being taken for one caused by the keys.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! slider.isReportTimerRunning(); }));
    recorder.clear();
    for (const auto key : { juce::KeyPress::backspaceKey, juce::KeyPress::deleteKey })
    {
        ASSERT_TRUE(testsupport::pressKey(window, juce::KeyPress(key)));
        testsupport::drainMessageLoop();
        // A report made by the key would come only when the timer ends, so the check at the end is
        // worth something only after this wait.
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! slider.isReportTimerRunning(); }));
        EXPECT_EQ(slider.getValue(), before);
    }
    EXPECT_TRUE(recorder.all<actions::SetTalkbackSourceLevel>().empty());
}

TEST_F(DeviceCategoryFixture, EveryControlFollowsTheModelWhenTheDeviceReports)
{
    // The name of the report, the change it makes to the model, and a check that is false before
    // the change and true after it.
    struct Case
    {
        const char* report;
        std::function<void(Model&)> change;
        std::function<bool()> shown;
    };
    const auto menuShows = [this](const juce::String& id, const juce::String& text)
    { return [this, id, text] { return shownText(control<RadioPopupMenu>(id)) == text; }; };
    const auto switchOn = [this](const juce::String& id) { return [this, id] { return control<ToggleSwitch>(id).getToggleState(); }; };
    // Looks the box up on each call, since the list may have been rebuilt in the meantime. A
    // missing box counts as not ticked.
    const auto boxTicked = [this](const juce::String& list, const juce::String& entry)
    {
        return [this, list, entry]
        {
            auto* box = dynamic_cast<Checkbox*>(control<juce::Component>(list).findChildWithID(entry));
            return box != nullptr && box->getToggleState();
        };
    };
    // The changes go straight into the model, the way a device's report would, and they add up
    // because all the cases share one fixture. The talkback level may be up to 0.5 dB away from
    // -30.
    const Case cases[] = {
        { "sample rate", [](Model& m) { m.setSampleRate(utils::Hertz(96000)); }, menuShows(Ids::sampleRateMenuId, "96 kHz") },
        { "clock source", [](Model& m) { m.setClockSource(vov::Clock::Id { 2 }); }, menuShows(Ids::clockSourceMenuId, "ADAT") },
        { "external clock follow",
            [](Model& m) { m.setExternalClockFollow({ vov::Enabled(true), vov::Available(true) }); },
            switchOn(Ids::externalClockFollowSwitchId) },
        { "digital I/O mode", [](Model& m) { m.setDigitalIoMode(vov::DigitalIoMode::opticalSpdif); },
            menuShows(Ids::digitalIoModeMenuId, "Optical S/PDIF") },
        { "LED brightness", [](Model& m) { m.setLedBrightness(vov::LedBrightness::low); }, menuShows(Ids::ledBrightnessMenuId, "Low") },
        { "LED sleep", [](Model& m) { m.setLedSleep(vov::Enabled(true)); }, switchOn(Ids::ledSleepSwitchId) },
        { "auto-gain target", [](Model& m) { m.setAutoGainTargetLevel(decibels(-9.0)); },
            menuShows(Ids::autoGainTargetLevelMenuId, "-9 dB") },
        { "hardware control", [](Model& m) { m.setOutputHardwareControlled(vov::DestinationId { 3 }, true); },
            boxTicked(Ids::outputHardwareControlListId, "Line 3 - 4") },
        { "48V persistence", [](Model& m) { m.setPhantomPowerPersist(true); }, switchOn(Ids::phantomPowerPersistSwitchId) },
        { "video call mode", [](Model& m) { m.setVideoCallModeEnabled(true); }, switchOn(Ids::videoCallModeSwitchId) },
        { "interface mode", [](Model& m) { m.setInterfaceMode(vov::InterfaceModeType::adatExpansion); },
            menuShows(Ids::interfaceModeMenuId, "ADAT expansion") },
        { "loopback mode", [](Model& m) { m.setStreamingMode(vov::StreamingMode::videoCall); },
            menuShows(Ids::streamingModeMenuId, "Video call") },
        { "pre-clip colour", [](Model& m) { m.setGainLumbrelColour(GainLumbrelState::preClip, GainLumbrelColour::amber); },
            menuShows(Ids::gainLumbrelPreClipColourMenuId, "Amber") },
        { "talkback destinations",
            [](Model& m) { m.setTalkbackDestinations({ { vov::MixId { 0 }, true }, { vov::MixId { 1 }, true } }); },
            boxTicked(Ids::talkbackDestinationListId, "Mix B") },
        { "talkback level", [](Model& m) { m.setTalkbackSourceLevel(decibels(-30.0)); },
            [this] { return std::abs(control<HorizontalSlider>(Ids::talkbackLevelSliderId).getValue() + 30.0) < 0.5; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.report);
        // Without this check a control that already showed the new value would pass without
        // following anything.
        EXPECT_FALSE(c.shown());
        c.change(model);
        EXPECT_TRUE(testsupport::runMessageLoopUntil(c.shown));
    }
    testsupport::drainMessageLoop(std::chrono::milliseconds(50));
    // A control that sent an action while it was being updated would answer each report with a
    // command to the device.
    EXPECT_EQ(recorder.size(), 0u) << "following the device sends nothing back";
}

TEST_F(DeviceCategoryFixture, TheModeRowsDescribeTheModeTheDeviceIsIn)
{
    // The description belongs to the row around the menu, so it is reached through the menu's
    // parent.
    auto* row = dynamic_cast<PreferenceRow*>(control<juce::Component>(Ids::digitalIoModeMenuId).getParentComponent());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getDescriptionLabel().getText(),
        "Select to use the 1st Optical port for ADAT and the RCA (Coaxial) port for S/PDIF");
    // The text has to change with the model alone, with no click in between.
    model.setDigitalIoMode(vov::DigitalIoMode::dualAdat);
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] {
        return row->getDescriptionLabel().getText()
            == "Select to use both Optical ports for ADAT. S/PDIF is not available in this mode.";
    }));
}

TEST_F(DeviceCategoryFixture, ClocksListInternalFirstUnderItsLocalisedName)
{
    auto& menu = control<RadioPopupMenu>(Ids::clockSourceMenuId);
    std::vector<juce::String> texts;
    // Reads the entries from the menu itself, so it does not have to be opened.
    for (juce::PopupMenu::MenuItemIterator it(menu.getMenu()); it.next();)
        texts.push_back(it.getItem().text);
    // The device lists ADAT, Internal, S/PDIF. Internal moves to the front and the other two keep
    // their order.
    EXPECT_EQ(texts, (std::vector<juce::String> { "Internal", "ADAT", "S/PDIF" }));
}

TEST_F(DeviceCategoryFixture, ADisconnectedDeviceTakesItsSectionsAndAClickInTheSameTurnSendsNothing)
{
    auto& toggle = control<ToggleSwitch>(Ids::ledSleepSwitchId);
    reveal(toggle);
    // The position is taken while the switch still exists; after the disconnection there is
    // nothing left to ask.
    const auto where = testsupport::centreIn(window, toggle);
    auto heightChanges = 0;
    // Replaces the fixture's callback, so it has to lay out the page itself as well as count.
    page.onContentHeightChanged = [&]
    {
        ++heightChanges;
        layOut();
    };

    // The click is queued behind the disconnection, as a click that the user made while the
    // device went away.
    juce::MessageManager::callAsync([this] { model.clearDevice(); });
    // Posted messages run in the order they were posted, so the device is gone by the time the
    // click lands where the switch used to be.
    juce::MessageManager::callAsync([this, where] { testsupport::clickAt(window, where); });
    testsupport::drainMessageLoop(std::chrono::milliseconds(200));

    EXPECT_EQ(recorder.size(), 0u);
    EXPECT_EQ(page.findControl(Ids::ledSleepSwitchId), nullptr);
    EXPECT_FALSE(page.hasSection(Ids::deviceSettingsHeadingId));
    EXPECT_EQ(page.getHeightForWidth(600), 0);
    // Several sections go at once, but the page reports its new height a single time.
    EXPECT_EQ(heightChanges, 1);

    model.setDevice(everySetting());
    // Checked without draining the loop: the sections are back by the time setDevice returns.
    EXPECT_TRUE(page.hasSection(Ids::deviceSettingsHeadingId));
    EXPECT_EQ(heightChanges, 2);
}

TEST_F(DeviceCategoryFixture, TheFactoryResetButtonOpensTheConfirmationOfThePreferencesHost)
{
    model.setActivePage(Page::inputsPage);
    // The page and the host know nothing of each other. The model and the bus they share are what
    // lets the button open the dialog.
    PreferencesModalHost host(model, bus);
    window.addChildComponent(host);
    host.setBounds(window.getLocalBounds());
    // Keeps the host above the viewport, which fills the same area. It was added without being
    // made visible, so it does not cover the button before the click.
    host.setAlwaysOnTop(true);

    ASSERT_TRUE(clickOn(control<juce::Component>(Ids::factoryResetButtonId)));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return host.getFactoryResetDialog().isShowing(); }));
    // The host is a local and goes before the window does, so it is taken out first.
    window.removeChildComponent(&host);
}

} // namespace deviceCategoryPageTests
