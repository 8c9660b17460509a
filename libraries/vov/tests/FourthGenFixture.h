/*
 * Puts a KdpContext on top of an emulated device whose memory layout is spelled out as text.
 * describe() writes that text with optional parts; start() parses it into metadata, serves it
 * under a product id, and then makes the AppSpace and the context that tests drive. The offsets
 * namespace repeats the layout for tests that set or inspect raw bytes, so the two have to change
 * together. The context's broadcaster comes from a single reporter, kept across restarts, to which
 * the listener is attached.
 */
#pragma once

// A fourth-generation interface on the emulated device: two analogue inputs with the
// instrument switch and TRS detection (elements 3 and 4 of "inputTRSPresent"), a third analogue
// input without it whose gain field names a member the device does not have, playback and
// mixer sources, and the device-wide mode members. The product is chosen per test.

#include "vov/behaviours/KdpContext.h"

#include "kdp/AppSpace.h"
#include "kdp/metadata/Metadata.h"

#include "../../kdp/tests/DescriptionText.h"
#include "EmulatedAppSpaceFixture.h"
#include "TestDevice.h"
#include "deviceemulator/Fault.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace fourthgentest
{

// These two numbers repeat the values of eMSG_FLASH_CTRL and eMSG_FLASH_CTRL_DEFERRED in the enum
// that describe() writes, and must stay equal to them.
inline constexpr std::uint32_t saveAtOnce = 20;
inline constexpr std::uint32_t saveLater = 21;

namespace offsets
{
inline constexpr std::size_t gain = 0;
inline constexpr std::size_t instrument = 3;
inline constexpr std::size_t peakward = 5;
// Five one-byte elements fill bytes 6 to 10, so the jack of Analogue 1, element 3, is the byte at
// 6 + 3 = 9.
inline constexpr std::size_t trsPresent = 6;
inline constexpr std::size_t peakwardParams = 11;
inline constexpr std::size_t msd = 12;
inline constexpr std::size_t videoCall = 14;
inline constexpr std::size_t lowVoltage = 15;
inline constexpr std::size_t buttons = 20;
inline constexpr std::size_t phantom = 22;
inline constexpr std::size_t velvane = 24;
inline constexpr std::size_t previousVelvane = 25;
// Four 16-bit numbers start here: major at 26, minor at 28, stage release at 30 and build at 32.
// When describe() leaves out the first two, the others keep their places.
inline constexpr std::size_t version = 26;
} // namespace offsets

inline std::string describe(bool lowVoltageAsEnum, bool withVideoCall = true, bool withMajorAndMinor = true)
{
    // Older firmware reports only its patch and build numbers.
    const std::string majorAndMinor = withMajorAndMinor ? R"(
      "versionMajor": {"type": "uint16", "offset": 26, "size": 2},
      "versionMinor": {"type": "uint16", "offset": 28, "size": 2},)"
                                                        : "";
    // Both types take one byte at offset 15, so a test can store the same value under either and
    // vary only the declaration.
    const std::string lowVoltageType = lowVoltageAsEnum ? "eLVSM" : "uint8";
    // The piece brings its own trailing comma, so an empty string leaves the member list well
    // formed. The same holds for the version piece above.
    const std::string videoCall
        = withVideoCall ? R"("videoCallModeEnabled": {"type": "uint8", "offset": 14, "size": 1},)" : "";
    // The first text lists the channels and the second the enums and structs. A control ties a
    // channel to one array element: Analogue 2's gain is "gain" index 1, hence byte 1. Peakward
    // and Velvane exist for Analogue 1 only, which gives tests a channel without them.
    return kdptest::descriptionText(R"({
    "product-name": "Duon 4th Gen",
    "sources": [
      {"name": "Analogue 1", "type": "analogue", "router-pin": 128, "peak-index": 1, "controls": {
         "preamp-gain": {"member": "gain", "index": 0}, "instrument": {"member": "instrument", "index": 0},
         "peakward": {"member": "peakward", "index": 0}, "phantom-power": {"member": "phantom", "index": 0},
         "velvane": {"member": "inputVelvane", "index": 0}}},
      {"name": "Analogue 2", "type": "analogue", "router-pin": 129, "controls": {
         "preamp-gain": {"member": "gain", "index": 1}, "instrument": {"member": "instrument", "index": 1},
         "phantom-power": {"member": "phantom", "index": 1}}},
      {"name": "Analogue 3", "type": "analogue", "router-pin": 130, "controls": {
         "preamp-gain": {"member": "missingGain", "index": 0}}},
      {"name": "USB 1", "type": "host", "router-pin": 384, "peak-index": 0},
      {"name": "USB 2", "type": "host", "router-pin": 385},
      {"name": "Mixer 1", "type": "mixer", "router-pin": 768, "mixer-output-index": 0},
      {"name": "Mixer 2", "type": "mixer", "router-pin": 769, "mixer-output-index": 1}
    ],
    "destinations": [
      {"name": "Monitor 1", "type": "analogue", "router-pin": 128, "peak-index": 2},
      {"name": "Monitor 2", "type": "analogue", "router-pin": 129},
      {"name": "Mixer Input 1", "type": "mixer", "router-pin": 768}
    ],
    "mixes": [{"name": "Mix A", "mixer-source-left": "Mixer 1", "mixer-source-right": "Mixer 2"}]
  })",
        R"("enums": {
    "eDEV_KDP_USER_MESSAGE_TYPE": {"type": "uint8", "enumerators": {"eMSG_FLASH_CTRL": 20, "eMSG_FLASH_CTRL_DEFERRED": 21}},
    "eDUAL_CHANNEL_SOURCE_DETECT": {"type": "uint8", "enumerators": {"eInputTRSPresent_1_F": 3}},
    "eLVSM": {"type": "uint8", "enumerators": {"eNormalLVSM": 0, "eWaitingLVSM": 1, "eLatchedLVSM": 2, "eOtherLVSM": 3}}
  },
  "structs": {
    "peakwardParameters": {"members": {"digitalGainMaxdB": {"type": "int8", "offset": 0, "size": 1}}},
    "APP_SPACE": {"members": {
      "gain": {"type": "int8", "offset": 0, "size": 3, "array-shape": [3], "notify-client": 1},
      "instrument": {"type": "uint8", "offset": 3, "size": 2, "array-shape": [2], "notify-client": 1},
      "peakward": {"type": "uint8", "offset": 5, "size": 1, "array-shape": [1], "notify-client": 1},
      "inputTRSPresent": {"type": "bool", "offset": 6, "size": 5, "array-shape": [5], "notify-client": 1},
      "peakwardParams": {"type": "peakwardParameters", "offset": 11, "size": 1, "notify-client": 1},
      "enableMSD": {"type": "uint8", "offset": 12, "size": 1},
      "enableStandalone": {"type": "uint8", "offset": 13, "size": 1},
      )" + videoCall
            + R"(
      "inLowVoltageState": {"type": ")"
            + lowVoltageType + R"(", "offset": 15, "size": 1},
      "selectedInput": {"type": "int32", "offset": 16, "size": 4},
      "buttonPressCounters": {"type": "uint8", "offset": 20, "size": 2, "array-shape": [2], "notify-client": 1},
      "phantom": {"type": "uint8", "offset": 22, "size": 2, "array-shape": [2], "notify-client": 1},
      "inputVelvane": {"type": "uint8", "offset": 24, "size": 1, "array-shape": [1], "notify-client": 1},
      "previouslySelectedVelvaneMode": {"type": "uint8", "offset": 25, "size": 1, "array-shape": [1]},
      )" + majorAndMinor
            + R"(
      "versionStageRelease": {"type": "uint16", "offset": 30, "size": 2},
      "versionBuildNr": {"type": "uint16", "offset": 32, "size": 2}
    }}})");
}

class FourthGenDevice : public appspacedevice::EmulatedAppSpaceDevice
{
protected:
    ~FourthGenDevice() override
    {
        // The listener is attached in start(), so a test that never started has nothing to remove.
        if (context)
            reporter->removeListener(listener);
    }

    // Tests set the product and the device's memory first, then start the device.
    void start(std::uint32_t productId, bool lowVoltageAsEnum = false, bool withVideoCall = true,
        bool withMajorAndMinor = true)
    {
        // A restart drops the last device's objects in the reverse order of their making.
        const bool listening = context != nullptr;
        // The context has to be looked at before this line, since the reset makes the pointer null
        // and a restart would then look like a first start.
        context.reset();
        appSpace.reset();
        device.reset();
        metadata = kdp::metadata::Metadata(describe(lowVoltageAsEnum, withVideoCall, withMajorAndMinor));
        // Has to come before the AppSpace is made: device was emptied above and is dereferenced on
        // the next line.
        serve(metadata, productId);
        appSpace = std::make_shared<kdp::AppSpace>(*device, metadata);
        // The reporter survives a restart with the listener still attached. Adding it again would
        // register it twice, while the destructor removes it once.
        if (! listening)
            reporter->addListener(listener);
        context = std::make_unique<vov::kdp::KdpContext>(
            *device, appSpace, metadata, vov::KdpDevice::ChangeBroadcaster(reporter.get()));
    }

    // The next app-space write is refused by the device.
    void refuseNextWrite()
    {
        // The fault is tied to the app-space write command, so call this right before the write
        // under test, with no other app-space write in between.
        emulator->injectFault(
            deviceemulator::Fault::status(7).on(Pal::dcp::category::vendor, deviceemulator::appSpaceWrite));
    }

    // Members are destroyed in reverse order: the context goes first, then the listener, the
    // reporter and the AppSpace, and the inherited device after them all.
    kdp::metadata::Metadata metadata;
    std::shared_ptr<kdp::AppSpace> appSpace;
    std::shared_ptr<testdevice::TestDevice> reporter = std::make_shared<testdevice::TestDevice>();
    testdevice::RecordingListener listener;
    std::unique_ptr<vov::kdp::KdpContext> context;
};

} // namespace fourthgentest
