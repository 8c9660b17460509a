#pragma once

// A third-generation interface on the emulated device, from a small description of the family's
// shape: three analogue inputs (the third without the instrument switch), a playback pair, the
// mix bus of one mix and four mixer inputs, the pairs' mixer split-to-mono switches, the speaker
// switching and talkback bits and the device-wide switches. The product, the description's
// build-number member and the device's state are chosen per test. An immediate save to flash is
// notification 20; the description names no deferred one.

#include "vov/families/tamberly3rdGen/BuiltInMetadata.h"
#include "vov/families/tamberly3rdGen/Tamberly3rdGenKdpDeviceStrategy.h"

#include "kdp/metadata/Metadata.h"

#include "../../kdp/tests/DescriptionText.h"
#include "EmulatedAppSpaceFixture.h"
#include "TestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace thirdgentest
{

inline constexpr std::uint32_t immediateSave = 20;
inline constexpr std::uint8_t mixerOutputs = 12;
inline constexpr std::uint8_t mixerInputs = 25;

namespace pins
{
inline constexpr int analogue1 = 128;
inline constexpr int analogue2 = 129;
inline constexpr int analogue3 = 130;
inline constexpr int usb1 = 1536;
inline constexpr int mixer1 = 768;
inline constexpr int monitor1 = 128;
} // namespace pins

namespace offsets
{
inline constexpr std::size_t phantom = 0;
inline constexpr std::size_t instrument = 10;
inline constexpr std::size_t mixerSplitToMono = 12;
inline constexpr std::size_t altAndTalkEnable = 17;
} // namespace offsets

inline std::string describeThirdGen(bool withBuildNumber)
{
    const std::string buildNumber
        = withBuildNumber ? R"(, "versionBuildNr": {"type": "uint16", "offset": 22, "size": 2})" : "";
    return kdptest::descriptionText(R"({
    "product-name": "Quarn 3rd Gen",
    "sources": [
      {"name": "Analogue 1", "type": "analogue", "router-pin": 128, "controls": {
         "pad": {"member": "pad", "index": 0}, "velvane": {"member": "velvane", "index": 0},
         "instrument": {"member": "instrument", "index": 0}}},
      {"name": "Analogue 2", "type": "analogue", "router-pin": 129, "controls": {
         "pad": {"member": "pad", "index": 1}, "velvane": {"member": "velvane", "index": 1},
         "instrument": {"member": "instrument", "index": 1}}},
      {"name": "Analogue 3", "type": "analogue", "router-pin": 130, "controls": {
         "pad": {"member": "pad", "index": 2}, "velvane": {"member": "velvane", "index": 2}}},
      {"name": "USB 1", "type": "host", "router-pin": 1536},
      {"name": "USB 2", "type": "host", "router-pin": 1537},
      {"name": "Mixer 1", "type": "mixer", "router-pin": 768, "mixer-output-index": 0},
      {"name": "Mixer 2", "type": "mixer", "router-pin": 769, "mixer-output-index": 1}
    ],
    "stereo-sources": [
      {"name": "Analogue 1 - 2", "left": "Analogue 1", "right": "Analogue 2",
       "controls": {"mixer-split-to-mono": {"member": "appMixerSplitToMono", "index": 0}}},
      {"name": "USB 1 - 2", "left": "USB 1", "right": "USB 2",
       "controls": {"mixer-split-to-mono": {"member": "appMixerSplitToMono", "index": 1}}}
    ],
    "destinations": [
      {"name": "Monitor 1", "type": "analogue", "router-pin": 128, "controls": {
         "level": {"member": "missingVol", "index": 0}}},
      {"name": "Monitor 2", "type": "analogue", "router-pin": 129},
      {"name": "Mixer 1", "type": "mixer", "router-pin": 768},
      {"name": "Mixer 2", "type": "mixer", "router-pin": 769},
      {"name": "Mixer 3", "type": "mixer", "router-pin": 770},
      {"name": "Mixer 4", "type": "mixer", "router-pin": 771}
    ],
    "mixes": [{"name": "Mix A", "mixer-source-left": "Mixer 1", "mixer-source-right": "Mixer 2"}]
  })",
        R"("enums": {
    "eDEV_KDP_USER_MESSAGE_TYPE": {"type": "uint8", "enumerators": {"eMSG_FLASH_CTRL": 20}}
  },
  "structs": {
    "APP_SPACE": {"members": {
      "enablePhantomPower": {"type": "uint8", "offset": 0, "size": 1, "notify-client": 1},
      "enablePhantomPersist": {"type": "uint8", "offset": 1, "size": 1, "notify-client": 1},
      "enableMSD": {"type": "uint8", "offset": 2, "size": 1},
      "enableStandalone": {"type": "uint8", "offset": 3, "size": 1},
      "pad": {"type": "uint8", "offset": 4, "size": 3, "array-shape": [3], "notify-client": 1},
      "velvane": {"type": "uint8", "offset": 7, "size": 3, "array-shape": [3], "notify-client": 1},
      "instrument": {"type": "uint8", "offset": 10, "size": 2, "array-shape": [2], "notify-client": 1},
      "appMixerSplitToMono": {"type": "uint8", "offset": 12, "size": 5, "array-shape": [5], "notify-client": 1},
      "altAndTalkEnable": {"type": "uint8", "offset": 17, "size": 1, "bits": {"altEnable": 0, "talkEnable": 1},
                           "notify-client": 2},
      "altAndTalkSwitches": {"type": "uint8", "offset": 18, "size": 1, "bits": {"altSwitch": 0, "talkSwitch": 1},
                             "notify-client": 2},
      "audioConfig": {"type": "uint8", "offset": 19, "size": 1,
        "bits": {"dualAdatModeEnabled": 0, "adat2OpticalSpdifInputEnabled": 1, "adat2OpticalSpdifOutputEnabled": 2}},
      "talkbackOutputMap": {"type": "uint16", "offset": 20, "size": 2}
      )" + buildNumber
            + R"(
    }}})");
}

// Holds the time-out's task instead of scheduling it, and keeps it after a cancel, so that a
// test can run a task that a sequencer had already queued when the time-out was cancelled.
struct ManualTimeout : utils::TaskSequencer::TimeoutDelegate
{
    struct State
    {
        std::function<void()> task;
        int restarts = 0;
        int cancels = 0;
    };

    explicit ManualTimeout(std::shared_ptr<State> state)
        : state(std::move(state))
    {
    }
    void restartTimeout(std::function<void()> onTimeout, std::chrono::seconds timeout) override
    {
        EXPECT_EQ(timeout, std::chrono::seconds(2));
        state->task = std::move(onTimeout);
        ++state->restarts;
    }
    void cancelTimeout() override { ++state->cancels; }

    std::shared_ptr<State> state;
};

class ThirdGenDevice : public appspacedevice::EmulatedAppSpaceDevice
{
protected:
    ThirdGenDevice()
    {
        // A mixer big enough for every model: the Vesk 3rd Gen's six mixes of twenty-five inputs.
        emulator->withState(
            [](auto& state)
            {
                state.sampleRate = 48000;
                state.mixer.outputs = mixerOutputs;
                state.mixer.inputs = mixerInputs;
                state.mixer.coefficients.assign(mixerOutputs * mixerInputs, 0);
            });
    }
    ~ThirdGenDevice() override { reporter->removeListener(listener); }

    // Tests set the product and the device's state first, then start the device.
    void start(std::uint32_t productId, bool withBuildNumber = true)
    {
        strategy.reset();
        device.reset();
        metadata = kdp::metadata::Metadata(describeThirdGen(withBuildNumber));
        serve(metadata, productId);
    }

    // The strategy of the product's built-in description, over a device serving that description's
    // memory.
    void makeBuiltIn(std::uint32_t productId)
    {
        strategy.reset();
        device.reset();
        metadata = vov::tamberly3rdGen::getMetadata(productId);
        serve(metadata, productId);
        strategy = std::make_unique<vov::Tamberly3rdGenKdpDeviceStrategy>(
            *device, vov::KdpDevice::ChangeBroadcaster(reporter.get()), std::make_unique<ManualTimeout>(timeout));
    }

    // The strategy with a time-out of the test's own.
    void make(std::uint32_t productId, bool withBuildNumber = true)
    {
        start(productId, withBuildNumber);
        strategy = std::make_unique<vov::Tamberly3rdGenKdpDeviceStrategy>(*device,
            vov::KdpDevice::ChangeBroadcaster(reporter.get()), std::make_unique<ManualTimeout>(timeout), metadata);
    }

    std::size_t offsetOf(const std::string& member) const { return region(member).offset; }
    std::size_t regionSize(const std::string& member) const { return region(member).size; }

    deviceemulator::AppSpaceRegion region(const std::string& member) const
    {
        for (const auto& region : appspacetest::layoutOf(metadata).regions)
            if (region.name == member)
                return region;
        throw std::out_of_range(member);
    }

    long savesToFlash() const
    {
        const auto received = memory->getReceivedNotifications();
        return std::count(received.begin(), received.end(), immediateSave);
    }

    kdp::metadata::Metadata metadata;
    testdevice::RecordingListener listener;
    std::shared_ptr<testdevice::TestDevice> reporter = [this]
    {
        auto made = std::make_shared<testdevice::TestDevice>();
        made->addListener(listener);
        return made;
    }();
    std::shared_ptr<ManualTimeout::State> timeout = std::make_shared<ManualTimeout::State>();
    // Goes before the device it uses.
    std::unique_ptr<vov::Tamberly3rdGenKdpDeviceStrategy> strategy;
};

} // namespace thirdgentest
