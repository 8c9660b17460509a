#include "PellmuthDeviceFixture.h"

#include "vov/families/pellmuth/InputSettings.h"
#include "vov/families/pellmuth/PowerCycleCounter.h"
#include "vov/requests/Commands.h"

#include "kdp/AppEnvironment.h"
#include "pal/DcpProtocol.h"

#include "deviceemulator/Fault.h"
#include "deviceemulator/VendorAppSpace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pellmuthStrategyTests
{

namespace
{

using pellmuthtest::outcome;
using pellmuthtest::PellmuthDevice;
using Strings = std::vector<std::string>;

utils::Level decibels(double dB)
{
    return utils::Decibels(dB).toLevel();
}

std::string decibelsOf(const vov::Result<utils::Level>& level)
{
    return level ? fmt::format("{:.1f} dB", level->toDecibels()) : level.error().what();
}

class PellmuthStrategy : public PellmuthDevice
{
};

TEST_F(PellmuthStrategy, TheProductIdTellsTheTwoModelsApart)
{
    struct Case
    {
        std::uint32_t productId;
        const char* name;
    };
    // A product ID that cannot be read is 0: the smaller model.
    const Case cases[] = { { 0x4E17, "Pellmuth Two" }, { 0x4E16, "Pellmuth One" }, { 0, "Pellmuth One" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        state([&](auto& s) { s.system.productId = c.productId; });
        EXPECT_EQ(startDevice().getProductName().get(), std::string(c.name));
    }
}

TEST_F(PellmuthStrategy, IdentityInputsAndDescriptionComeFromTheDevice)
{
    store("versionStageRelease", { 3, 0 });
    store("versionBuildNr", { 0xD2, 0x04 });
    auto& device = startDevice();

    EXPECT_EQ(device.getFirmwareVersion().get(),
        (vov::FirmwareVersion { vov::FirmwareAppType::unspecified, utils::Version { 3, 1234, 0, 0 } }));
    const auto inputs = device.getInputs().get().value();
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0].getId(), vov::SourceId(0));
    EXPECT_EQ(inputs[0].getName(), "Host Microphone");
    EXPECT_EQ(inputs[0].getShortName(), "Host");
    EXPECT_EQ(inputs[1].getId(), vov::SourceId(1));
    EXPECT_EQ(inputs[1].getName(), "Guest Microphone");
    EXPECT_EQ(inputs[1].getShortName(), "Guest");
    // Generic requests are answered from the description the strategy read.
    EXPECT_EQ(outcome(device.request(std::any(vov::kdp::commands::GetMetadata {})).get()), "succeeded");
}

// Controls the device applies itself are requested through its parameter buffer and reported
// back when the device has taken them; settings the host owns are written directly.
TEST_F(PellmuthStrategy, RequestsGoThroughTheParameterBufferAndWritesGoDirect)
{
    auto& device = startDevice();
    struct Case
    {
        const char* name;
        std::function<vov::AsyncResult<void>()> call;
        Strings sent;
        const char* report;
    };
    const vov::SourceId guest(1);
    const Case cases[] = {
        { "mute", [&] { return device.setPreampMuteForChannel(guest, true); },
            { "parameterIndex: 1 0 0 0", "parameterValue: 1 0 0 0", "notify 11" }, "mute 1 true" },
        { "gain", [&] { return device.setPreampGainForChannel(guest, decibels(12.6)); },
            { "parameterIndex: 1 0 0 0", "parameterValue: 13 0 0 0", "notify 12" }, "gain 1 13.0 dB" },
        { "dsp", [&] { return device.setDspForChannel(guest, true); },
            { "parameterIndex: 1 0 0 0", "parameterValue: 1 0 0 0", "notify 13" }, "dsp 1 true" },
        { "auto gain", [&] { return device.startAutoGainForChannel(guest); },
            { "parameterIndex: 1 0 0 0", "parameterValue: 1 0 0 0", "notify 16" }, "auto gain 1 true" },
        { "phantom", [&] { return device.setPhantomPowerForChannel(guest, true); },
            { "parameterIndex: 1 0 0 0", "parameterValue: 1 0 0 0", "notify 10" }, nullptr },
        { "velvane", [&] { return device.setVelvaneForChannel(guest, true); },
            { "enableInputVelvane+1: 1", "notify 15" }, nullptr },
        { "preset", [&] { return device.setDspPresetIndexForChannel(guest, 7); },
            { "DSPPreset+1: 7", "notify 14", "notify 31" }, nullptr },
        { "mass storage", [&] { return device.setMsdMode(true); }, { "enableMSD: 1", "notify 19", "notify 30" },
            nullptr },
        { "target", [&] { return device.setAutoGainTargetLevel(decibels(-12)); },
            { "hotTargetNegDBFS: 12 0", "notify 17" }, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        forget();
        ASSERT_EQ(outcome(c.call().get()), "succeeded");
        EXPECT_EQ(sent(), c.sent);
        if (c.report != nullptr)
        {
            EXPECT_TRUE(waitFor(c.report));
        }
    }
    EXPECT_EQ(device.getPreampMuteForChannel(guest).get(), true);
    EXPECT_EQ(decibelsOf(device.getPreampGainForChannel(guest).get()), "13.0 dB");
    EXPECT_EQ(device.getDspForChannel(guest).get(), true);
    EXPECT_EQ(device.isAutoGainInProgressForChannel(guest).get(), true);
    EXPECT_EQ(device.getVelvaneForChannel(guest).get(), true);
    EXPECT_EQ(device.getDspPresetIndexForChannel(guest).get(), 7);
    EXPECT_EQ(device.getMsdMode().get(), true);
    EXPECT_EQ(decibelsOf(device.getAutoGainTargetLevel().get()), "-12.0 dB");
}

// The inputs' members lie side by side in the device's memory: an input number beyond a
// member's shape would write over its neighbour.
TEST_F(PellmuthStrategy, AnInputOutsideAMembersShapeIsRefusedBeforeAnythingIsSent)
{
    auto& device = startDevice();
    const vov::SourceId third(2), unset;
    struct Case
    {
        const char* name;
        std::function<vov::Result<void>()> call;
    };
    const Case cases[] = {
        { "mute", [&] { return device.setPreampMuteForChannel(third, true).get(); } },
        { "gain", [&] { return device.setPreampGainForChannel(third, decibels(10)).get(); } },
        { "velvane", [&] { return device.setVelvaneForChannel(third, true).get(); } },
        { "preset", [&] { return device.setDspPresetIndexForChannel(vov::SourceId(-1), 1).get(); } },
        { "phantom", [&] { return device.setPhantomPowerForChannel(vov::SourceId(8), true).get(); } },
        { "auto gain", [&] { return device.cancelAutoGainForChannel(third).get(); } },
        { "unset", [&] { return device.setDspForChannel(unset, true).get(); } },
        { "mixer level", [&] { return device.setMixerLevel(vov::MixId(0), vov::SourceId(6), decibels(-3)).get(); } },
        { "mixer mute", [&] { return device.setMixerMute(vov::MixId(0), vov::SourceId(6), true).get(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        forget();
        EXPECT_NE(outcome(c.call()), "succeeded");
        EXPECT_EQ(sent(), Strings {});
    }
    EXPECT_FALSE(device.getPhantomPowerForChannel(vov::SourceId(8)).get());
    EXPECT_FALSE(device.getPreampMuteForChannel(third).get());
    EXPECT_EQ(bytesOf("inputDSP"), (std::vector<std::uint8_t> { 0, 0 }));
    EXPECT_EQ(bytesOf("DSPPreset"), (std::vector<std::uint8_t> { 0, 0 }));
}

// A setting the device did not take must not be reported as made, nor saved.
TEST_F(PellmuthStrategy, AWriteTheDeviceRefusesIsTheSettersErrorAndNothingIsSaved)
{
    auto& device = startDevice();
    emulator->injectFault(
        deviceemulator::Fault::status(7).on(Pal::dcp::category::vendor, deviceemulator::appSpaceWrite).always());
    const vov::SourceId host(0);
    struct Case
    {
        const char* name;
        std::function<vov::Result<void>()> call;
    };
    const Case cases[] = {
        { "velvane", [&] { return device.setVelvaneForChannel(host, true).get(); } },
        { "preset", [&] { return device.setDspPresetIndexForChannel(host, 3).get(); } },
        { "mass storage", [&] { return device.setMsdMode(true).get(); } },
        { "target", [&] { return device.setAutoGainTargetLevel(decibels(-10)).get(); } },
        { "main mute", [&] { return device.setMainOutputMute(true).get(); } },
        { "headphone mute", [&] { return device.setHeadphoneMute(vov::DestinationId(0), true).get(); } },
        { "compressor",
            [&]
            {
                return device
                    .setDynamicsParametersForChannel(host, 0,
                        vov::DynamicsParameters { 0, true, decibels(-20), 2.0f, decibels(0), 5, 50, decibels(0) })
                    .get();
            } },
        { "filter",
            [&] {
                return device.setFilterParametersForChannel(host, 2, vov::filters::HighPass { 80.0f, 0.7f }).get();
            } },
        { "mixer level", [&] { return device.setMixerLevel(vov::MixId(0), host, decibels(-3)).get(); } },
        { "mixer mute", [&] { return device.setMixerMute(vov::MixId(0), host, true).get(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        emulator->clearJournal();
        EXPECT_NE(outcome(c.call()), "succeeded");
        for (const auto& line : sent())
        {
            EXPECT_NE(line, fmt::format("notify {}", pellmuthtest::deferredSave));
            EXPECT_NE(line, fmt::format("notify {}", pellmuthtest::immediateSave));
        }
    }
}

TEST_F(PellmuthStrategy, PreampGainIsWholeDecibelsFromZeroToSeventy)
{
    struct Case
    {
        double decibels;
        int requested;
    };
    const Case cases[] = { { -3, 0 }, { 12.6, 13 }, { 12.4, 12 }, { 69.6, 70 }, { 75, 70 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.decibels);
        EXPECT_EQ(vov::toPreampGain(decibels(c.decibels)), c.requested);
    }
    EXPECT_EQ(vov::toPreampLevel(75), vov::toPreampLevel(70));
    EXPECT_EQ(vov::toPreampLevel(-4), utils::Level(1.0f));

    store("preampGainStage", { 75, 30 });
    auto& device = startDevice();
    EXPECT_EQ(decibelsOf(device.getPreampGainForChannel(vov::SourceId(0)).get()), "70.0 dB");
    EXPECT_EQ(decibelsOf(device.getPreampGainForChannel(vov::SourceId(1)).get()), "30.0 dB");
}

TEST_F(PellmuthStrategy, AutoGainTargetAndResultFollowTheDevicesNumbers)
{
    auto& device = startDevice();
    forget();
    ASSERT_TRUE(device.setAutoGainTargetLevel(decibels(3)).get());
    EXPECT_EQ(sent(), (Strings { "hotTargetNegDBFS: 253 255", "notify 17" }));

    struct Case
    {
        int stored;
        const char* level;
    };
    const Case targets[] = { { 128, "-128.0 dB" }, { 127, "-127.0 dB" }, { 20, "-20.0 dB" } };
    for (const auto& c : targets)
    {
        SCOPED_TRACE(c.stored);
        store("hotTargetNegDBFS", { c.stored, 0 });
        EXPECT_EQ(decibelsOf(startDevice().getAutoGainTargetLevel().get()), c.level);
    }
    EXPECT_EQ(handle.getAutoGainTargetLevel().get()->toGain(), 0.1f);

    // Statuses 1 and 2 are failures, every other one a success.
    const std::pair<int, vov::AutoGainResult> statuses[] = { { 0, vov::AutoGainResult::succeeded },
        { 1, vov::AutoGainResult::failed }, { 2, vov::AutoGainResult::failed }, { 3, vov::AutoGainResult::succeeded } };
    for (const auto& [status, expected] : statuses)
    {
        SCOPED_TRACE(status);
        store("autogainExitStatus", { 0, status });
        EXPECT_EQ(startDevice().getAutoGainResultForChannel(vov::SourceId(1)).get(), expected);
    }
}

TEST_F(PellmuthStrategy, OutputMutesChangeOnlyTheirBitsOfTheLowByte)
{
    struct Case
    {
        int stored;
        std::function<vov::AsyncResult<void>(vov::Device&)> call;
        int written;
    };
    const Case cases[] = {
        { 0x06, [](vov::Device& d) { return d.setMainOutputMute(true); }, 0x07 },
        { 0x07, [](vov::Device& d) { return d.setHeadphoneMute(vov::DestinationId(9), false); }, 0x01 },
        { 0x01, [](vov::Device& d) { return d.setHeadphoneMute(vov::DestinationId(0), true); }, 0x07 },
        { 0x1FF, [](vov::Device& d) { return d.setMainOutputMute(false); }, 0xFE },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        store("directMonitorMainOffset", { c.stored & 0xFF, c.stored >> 8 });
        auto& device = startDevice();
        ASSERT_TRUE(c.call(device).get());
        EXPECT_EQ(bytesOf("directMonitorMainOffset"),
            (std::vector<std::uint8_t> { static_cast<std::uint8_t>(c.written), 0 }));
        EXPECT_EQ(device.getMainOutputMute().get(), (c.written & 1) != 0);
        EXPECT_EQ(device.getHeadphoneMute(vov::DestinationId(0)).get(), (c.written & 2) != 0);
    }
}

TEST_F(PellmuthStrategy, PhantomPowerReportsTheInputsWhoseBitChangedInInputOrder)
{
    store("enablePhantomPower", { 0x01 });
    auto& device = startDevice();
    EXPECT_EQ(device.getPhantomPowerForChannel(vov::SourceId(0)).get(), true);

    memory->writeFromDevice(8, std::vector<std::uint8_t> { 0x02 });
    ASSERT_TRUE(waitFor("phantom 1 true"));
    // A bit of no input is remembered without a report: the next change reports input 0 only.
    memory->writeFromDevice(8, std::vector<std::uint8_t> { 0x06 });
    memory->writeFromDevice(8, std::vector<std::uint8_t> { 0x07 });
    ASSERT_TRUE(waitFor("phantom 0 true"));
    EXPECT_EQ(reports(), (Strings { "phantom 0 false", "phantom 1 true", "phantom 0 true" }));
    EXPECT_EQ(device.getPhantomPowerForChannel(vov::SourceId(1)).get(), true);
    EXPECT_EQ(device.getPhantomPowerForChannel(vov::SourceId(7)).get(), false);
}

TEST_F(PellmuthStrategy, DeviceChangesOfTheInputControlsAreReported)
{
    startDevice();
    memory->writeFromDevice(9, std::vector<std::uint8_t> { 0, 1 });
    memory->writeFromDevice(11, std::vector<std::uint8_t> { 0, 75 });
    memory->writeFromDevice(13, std::vector<std::uint8_t> { 1, 0 });
    memory->writeFromDevice(19, std::vector<std::uint8_t> { 0, 1 });
    ASSERT_TRUE(waitFor("auto gain 1 true"));
    EXPECT_EQ(reports(), (Strings { "mute 1 true", "gain 1 70.0 dB", "dsp 0 true", "auto gain 1 true" }));
}

class PellmuthWithoutMembers : public PellmuthDevice
{
protected:
    PellmuthWithoutMembers()
        : PellmuthDevice(pellmuthtest::description({ "versionBuildNr", "autogainExitStatus", "hotTargetNegDBFS",
            "preampGainStage", "enablePhantomPower", "directMonitorMainOffset", "bootAndJTAGMode", "mixerLevels",
            "mixerMutes", "powerCycleCounter", "filterParameters" }))
    {
    }
};

// Getters answer the device's value or the read's error, never a default that looks like one.
TEST_F(PellmuthWithoutMembers, AMissingMemberIsTheReadsErrorNotADefault)
{
    auto& device = startDevice();
    const vov::SourceId host(0);
    const std::vector<std::pair<const char*, std::string>> results {
        { "firmware version", outcome(device.getFirmwareVersion().get()) },
        { "auto-gain result", outcome(device.getAutoGainResultForChannel(host).get()) },
        { "target", outcome(device.getAutoGainTargetLevel().get()) },
        { "preamp gain", outcome(device.getPreampGainForChannel(host).get()) },
        { "phantom", outcome(device.getPhantomPowerForChannel(host).get()) },
        { "main mute", outcome(device.getMainOutputMute().get()) },
        { "headphone mute", outcome(device.getHeadphoneMute(vov::DestinationId(0)).get()) },
        { "encrypted", outcome(device.getFirmwareIsEncrypted({ "App_Gold" }).get()) },
        { "mixer level", outcome(device.getMixerLevel(vov::MixId(0), host).get()) },
        { "mixer mute", outcome(device.getMixerMute(vov::MixId(0), host).get()) },
        // A mask built on a value that cannot be read would clear the other mutes.
        { "set main mute", outcome(device.setMainOutputMute(true).get()) },
    };
    for (const auto& [name, result] : results)
    {
        SCOPED_TRACE(name);
        EXPECT_NE(result, "succeeded");
    }
    EXPECT_EQ(sent(), Strings {});
}

TEST_F(PellmuthWithoutMembers, WithoutACountAFactoryResetOnlyErasesTheSettings)
{
    auto& device = startDevice();
    ASSERT_EQ(outcome(device.restoreFactoryDefaults().get()), "succeeded");
    EXPECT_EQ(kdp::AppEnvironment(inspector()).get("powerCycleCounter").value(), std::nullopt);
}

TEST_F(PellmuthStrategy, FirmwareEncryptionIsBitSevenOfTheBootMode)
{
    store("bootAndJTAGMode", { 0x80 });
    auto& device = startDevice();
    EXPECT_EQ(device.getFirmwareIsEncrypted({ "anything" }).get(), true);
}

TEST_F(PellmuthStrategy, MeterLevelsLabelOnlyTheTwoInputsAndAreNotReadPeriodically)
{
    state(
        [](deviceemulator::DeviceState& s)
        {
            // Router entries 0 to 3: input 0 to output 0x80, input 1 to 0x81, and two routes of
            // sources the strategy does not know.
            s.router.tables[0][0] = (0x80u << 12) | 0x80u;
            s.router.tables[0][1] = (0x81u << 12) | 0x81u;
            s.router.tables[0][2] = (0x600u << 12) | 0x82u;
            s.router.tables[0][3] = (0x601u << 12) | 0x83u;
        });
    auto& device = startDevice();
    // After the start: the device's first read clears the peaks held from before.
    state(
        [](deviceemulator::DeviceState& s)
        {
            s.peaks.meters[0] = 0xFFFFFF;
            s.peaks.meters[1] = 0x7FFFFF;
            s.peaks.meters[2] = 0xFFFFFF;
        });
    const auto levels = device.getMeterLevels().get().value();
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].channel, vov::SourceOrDestinationId(vov::SourceId(0)));
    EXPECT_EQ(levels[0].level, utils::Level(1.0f));
    EXPECT_EQ(levels[1].channel, vov::SourceOrDestinationId(vov::SourceId(1)));
    EXPECT_NEAR(levels[1].level.toGain(), 0.5f, 1e-6f);

    emulator->clearJournal();
    ASSERT_TRUE(device.startMetering().get());
    settle();
    EXPECT_TRUE(emulator->getJournal(Pal::dcp::category::peak, Pal::dcp::peakCommand::read).empty());
}

TEST(PellmuthPowerCycles, TheLeadingIntegerOfTheTextIsTaken)
{
    const std::pair<const char*, int> cases[] = { { "41", 41 }, { "  -7 cycles", -7 }, { "+12", 12 }, { "x", 0 },
        { "", 0 }, { "2147483647", 2147483647 }, { "2147483648", 0 }, { "-2147483648", -2147483648 } };
    for (const auto& [text, value] : cases)
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(vov::getIntValue(text), value);
    }
}

TEST_F(PellmuthStrategy, AWaitingPowerCycleCountIsTakenBackOneHigherSavedAndRemoved)
{
    struct Case
    {
        std::optional<std::string> waiting;
        std::vector<std::uint8_t> stored;
        std::vector<std::uint32_t> notifications;
    };
    // The count comes before the copy of the bluetooth level into the mixer levels (21, 21, 31).
    const Case cases[] = {
        { "41", { 42, 0, 0, 0 }, { 20, pellmuthtest::immediateSave, 21, 21, pellmuthtest::deferredSave } },
        { "x", { 1, 0, 0, 0 }, { 20, pellmuthtest::immediateSave, 21, 21, pellmuthtest::deferredSave } },
        // One more than the largest count that fits stays at that count.
        { "2147483647", { 255, 255, 255, 127 },
            { 20, pellmuthtest::immediateSave, 21, 21, pellmuthtest::deferredSave } },
        { std::nullopt, { 9, 0, 0, 0 }, { 21, 21, pellmuthtest::deferredSave } },
    };
    kdp::AppEnvironment environment(inspector());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.waiting.value_or("none"));
        store("powerCycleCounter", { 9, 0, 0, 0 });
        if (c.waiting)
        {
            ASSERT_TRUE(environment.set("powerCycleCounter", *c.waiting));
        }
        memory->clearReceivedNotifications();
        startDevice();
        EXPECT_EQ(bytesOf("powerCycleCounter"), c.stored);
        EXPECT_EQ(memory->getReceivedNotifications(), c.notifications);
        EXPECT_EQ(environment.get("powerCycleCounter").value(), std::nullopt);
    }
}

TEST_F(PellmuthStrategy, AFactoryResetKeepsThePowerCycleCountForTheNextStrategy)
{
    store("powerCycleCounter", { 41, 0, 0, 0 });
    state([](deviceemulator::DeviceState& s) { s.nvm.findSegment("App_Settings")->bytes.assign(4096, 0x5A); });
    auto& device = startDevice();
    ASSERT_EQ(outcome(device.restoreFactoryDefaults().get()), "succeeded");

    kdp::AppEnvironment environment(inspector());
    EXPECT_EQ(environment.get("powerCycleCounter").value(), std::optional<std::string>("41"));
    EXPECT_EQ(state([](deviceemulator::DeviceState& s) { return s.nvm.findSegment("App_Settings")->bytes; }),
        std::vector<std::uint8_t>(4096, 0xFF));

    // The reset erased the device's count; the next strategy puts it back, one higher.
    memory->writeSilently(29, std::vector<std::uint8_t> { 0, 0, 0, 0 });
    memory->clearReceivedNotifications();
    startDevice();
    EXPECT_EQ(bytesOf("powerCycleCounter"), (std::vector<std::uint8_t> { 42, 0, 0, 0 }));
    EXPECT_EQ(memory->getReceivedNotifications(),
        (std::vector<std::uint32_t> { 20, pellmuthtest::immediateSave, 21, 21, pellmuthtest::deferredSave }));
    EXPECT_EQ(environment.get("powerCycleCounter").value(), std::nullopt);
}

} // namespace

} // namespace pellmuthStrategyTests
