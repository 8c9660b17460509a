/*
 * Checks the device-wide settings of the model: sample rate, clocks, modes, LEDs, power and gain
 * colours. The setters follow different rules: some notify only when the value changes, others on
 * every call, and several stay silent when the device lacks the setting. Some checks write
 * straight into the device tree to see how getters treat text or numbers they cannot read.
 * Depending on the setting, such a value becomes a default or no value at all.
 */
#include "model/Model.h"

#include "model/testsupport/RecordingModelListener.h"

#include "SectionFixture.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace modelDeviceSettingsTests
{

namespace
{

using test::RecordingModelListener;
using Names = std::vector<std::string>;

DeviceState settingsFixture()
{
    auto state = test::sectionsFixture();
    // The sync state starts as synced and the source as clock 41, which the change counts in the
    // Clocks test rely on.
    state.clocks
        = { { vov::Clock::Id { 41 }, "Internal", std::nullopt }, { vov::Clock::Id { 42 }, "S/PDIF", std::nullopt } };
    state.clockSource = vov::Clock::Id { 41 };
    state.clockSyncState = ClockSyncState::synced;
    state.externalClockFollow = vov::ValueWithAvailability<vov::Enabled> { vov::Enabled { false } };
    state.digitalIoMode = vov::DigitalIoMode::coaxialSpdif;
    state.availableDigitalIoModes = { vov::DigitalIoMode::coaxialSpdif, vov::DigitalIoMode::opticalSpdif };
    // The active mode is deliberately one whose option is unavailable, so reading the mode must
    // not depend on its availability.
    state.interfaceMode = vov::ValueWithOptions<vov::InterfaceModeType> { vov::InterfaceModeType::adatExpansion,
        { { vov::InterfaceModeType::main, vov::Available { true } },
            { vov::InterfaceModeType::adatExpansion, vov::Available { false } } } };
    // Low, high and clip are read back as good, preClip and clip. The three flags stand for red,
    // green and blue, so red and green together give amber.
    state.gainLumbrelColours = { { vov::GainLumbrelState::low, { false, true, false } },
        { vov::GainLumbrelState::high, { true, true, false } },
        { vov::GainLumbrelState::clip, { true, false, false } } };
    state.videoCallModeEnabled = false;
    state.ledBrightness = vov::LedBrightness::low;
    return state;
}

struct ModelDeviceSettings : test::ShownDevice
{
    ModelDeviceSettings()
        : ShownDevice(settingsFixture())
    {
    }

    juce::ValueTree clocks() const { return model.getDeviceSubtree().getChildWithName("Clocks"); }
};

TEST_F(ModelDeviceSettings, SampleRateIsReportedOnChange)
{
    EXPECT_EQ(model.getSampleRate(), utils::Hertz { 44100 });
    // The second call repeats the value and adds nothing. The general device notification comes
    // before the specific one.
    model.setSampleRate(utils::Hertz { 48000 });
    model.setSampleRate(utils::Hertz { 48000 });
    EXPECT_EQ(listener.getNames(), (Names { "onDeviceStateChanged", "onModelSampleRateChanged" }));
    EXPECT_EQ(model.getSampleRateChangeSource(), Model::SampleRateChangeSource::external);
    model.setSampleRateChangeSource(Model::SampleRateChangeSource::app);
    EXPECT_EQ(model.getSampleRateChangeSource(), Model::SampleRateChangeSource::app);
    // The lookup is case-sensitive, and text it does not know falls back to external instead of
    // failing.
    EXPECT_EQ(getSampleRateChangeSourceFromString("App"), Model::SampleRateChangeSource::external);

    // A negative rate in the tree is clamped to zero, while a model without a device returns no
    // rate at all.
    model.getDeviceSubtree().setProperty("sampleRate", -1, nullptr);
    EXPECT_EQ(model.getSampleRate(), utils::Hertz { 0 });
}

TEST_F(ModelDeviceSettings, Clocks)
{
    const auto available = model.getAvailableClocks();
    ASSERT_EQ(available.size(), 2u);
    EXPECT_EQ(available[1].name, "S/PDIF");
    model.setClockSource(vov::Clock::Id { 42 });
    model.setClockSource(vov::Clock::Id { 42 });
    EXPECT_EQ(listener.count("onModelClockSourceChanged"), 1u);
    EXPECT_EQ(model.getClockSource(), vov::Clock::Id { 42 });

    // Starting from synced, the first two states are changes and the repeated notSynced is not,
    // which makes two notifications.
    for (const auto state : { ClockSyncState::syncing, ClockSyncState::notSynced, ClockSyncState::notSynced })
        model.setClockSyncState(state);
    EXPECT_EQ(listener.count("onModelClockSynchronisedChanged"), 2u);

    EXPECT_EQ(model.getExternalClockFollow()->available, vov::Available { true });
    // Follow stays disabled and only its availability flips from true to false, yet this counts as
    // a change because the two are compared together.
    model.setExternalClockFollow({ vov::Enabled { false }, vov::Available { false } });
    model.setExternalClockFollow({ vov::Enabled { false }, vov::Available { false } });
    EXPECT_EQ(listener.count("onModelExternalClockFollowChanged"), 1u);

    clocks().setProperty("clockSource", -5, nullptr);
    EXPECT_FALSE(model.getClockSource()) << "a number that names no clock";
}

// The plain sections fixture has no clocks or interface mode, so the first four setters have
// nothing to write to. The gain colour goes straight onto the device node, so it can be added
// where none was stored.
TEST(ModelDeviceSettingsWithoutClocks, ClockSettersAreSilent)
{
    Model model;
    model.setDevice(test::sectionsFixture());
    RecordingModelListener listener(model);
    model.setClockSource(vov::Clock::Id { 1 });
    model.setClockSyncState(ClockSyncState::synced);
    model.setExternalClockFollow({ vov::Enabled { true }, vov::Available { true } });
    model.setInterfaceMode(vov::InterfaceModeType::main);
    model.setGainLumbrelColour(GainLumbrelState::good, GainLumbrelColour::green);
    EXPECT_EQ(listener.count("onModelGainLumbrelColourChanged"), 1u) << "changed-only: an absent colour is reported";
    EXPECT_EQ(listener.getNames().size(), 2u);
    EXPECT_FALSE(model.getStreamingMode());
}

TEST_F(ModelDeviceSettings, ModesReadTheirStoredNames)
{
    model.setDigitalIoMode(vov::DigitalIoMode::opticalSpdif);
    EXPECT_EQ(listener.count("onDigitalIoModeChanged"), 1u);
    // The mode was optical a moment ago, so reading coaxial here shows the default for unreadable
    // text and not a leftover value.
    model.getDeviceSubtree().getChildWithName("DigitalIo").setProperty("activeMode", "nonsense", nullptr);
    EXPECT_EQ(model.getDigitalIoMode(), vov::DigitalIoMode::coaxialSpdif);

    const auto mode = model.getInterfaceMode();
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->value, vov::InterfaceModeType::adatExpansion);
    ASSERT_EQ(mode->options.size(), 2u);
    EXPECT_EQ(mode->options[1].available, vov::Available { false });
    // An option without its availability cannot be read and is dropped, which leaves one of the
    // two.
    model.getDeviceSubtree().getChildWithName("InterfaceMode").getChild(0).removeProperty("available", nullptr);
    EXPECT_EQ(model.getInterfaceMode()->options.size(), 1u);
    model.setInterfaceMode(vov::InterfaceModeType::main);
    EXPECT_EQ(model.getDeviceSubtree().getChildWithName("InterfaceMode")["activeMode"].toString(), "main");

    model.setDirectMonitorMode(vov::DirectMonitorMode::stereo);
    EXPECT_EQ(std::get<0>(*listener.lastArguments<vov::DirectMonitorMode>("onModelDirectMonitorModeChanged")),
        vov::DirectMonitorMode::stereo);
    // Stored names must match exactly, so a capital S is enough to make the mode unreadable. This
    // getter then returns nothing instead of choosing a default.
    for (const auto* text : { "", "Stereo" })
    {
        model.getDeviceSubtree().setProperty("directMonitorMode", text, nullptr);
        EXPECT_FALSE(model.getDirectMonitorMode()) << text;
    }

    model.setStreamingMode(vov::StreamingMode::videoCall);
    EXPECT_EQ(model.getDeviceSubtree()["streamingMode"].toString(), "videoCall");
    // Unreadable brightness reads as high, although the fixture stored low.
    model.getDeviceSubtree().setProperty("ledBrightness", "dazzling", nullptr);
    EXPECT_EQ(model.getLedBrightness(), vov::LedBrightness::high);
}

// These setters notify without comparing. Video call mode and brightness are set to what the
// fixture already holds, and phantom power persistence is set twice in a row, giving two
// notifications.
TEST_F(ModelDeviceSettings, AlwaysSettersReportTheSameValue)
{
    model.setVideoCallModeEnabled(false);
    model.setPhantomPowerPersist(false);
    model.setPhantomPowerPersist(false);
    model.setLedBrightness(vov::LedBrightness::low);
    model.setLedSleep(vov::Enabled { false });
    model.setDeviceIsRestarting(false);
    model.setPowerMode(DevicePowerMode::Mode::normalPower);
    EXPECT_EQ(listener.count("onModelVideoCallModeEnabledChanged"), 1u);
    EXPECT_EQ(listener.count("onPhantomPowerPersistChanged"), 2u);
    EXPECT_EQ(listener.count("onLedBrightnessChanged"), 1u);
    EXPECT_EQ(listener.count("onLedSleepChanged"), 1u);
    EXPECT_EQ(listener.count("onDeviceIsRestartingChanged"), 1u);
    EXPECT_EQ(listener.count("onDevicePowerModeChanged"), 1u);
    model.setDeviceNeedsAppUpdate(true);
    EXPECT_TRUE(model.getDeviceNeedsAppUpdate());
}

TEST_F(ModelDeviceSettings, GainRingColoursPerState)
{
    EXPECT_EQ(model.getGainLumbrelColour(GainLumbrelState::good), GainLumbrelColour::green);
    EXPECT_EQ(model.getGainLumbrelColour(GainLumbrelState::preClip), GainLumbrelColour::amber);
    EXPECT_EQ(model.getGainLumbrelColour(GainLumbrelState::clip), GainLumbrelColour::red);
    // Each state has a colour property of its own, so changing preClip must leave clip red.
    model.setGainLumbrelColour(GainLumbrelState::preClip, GainLumbrelColour::lightBlue);
    EXPECT_EQ(listener.count("onModelGainLumbrelColourChanged"), 1u);
    EXPECT_EQ(model.getDeviceSubtree()["gainLumbrelPreClipColour"].toString(), "lightBlue");
    EXPECT_EQ(model.getGainLumbrelColour(GainLumbrelState::clip), GainLumbrelColour::red);
}

TEST(ModelDeviceSettingsWithoutDevice, DefaultsAndLostWrites)
{
    Model model;
    RecordingModelListener listener(model);
    EXPECT_FALSE(model.getSampleRate());
    EXPECT_EQ(model.getSampleRateChangeSource(), Model::SampleRateChangeSource::external);
    EXPECT_TRUE(model.getPowerMode().isInNormalMode());
    EXPECT_FALSE(model.getDeviceIsRestarting());
    EXPECT_FALSE(model.getDeviceNeedsAppUpdate());
    // Silent without a device, although the same setter notifies on every call when one is
    // present.
    model.setPowerMode(DevicePowerMode::Mode::lowPower);
    // The stored rate is empty and so differs from 48000, which is enough to notify. No device
    // notification comes first because no tree was there to change, and the rate still reads as
    // empty afterwards.
    model.setSampleRate(utils::Hertz { 48000 });
    EXPECT_EQ(listener.getNames(), Names { "onModelSampleRateChanged" }) << "changed-only reports a lost write";
    EXPECT_FALSE(model.getSampleRate());
}

} // namespace

} // namespace modelDeviceSettingsTests
} // namespace tamberly
