/*
 * Runs firmware updates without hardware, from the rules for progress and settings up to whole
 * updates seen through the Model. The flow tests send actions through the dispatcher to a
 * VovMediator whose registry has no transport, then pump the message loop until the model shows
 * the expected status. The devices are simulated or played by a script, and each test puts its own
 * image in place for a product id. Time is in the test's hands: `clock` is moved by assignment and
 * delays run when fired. Raw images and bundles take different paths, recognisable by their
 * watchdogs of 4000 ms and 360000 ms.
 */
#include "ScriptedDeviceFixture.h"

#include "device/Firmware.h"
#include "device/FirmwareUpdateRules.h"
#include "device/VovMediator.h"
#include "device/models/VirtualDuon4thGen.h"
#include "device/models/VirtualVesk4thGen.h"
#include "device/testsupport/FirmwareBundles.h"
#include "device/testsupport/MediationKit.h"

#include "model/DeviceState.h"
#include "model/FlattenedGroups.h"
#include "model/actions/AutoGainActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/FirmwareUpdateActions.h"
#include "model/actions/InputActions.h"
#include "model/actions/MixerActions.h"
#include "model/actions/SimulatedDeviceActions.h"

#include "vov/RegistryTransport.h"

#include "utils/Bytes.h"
#include "utils/Digest.h"

#include "testsupport/JuceLogCapture.h"
#include "testsupport/MessageLoop.h"

#include <korvalund/platform/CommandLine.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace tamberly
{
namespace firmwareUpdateTests
{

namespace
{

using namespace std::chrono_literals;
using Handler = FirmwareUpdate::Handler;
using Reason = firmwareUpdate::Failed::Reason;
using scripteddevicefixture::ScriptedDeviceFixture;
namespace fw = vov::firmwareUpdate;

// The segment named in the reports that the tests inject; its name also appears in the logged
// progress lines.
const vov::FirmwareSegment upgradeSegment { "App_Upgrade" };

// Makes an image of five plain bytes, which is no ZIP archive and so cannot be read as a bundle.
// Without a product id the image names no product; the version is a label beside the data, not
// part of it.
Firmware rawImage(const char* version, std::optional<unsigned> productId = std::nullopt)
{
    Firmware firmware;
    // The length leaves out the literal's terminating zero; the logged size and digest are checked
    // against these five bytes.
    firmware.data.append("image", 5);
    firmware.version = version;
    firmware.productId = productId;
    return firmware;
}

// Also used with -1000 to give a missing level a number of its own in the settings map.
utils::Level decibels(double value)
{
    return utils::Level::fromDecibels(value, utils::minusInfinityDecibels);
}

// The settings that the restoring test changes on a Duon, read from the shown device as text, so
// that a failure names each one that did not come back.
std::map<std::string, std::string> duonSettingsOf(const Model& model)
{
    // Read from the model and not from the device, so the comparison covers what the user is
    // shown.
    const auto state = DeviceState::build(model.getDeviceSubtree());
    std::map<std::string, std::string> settings;
    // Everything becomes a double printed with six decimals: 32 gives "32.000000" and true gives
    // "1.000000". Differences too small for six decimals do not show.
    const auto number = [](auto value) { return std::to_string(static_cast<double>(value)); };
    for (const auto& input : flattenInputGroups(state.inputGroups))
    {
        // Ids are written in decimal, so source 0x80 gives keys such as "input 128 gain".
        const auto name = "input " + std::to_string(input.id.value()) + " ";
        const auto& controls = input.controls;
        // A missing value still gets an entry, so looking up the key later does not throw.
        settings[name + "gain"] = number(controls.preampGain.value_or(decibels(-1000)).toDecibels());
        settings[name + "phantom power"] = number(controls.phantomPower.value_or(false));
        settings[name + "mode"] = number(static_cast<int>(controls.mode.value_or(InputChannel::Mode {})));
    }
    for (const auto& mix : state.mixes)
        for (const auto& channel : mix.getMonoChannels())
            if (channel.id == vov::SourceId { 0x304 })
            {
                // One channel of each mix is followed, and the mix id keeps the keys apart: mix
                // 0x300 gives "mix 768 Analogue 1 level".
                const auto name = "mix " + std::to_string(mix.id.value()) + " Analogue 1 ";
                settings[name + "level"] = number(channel.controls.level.toDecibels());
                settings[name + "pan"] = number(channel.controls.pan.value_or(vov::PanPosition {}).value());
                settings[name + "mute"] = number(bool(channel.controls.mute));
            }
    settings["direct monitor"] = number(state.directMonitorEnabled.value_or(false));
    settings["direct monitor mode"]
        = number(static_cast<int>(state.directMonitorMode.value_or(vov::DirectMonitorMode {})));
    settings["LED brightness"] = number(static_cast<int>(state.ledBrightness.value_or(vov::LedBrightness {})));
    settings["auto gain target"] = number(state.autoGainTargetLevel.value_or(decibels(-1000)).toDecibels());
    return settings;
}

// The expected values fit a bar from 0.05 to 0.95 on which three components take 5, 90 and 5
// percent. The second component at 10 percent gives 0.05 + 0.9 x (0.05 + 0.9 x 0.1) = 0.176. A
// single component takes the whole stretch, so 50 percent gives 0.05 + 0.9 x 0.5 = 0.5.
TEST(FirmwareUpdateRules, BundleProgressAndTimeRemainingFollowTheComponents)
{
    struct Case
    {
        int index;
        float percent;
        int count;
        float progress;
        // Whole minutes: with three components, 2 at 10 percent of the second, 1 at its half and 0
        // during the third.
        double minutes;
    };
    const Case cases[] = {
        { 0, 50.0f, 1, 0.5f, 0.0 },
        { 0, 100.0f, 3, 0.095f, 2.0 },
        { 1, 50.0f, 3, 0.5f, 1.0 },
        { 1, 10.0f, 3, 0.176f, 2.0 },
        { 2, 100.0f, 3, 0.95f, 0.0 },
        // A report out of range stays on the bar; no components at all stays at its start.
        { 3, 100.0f, 3, 0.95f, 0.0 },
        { 0, 50.0f, 0, 0.05f, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.percent << " " << c.count);
        // The names are the same in every row, so index, percentage and count alone decide the
        // result.
        const fw::UpdatingSegmentProgress report { "ESP32", "ESP32", c.percent, c.index, c.count };
        EXPECT_NEAR(getFirmwareUpdateProgress(report), c.progress, 1e-5f);
        EXPECT_EQ(getFirmwareUpdateTimeRemaining(report).inMinutes(), c.minutes);
    }

    // Seconds since the start against estimated progress, for updates that report none themselves.
    // The estimate is still below 1 after 30 seconds, and the tolerance allows for the three
    // decimals given here.
    const std::pair<double, float> estimates[] = { { 0.0, 0.0f }, { 1.0, 0.035f }, { 9.0, 0.631f }, { 30.0, 0.946f } };
    for (const auto& [seconds, expected] : estimates)
        EXPECT_NEAR(getEstimatedFirmwareUpdateProgress(std::chrono::duration<double>(seconds)), expected, 5e-4f);
}

// Checks two readings of one option: which behaviour it names, and whether an update is forced at
// all.
TEST(FirmwareUpdateRules, TheForceOptionNamesTheFactoryDefaultBehaviour)
{
    using B = FactoryDefaultBehaviour;
    // A behaviour comes out just for the two defaults values after the right option. A bare
    // option, noFactoryDefault, or the same value after another option gives none.
    const std::pair<juce::StringArray, std::optional<B>> cases[] = {
        { { "--force-firmware-update=defaultsDestructive" }, B::defaultsDestructive },
        { { "--language=de", "--force-firmware-update=defaultsNonDestructive" }, B::defaultsNonDestructive },
        { { "--force-firmware-update=noFactoryDefault" }, std::nullopt },
        { { "--force-firmware-update" }, std::nullopt },
        { { "--custom-firmware=defaultsDestructive" }, std::nullopt },
    };
    for (const auto& [commandLine, expected] : cases)
    {
        SCOPED_TRACE(commandLine.joinIntoString(" "));
        EXPECT_EQ(getFactoryDefaultBehaviour(commandLine), expected);
        // The function checked below takes no arguments, so the command line has to be put in
        // place for the process during this round.
        const korvalund::ScopedCommandLine scoped(commandLine);
        // Forcing does not depend on the value: the bare option and noFactoryDefault force an
        // update too, although neither names a behaviour.
        EXPECT_EQ(forceFirmwareUpdateRequestedOnCommandLine(), commandLine.joinIntoString(" ").contains("--force"));
    }
}

using SettingsSurvival = ScriptedDeviceFixture;

// Decides whether a device's settings are to be written back after the factory defaults of an
// update.
TEST_F(SettingsSurvival, DependsOnTheOptionMassStorageAndTheFactoryFirmware)
{
    struct Case
    {
        const char* name;
        std::uint32_t productId;
        // The third number of the version, so 2108 makes 3.0.2108.
        int patch;
        bool msdMode;
        juce::StringArray commandLine;
        bool expected;
    };
    // For 0x4E19 the line runs between patches 2108 and 2109: factory firmware keeps nothing,
    // anything later does. Mass storage mode loses the settings even at 2452. The option outranks
    // both: it keeps them in the fifth row, where firmware and mass storage speak against it, and
    // drops them in the last.
    const Case cases[] = {
        { "factory firmware", 0x4E19, 2108, false, {}, false },
        { "later firmware", 0x4E19, 2109, false, {}, true },
        { "mass storage", 0x4E19, 2452, true, {}, false },
        { "no factory firmware listed", 0x4E1D, 100, false, {}, true },
        { "kept by the option", 0x4E19, 2108, true, { "--force-firmware-update=defaultsNonDestructive" }, true },
        { "wiped by the option", 0x4E1D, 2452, false, { "--force-firmware-update=defaultsDestructive" }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        scripted->answer("getProductId", c.productId);
        scripted->answer("getMsdMode", c.msdMode);
        scripted->answer(
            "getFirmwareVersion", vov::FirmwareVersion { vov::FirmwareAppType::unspecified, { 3, 0, c.patch, 0 } });
        EXPECT_EQ(shouldPersistStateAfterFactoryDefault(*handle, c.commandLine), c.expected);
    }
    // The last row left product 0x4E1D, which has no factory firmware listed and keeps its
    // settings at any version in the table. Going back to 0x4E19 without mass storage leaves the
    // failed version read as the deciding input.
    scripted->answer("getProductId", std::uint32_t { 0x4E19 });
    scripted->answer("getMsdMode", false);
    scripted->failDisconnected("getFirmwareVersion");
    EXPECT_FALSE(shouldPersistStateAfterFactoryDefault(*handle, {})) << "an unread version keeps nothing";
}

// Builds a mediator around a fresh model for each test and offers ways to connect devices, finish
// updates and look at delays.
class FirmwareUpdateFlow : public ::testing::Test
{
protected:
    FirmwareUpdateFlow()
    {
        // The clock is read through `this` on each call, so assigning to the member moves the
        // mediator's time at once. The delays object is shared, which lets a test see and fire
        // what the mediator has scheduled.
        VovMediator::Seams seams { mediationkit::makeRegistryWithoutTransport, delays, [this] { return clock; }, {} };
        mediator = VovMediator::create(model, dispatcher, std::move(seams));
        // Lets messages queued during creation run before a test begins.
        testsupport::drainMessageLoop();
    }

    ~FirmwareUpdateFlow() override
    {
        // The mediator goes first, while the model and dispatcher it was given still exist;
        // draining then runs whatever it left in the queue.
        mediator.reset();
        testsupport::drainMessageLoop();
    }

    // Returns once the model shows a device with this serial number. A device with the same number
    // still on show would end the wait at once, so tests disconnect the old one first.
    juce::String connectSimulated(VirtualDevice::Options options)
    {
        // Copied before the options are moved into the action.
        const juce::String serial(options.serialNumber);
        dispatcher.dispatch<actions::ConnectVirtualDevice>(std::move(options));
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getDeviceSerialNumber() == serial; }));
        return serial;
    }

    bool waitForStatus(const firmwareUpdate::Status& status)
    {
        // The whole status is compared, so a failure with a different reason does not count as a
        // match.
        return testsupport::runMessageLoopUntil([&] { return model.getFirmwareUpdateStatus() == status; });
    }

    // Runs the shown simulated device's completion now, instead of three seconds after its reset.
    void completeSimulatedUpdate()
    {
        // Runs work on the device's sequencer and waits for its answer, which is why capturing by
        // reference is enough. With no simulated device connected the answer is false.
        const auto onDevice = [this](auto work)
        {
            const auto device = mediator->getConnectedVirtualDevice().lock();
            return device != nullptr && device->getTaskSequencer().push([&] { return work(*device); }).get();
        };
        // The model shows the update in progress before the device has been reset, so the
        // completion may not be scheduled yet. Resolving waits until it is.
        ASSERT_TRUE(testsupport::runMessageLoopUntil(
            [&] { return onDevice([](VirtualDevice& d) { return d.isFirmwareUpdateCompletionScheduled(); }); }));
        // The value returned has no meaning here; onDevice needs a bool from its work.
        onDevice(
            [](VirtualDevice& d)
            {
                d.resolveVirtualFirmwareUpdate();
                return true;
            });
    }

    // A Hexor 4th Gen played by a script, added to the registry; it takes every firmware write.
    mediationkit::ScriptedDevice* connectScriptedHexor(const char* version)
    {
        // The registry takes ownership, while the caller gets a plain pointer for injecting
        // reports and reading the call log. That pointer must not be used once the device has been
        // removed.
        auto device = std::make_unique<mediationkit::ScriptedDevice>();
        auto& scripted = *device;
        scripted.answer("getProductId", std::uint32_t { 0x4E1B });
        scripted.answer("getSerialNumber", std::string("HHHH0000000001"));
        scripted.answer("getProductName", std::string("Tamberly Hexor 4th Gen"));
        scripted.answer("needsFactoryRestore", false);
        scripted.answer("getMsdMode", false);
        scripted.answer("getDeviceState", vov::DeviceState::operational);
        scripted.answer("getFirmwareVersion",
            vov::FirmwareVersion { vov::FirmwareAppType::unspecified, *utils::Version::fromString(version) });
        // Accepted writes end up in the call log, where the tests look for the segment upload, the
        // reset and the factory restore.
        for (const auto* write : { "updateFirmwareSegment", "reset", "restoreFactoryDefaults" })
            scripted.accept(write);
        mediator->getRegistry()->addVirtualDevice(std::move(device));
        return &scripted;
    }

    void removeTheConnectedDevice()
    {
        // Needs a connected device, since front() on an empty list is undefined. With one device
        // in the registry, the front is that device.
        mediator->getRegistry()->removeVirtualDevice(mediator->getRegistry()->getConnectedDevices().front());
    }

    // Delays are recognised by their exact length: 4000 ms is the watchdog of a raw image, 360000
    // ms that of a bundle.
    bool hasPending(std::chrono::milliseconds delay) const
    {
        const auto pending = delays->getPending();
        return std::find(pending.begin(), pending.end(), delay) != pending.end();
    }

    Model model;
    korvalund::ActionDispatcher dispatcher;
    std::shared_ptr<mediationkit::ManualDelays> delays = std::make_shared<mediationkit::ManualDelays>();
    // Starts at zero and stands still, so an update begun before the first assignment starts at
    // zero as well.
    std::chrono::steady_clock::time_point clock {};
    std::shared_ptr<VovMediator> mediator;
};

// Follows a successful raw-image update from the offer to the end. Such an image brings no
// progress reports, so the bar is estimated from the clock.
TEST_F(FirmwareUpdateFlow, ARawImageOnASimulatedDuonEstimatesItsProgressAndUsesTheCacheOnce)
{
    const bundledFirmware::ScopedFirmware carried(0x4E19, rawImage("3.0.9999.0"));
    testsupport::JuceLogCapture log;
    auto options = getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::allControlsEnabled);
    const auto serial = connectSimulated(options);
    ASSERT_EQ(model.getFirmwareUpdateStatus(), firmwareUpdate::Status { firmwareUpdate::Available {} });

    // A trigger whose serial number is not that of the shown device does nothing.
    dispatcher.dispatch<actions::TriggerFirmwareUpdate>("another serial");
    testsupport::drainMessageLoop();
    EXPECT_FALSE(model.isFirmwareUpdateInProgress());

    dispatcher.dispatch<actions::TriggerFirmwareUpdate>(serial);
    ASSERT_TRUE(waitForStatus(firmwareUpdate::InProgress {}));
    EXPECT_TRUE(hasPending(4000ms));
    EXPECT_TRUE(model.hasFirmwareUpdateDeviceCache(serial)) << "firmware after the factory one keeps its settings";
    struct Point
    {
        double seconds;
        float progress;
    };
    // The same points as in the rules test, now seen through the model.
    for (const auto point : { Point { 1.0, 0.035f }, Point { 9.0, 0.631f }, Point { 30.0, 0.946f } })
    {
        SCOPED_TRACE(point.seconds);
        // Set as a time since zero and not added to the previous one: the points are 1, 9 and 30
        // seconds after the start, not steps of those lengths.
        clock = std::chrono::steady_clock::time_point {}
            + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(point.seconds));
        EXPECT_TRUE(testsupport::runMessageLoopUntil(
            [&] { return std::abs(model.getFirmwareUpdateProgress().value_or(0.0f) - point.progress) < 5e-4f; }));
    }

    completeSimulatedUpdate();
    ASSERT_TRUE(waitForStatus(firmwareUpdate::Succeeded {}));
    // The estimate had reached 0.946 at most, so the full bar comes from success and not from
    // elapsed time.
    EXPECT_EQ(model.getFirmwareUpdateProgress(), 1.0f);
    EXPECT_EQ(model.getFirmwareUpdateTimeRemaining(), juce::RelativeTime());
    // The image is 3.0.9999.0; the model shows its first three numbers.
    EXPECT_EQ(model.getDeviceFirmwareVersion(), "3.0.9999");
    EXPECT_FALSE(model.getDeviceNeedsFirmwareUpdate());
    EXPECT_FALSE(hasPending(4000ms)) << "the watchdog is discarded";
    EXPECT_FALSE(model.hasFirmwareUpdateDeviceCache(serial)) << "the cache is used once";

    // Checks that each step was logged, not the order of the lines.
    const auto lines = log.lines();
    for (const auto* line : { "Firmware update: Built device state cache", "Firmware update: Factory default triggered",
             "Firmware update: Uploading firmware", "Firmware update: Applying device state cache",
             "Firmware update: Device connected", "Firmware update: Succeeded" })
        EXPECT_TRUE(lines.contains(line)) << line;
    // The digest is worked out from rawImage's own data, so it follows a change to the test bytes,
    // while the size of 5 is written out and has to be changed by hand.
    EXPECT_TRUE(lines.contains("Firmware update: Image of 5 bytes, SHA-256 "
        + juce::String(utils::toHexString(utils::sha256(rawImage("").getDataAsByteVector())))));
}

// The factory defaults of a raw-image update wipe the device; what the user had set is written
// back before the model is rebuilt, unless the settings were asked to go.
TEST_F(FirmwareUpdateFlow, ARawImageUpdateGivesBackEverySettingOfASimulatedDuonUnlessTheyAreWiped)
{
    // The settings keys write ids in decimal: inputs 0x80 and 0x81 are 128 and 129, mixes 0x300
    // and 0x302 are 768 and 770.
    const bundledFirmware::ScopedFirmware carried(0x4E19, rawImage("3.0.9999.0"));
    const vov::SourceId first { 0x80 };
    const vov::SourceId second { 0x81 };
    const vov::SourceId analogueOneInMixer { 0x304 };
    const vov::MixId direct { 0x300 };
    const vov::MixId loopback { 0x302 };
    for (const bool kept : { true, false })
    {
        SCOPED_TRACE(kept ? "kept" : "wiped");
        // In force for the whole round, since the choice between keeping and wiping is made after
        // the trigger.
        const korvalund::ScopedCommandLine commandLine(
            kept ? juce::StringArray {} : juce::StringArray { "--force-firmware-update=defaultsDestructive" });
        const auto serial = connectSimulated(getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults));
        // Taken before anything is changed; it is both the baseline for the wait below and the
        // result expected when the settings are wiped.
        const auto factory = duonSettingsOf(model);

        // Each value has to differ from the factory one, or the wait for all ten changes below
        // would fail.
        dispatcher.dispatch<actions::SetPreampGain>(first, decibels(32));
        dispatcher.dispatch<actions::SetPhantomPower>(first, true);
        dispatcher.dispatch<actions::SetInputMode>(second, InputChannel::Mode::inst);
        dispatcher.dispatch<actions::SetMixerLevel>(direct, analogueOneInMixer, decibels(-9));
        dispatcher.dispatch<actions::SetMixerPan>(loopback, analogueOneInMixer, *vov::PanPosition::construct(0.5f));
        dispatcher.dispatch<actions::SetMixerMute>(direct, analogueOneInMixer, Mute(true));
        dispatcher.dispatch<actions::SetDirectMonitorEnabled>(true);
        dispatcher.dispatch<actions::SetDirectMonitorMode>(vov::DirectMonitorMode::stereo);
        dispatcher.dispatch<actions::SetLedBrightness>(vov::LedBrightness::low);
        dispatcher.dispatch<actions::SetAutoGainTargetLevel>(decibels(-10));
        // Must match the keys that duonSettingsOf builds, because at() throws on an unknown name.
        const std::vector<std::string> changed { "input 128 gain", "input 128 phantom power", "input 129 mode",
            "mix 768 Analogue 1 level", "mix 770 Analogue 1 pan", "mix 768 Analogue 1 mute", "direct monitor",
            "direct monitor mode", "LED brightness", "auto gain target" };
        // The changes reach the model one after another. Reading the settings before all ten are
        // there would record a half-changed device as the one to restore.
        ASSERT_TRUE(testsupport::runMessageLoopUntil(
            [&]
            {
                const auto now = duonSettingsOf(model);
                return std::all_of(changed.begin(), changed.end(),
                    [&](const std::string& name) { return now.at(name) != factory.at(name); });
            }))
            << testing::PrintToString(duonSettingsOf(model));
        const auto set = duonSettingsOf(model);

        dispatcher.dispatch<actions::TriggerFirmwareUpdate>(serial);
        ASSERT_TRUE(waitForStatus(firmwareUpdate::InProgress {}));
        // The cache is what the settings are restored from, so in the wiped round there must be
        // none.
        EXPECT_EQ(model.hasFirmwareUpdateDeviceCache(serial), kept);
        completeSimulatedUpdate();
        ASSERT_TRUE(waitForStatus(firmwareUpdate::Succeeded {}));
        EXPECT_EQ(model.getDeviceFirmwareVersion(), "3.0.9999");
        // Whole maps are compared, so a setting that nobody touched must not have changed either.
        EXPECT_EQ(duonSettingsOf(model), kept ? set : factory);

        // Clears the page and the device, so that the next round starts with nothing connected.
        dispatcher.dispatch<actions::DismissDeviceFirmwareUpdatePage>();
        dispatcher.dispatch<actions::DisconnectVirtualDevice>();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getAvailableDevices().empty(); }));
    }
}

// Covers two failures: a device that comes back without the new firmware, and one that does not
// come back at all.
TEST_F(FirmwareUpdateFlow, ASabotagedSimulatedUpdateFailsAsItsMethodSays)
{
    const bundledFirmware::ScopedFirmware carried(0x4E19, rawImage("3.0.9999.0"));
    auto options = getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults);
    options.firmwareUpdateSabotageMethod = FirmwareUpdateSabotageMethod::failToUpdateDevice;
    auto serial = connectSimulated(options);
    dispatcher.dispatch<actions::TriggerFirmwareUpdate>(serial);
    ASSERT_TRUE(waitForStatus(firmwareUpdate::InProgress {}));
    completeSimulatedUpdate();
    ASSERT_TRUE(waitForStatus(firmwareUpdate::Failed { Reason::DidNotUpdate }));
    // The device did return, but with version "0" instead of 3.0.9999, and that makes the reason
    // DidNotUpdate.
    EXPECT_EQ(model.getDeviceFirmwareVersion(), "0");

    dispatcher.dispatch<actions::DismissDeviceFirmwareUpdatePage>();
    dispatcher.dispatch<actions::DisconnectVirtualDevice>();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getAvailableDevices().empty(); }));

    options = getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults);
    options.firmwareUpdateSabotageMethod = FirmwareUpdateSabotageMethod::timeout;
    serial = connectSimulated(options);
    dispatcher.dispatch<actions::TriggerFirmwareUpdate>(serial);
    ASSERT_TRUE(waitForStatus(firmwareUpdate::InProgress {}));
    // With the timeout method, completing the update makes the device disappear instead of
    // returning.
    completeSimulatedUpdate();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getAvailableDevices().empty(); }));
    EXPECT_TRUE(model.isFirmwareUpdateInProgress()) << "nothing ends the update but the watchdog";
    // Exactly one delay of this length may be waiting. Firing it settles the status during the
    // call, so no message loop runs before the next check.
    EXPECT_EQ(delays->fire(4000ms), 1);
    EXPECT_EQ(
        model.getFirmwareUpdateStatus(), firmwareUpdate::Status { firmwareUpdate::Failed { Reason::DidNotReconnect } });
}

// A simulated device reports the steps of a bundle itself, so no estimate is involved and the
// exact progress can be awaited.
TEST_F(FirmwareUpdateFlow, ASimulatedBundleUpdateReportsItsStepsAndADisconnectionOffersItAgain)
{
    const bundledFirmware::ScopedFirmware carried(0x4E1D, mediationkit::makeFirmwareBundle("0x4E1D", "5.0.0.0"));
    const auto options = getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults);
    const auto serial = connectSimulated(options);
    ASSERT_EQ(model.getFirmwareUpdateHandler(), Handler::vov);

    dispatcher.dispatch<actions::TriggerFirmwareUpdate>(serial);
    ASSERT_TRUE(waitForStatus(firmwareUpdate::InProgress {}));
    // Three components with the long second one still ahead: two minutes, as in the rules table.
    EXPECT_EQ(model.getFirmwareUpdateTimeRemaining(), juce::RelativeTime::minutes(2));
    // The last of the device's own reports: "App" at 95 % of the third component.
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return std::abs(model.getFirmwareUpdateProgress().value_or(0.0f) - 0.94775f) < 1e-4f; }));
    // The third component is on its last stretch, so no time is left. The progress awaited above
    // follows the same weights: 0.05 + 0.9 x (0.95 + 0.05 x 0.95) = 0.94775.
    EXPECT_EQ(model.getFirmwareUpdateTimeRemaining(), juce::RelativeTime::minutes(0));

    // The failure is sent in as an action, so the reason can be checked without the device really
    // going away.
    dispatcher.dispatch<actions::ReportVovFirmwareUpdateStatus>(
        fw::Fail { utils::error(fw::error::DisconnectDuringUpdate()) });
    ASSERT_TRUE(waitForStatus(firmwareUpdate::Failed { Reason::DisconnectedDuringUpdate }));
    // The device goes and comes back with the firmware it had: the update was never installed.
    dispatcher.dispatch<actions::DisconnectVirtualDevice>();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getAvailableDevices().empty(); }));
    // The same options mean the same serial number and the old firmware version, which together
    // bring the offer back.
    connectSimulated(options);
    EXPECT_TRUE(waitForStatus(firmwareUpdate::Available {})) << "the same device back is offered the update again";
}

// Tries an image of another product through both entry points of the device mediator, with the
// force option set.
TEST_F(FirmwareUpdateFlow, AnImageForAnotherProductIsNeverWrittenEvenWhenForced)
{
    const korvalund::ScopedCommandLine forced({ "--force-firmware-update" });
    const bundledFirmware::ScopedFirmware carried(0x4E19, rawImage("3.0.9999.0"));
    connectSimulated(getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults));
    ASSERT_TRUE(model.isFirmwareUpdateAvailable());
    auto& deviceMediator = mediator->getDeviceMediator();
    // The question is queued on the device's sequencer behind any write asked for earlier, so a
    // false answer means that none of them scheduled a completion or restart.
    const auto scheduled = [this]
    {
        const auto device = mediator->getConnectedVirtualDevice().lock();
        return device->getTaskSequencer()
            .push([&] { return device->isFirmwareUpdateCompletionScheduled() || device->isRestartScheduled(); })
            .get();
    };

    // Names 0x4E1A while the connected device is 0x4E19; the version is that of the carried image,
    // so the product alone sets them apart.
    const auto foreign = rawImage("3.0.9999.0", 0x4E1A);
    // Called directly, the write reports its refusal by returning false; the full path below
    // leaves it in the model's status instead.
    EXPECT_FALSE(deviceMediator.performFirmwareUpdate(foreign));
    deviceMediator.updateAndResetDevice(foreign);
    EXPECT_FALSE(scheduled()) << "neither written nor reset";
    EXPECT_EQ(
        model.getFirmwareUpdateStatus(), firmwareUpdate::Status { firmwareUpdate::Failed { Reason::DidNotUpdate } });

    // The counterpart: the carried image, which names no product, does schedule something. Without
    // this, a check that could not return true would go unnoticed.
    deviceMediator.updateAndResetDevice(*findFirmware(0x4E19));
    EXPECT_TRUE(scheduled());
}

// Gives the bundle path an image that is no bundle and expects failure before any waiting begins.
TEST_F(FirmwareUpdateFlow, AnUnreadableBundleFailsAtOnceAndKeepsListening)
{
    testsupport::JuceLogCapture log;
    // Five raw bytes stand where the bundle handler expects a ZIP archive.
    const bundledFirmware::ScopedFirmware carried(0x4E1B, rawImage("5.0.0.0"));
    auto device = std::make_unique<mediationkit::ScriptedDevice>();
    device->answer("getProductId", std::uint32_t { 0x4E1B });
    device->answer("getSerialNumber", std::string("HHHH0000000001"));
    device->answer("getProductName", std::string("Tamberly Hexor 4th Gen"));
    device->answer("needsFactoryRestore", false);
    mediator->getRegistry()->addVirtualDevice(std::move(device));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.hasDevice(); }));
    // The record is written into the model by hand, with the handler that sends the trigger down
    // the bundle path.
    FirmwareUpdate record;
    record.serialNumber = "HHHH0000000001";
    record.targetFirmwareVersion = "5.0.0.0";
    record.handler = Handler::vov;
    model.setFirmwareUpdate(record);
    model.setFirmwareUpdateStatus(firmwareUpdate::Available {});

    dispatcher.dispatch<actions::TriggerFirmwareUpdate>("HHHH0000000001");
    ASSERT_TRUE(waitForStatus(firmwareUpdate::Failed { Reason::DidNotUpdate }));
    // No watchdog may stay behind, or it could end a later update.
    EXPECT_FALSE(hasPending(360000ms));
    // The device is still shown, unlike during a bundle update that gets going, where the model
    // has none.
    EXPECT_TRUE(model.hasDevice());
    EXPECT_TRUE(log.lines().contains("Firmware update: Failed: Invalid firmware bundle: not a ZIP archive"));

    // A second device that turns up in the model shows that the mediator still hears the registry
    // after the failure.
    auto another = std::make_unique<mediationkit::ScriptedDevice>();
    another->answer("getProductId", std::uint32_t { 0x4E1B });
    another->answer("getSerialNumber", std::string("HHHH0000000002"));
    another->answer("getProductName", std::string("Tamberly Hexor 4th Gen"));
    mediator->getRegistry()->addVirtualDevice(std::move(another));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getAvailableDevices().size() == 2; }));
}

// While a bundle is installed the updater follows the device and the mediator does not react to it
// coming and going. The test plays the device's part: it reports progress, disappears after the
// reset and returns with new firmware.
TEST_F(FirmwareUpdateFlow, ABundleOnARealDeviceRunsThroughTheUpdaterWhileTheRegistryIsNotHeard)
{
    testsupport::JuceLogCapture log;
    const bundledFirmware::ScopedFirmware carried(0x4E1B, mediationkit::makeFirmwareBundle("0x4E1B", "5.0.0.0"));
    auto* device = connectScriptedHexor("4.0.2827.0");
    ASSERT_TRUE(waitForStatus(firmwareUpdate::Available {}));

    dispatcher.dispatch<actions::TriggerFirmwareUpdate>("HHHH0000000001");
    ASSERT_TRUE(waitForStatus(firmwareUpdate::InProgress {}));
    EXPECT_TRUE(hasPending(360000ms));
    // The model lets go of the device for the length of the update.
    EXPECT_FALSE(model.hasDevice());
    // The reports below answer this write, so they wait until the updater has made it.
    ASSERT_TRUE(
        testsupport::runMessageLoopUntil([&] { return ! device->getCallsOf("updateFirmwareSegment").empty(); }));
    device->inject(&vov::DeviceListener::onFirmwareUpdateProgressChanged, upgradeSegment,
        *vov::FirmwareUpdateProgress::construct(50.0f));
    device->inject(&vov::DeviceListener::onFirmwareUpdateSucceeded, upgradeSegment);
    // One component at 50 percent lands on 0.05 + 0.9 x 0.5 = 0.5.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getFirmwareUpdateProgress() == 0.5f; }));

    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! device->getCallsOf("reset").empty(); }));
    // One factory restore has been logged by the time the reset is seen.
    EXPECT_EQ(device->getCallsOf("restoreFactoryDefaults").size(), 1u);
    // From here on `device` must not be used, since the registry has let go of the double.
    removeTheConnectedDevice();
    EXPECT_EQ(model.getAvailableDevices().size(), 1u) << "the mediator does not hear the device go";
    // A new double with the same serial number and the bundle's version plays the restarted
    // device.
    connectScriptedHexor("5.0.0.0");

    ASSERT_TRUE(waitForStatus(firmwareUpdate::Succeeded {}));
    EXPECT_EQ(model.getFirmwareUpdateProgress(), 1.0f);
    EXPECT_EQ(model.getDeviceSerialNumber(), "HHHH0000000001");
    // Success has to discard the watchdog as well.
    EXPECT_FALSE(hasPending(360000ms));
    const auto lines = log.lines();
    // The condition and percentage in these lines come from the bundle and from the injected
    // report.
    for (const auto* line : { "Firmware update: Updating App component (matched conditions: productId == 0x4E1B)",
             "Firmware update: App_Upgrade progress: 50%", "Firmware update: Factory default triggered",
             "Firmware update: Resetting device", "Firmware update: Waiting for device to finish initialising",
             "Firmware update: Succeeded" })
        EXPECT_TRUE(lines.contains(line)) << line;
}

// Takes the device away in the middle of a write and brings it back with its old firmware.
TEST_F(FirmwareUpdateFlow, ADeviceLostDuringABundleUpdateIsOfferedItAgainWhenItComesBack)
{
    const bundledFirmware::ScopedFirmware carried(0x4E1B, mediationkit::makeFirmwareBundle("0x4E1B", "5.0.0.0"));
    auto* device = connectScriptedHexor("4.0.2827.0");
    ASSERT_TRUE(waitForStatus(firmwareUpdate::Available {}));
    dispatcher.dispatch<actions::TriggerFirmwareUpdate>("HHHH0000000001");
    ASSERT_TRUE(waitForStatus(firmwareUpdate::InProgress {}));
    // The write must have begun, so that the loss falls inside a component and not before the
    // upload.
    ASSERT_TRUE(
        testsupport::runMessageLoopUntil([&] { return ! device->getCallsOf("updateFirmwareSegment").empty(); }));

    // Unplugged while its component is written: the updater sees it go, the mediator does not.
    removeTheConnectedDevice();
    ASSERT_TRUE(waitForStatus(firmwareUpdate::Failed { Reason::DisconnectedDuringUpdate }));
    // The failure ends the update by itself, so the long watchdog is withdrawn.
    EXPECT_FALSE(hasPending(360000ms));
    EXPECT_FALSE(model.hasDevice());

    connectScriptedHexor("4.0.2827.0");
    ASSERT_TRUE(waitForStatus(firmwareUpdate::Available {})) << "the same device back is offered the update again";
    EXPECT_EQ(model.getDeviceSerialNumber(), "HHHH0000000001");
    // The renewed offer names the same target as the one that failed.
    EXPECT_EQ(model.getFirmwareUpdateTargetVersion(), "5.0.0.0");
}

} // namespace

} // namespace firmwareUpdateTests
} // namespace tamberly
