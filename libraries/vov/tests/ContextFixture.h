/*
 * Builds a test device from one JSON text: the text is parsed into metadata, the metadata gives
 * the layout of the emulated app space memory, and the real app space reads that device through
 * the same metadata. The description, the emulator and its memory exist as soon as the fixture is
 * constructed, whereas the device and the app space stay null until a test calls start(). The free
 * functions wrap router pins as channel identifiers and turn those identifiers back into text.
 */
#pragma once

// A described device for the behaviour context: a description with channels, stereo pairs,
// mixes, channel controls and peak indices, an emulated device serving the app space it
// describes, and the real app space over it.

#include "vov/Channel.h"
#include "vov/Identifiers.h"

#include "kdp/AppSpace.h"
#include "kdp/metadata/Metadata.h"

#include "../../kdp/tests/AppSpaceFixture.h"
#include "../../kdp/tests/DescriptionText.h"
#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"
#include "deviceemulator/VendorAppSpace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <variant>

namespace contexttest
{

// Channel identifiers are router pins. Analogue 3's "phantom-power" is element 2 of "phantom";
// Analogue 1 and Line 1 share the field of "shared"; "Odd 1" has a type the device layer does
// not know. Peak indices: 0 Analogue 1, 2 Analogue 2 (Line 2 claims it too), 3 Odd 1, 5 Line 1,
// 7 Headphones 1.
inline const std::string description = kdptest::descriptionText(R"({
    "product-name": "Test Interface",
    "sources": [
      {"name": "Analogue 1", "type": "analogue", "router-pin": 128, "peak-index": 0, "controls": {
         "phantom-power": {"member": "phantom", "index": 0}, "pad": {"member": "pad", "index": 0},
         "shared": {"member": "shared", "index": 0}}},
      {"name": "Analogue 2", "type": "analogue", "router-pin": 129, "peak-index": 2, "controls": {
         "phantom-power": {"member": "phantom", "index": 1}}},
      {"name": "Analogue 3", "type": "analogue", "router-pin": 130, "controls": {
         "phantom-power": {"member": "phantom", "index": 2}}},
      {"name": "Odd 1", "type": "theremin", "router-pin": 131, "peak-index": 3, "controls": {
         "phantom-power": {"member": "phantom", "index": 3}}},
      {"name": "Mixer 1", "type": "mixer", "router-pin": 768, "mixer-output-index": 0},
      {"name": "Mixer 2", "type": "mixer", "router-pin": 769, "mixer-output-index": 1},
      {"name": "Mixer 3", "type": "mixer", "router-pin": 770, "mixer-output-index": 2},
      {"name": "Mixer 4", "type": "mixer", "router-pin": 771, "mixer-output-index": 3}
    ],
    "destinations": [
      {"name": "Line 1", "type": "analogue", "router-pin": 128, "peak-index": 5, "controls": {
         "mute": {"member": "outputMute", "index": 0}, "shared": {"member": "shared", "index": 0}}},
      {"name": "Line 2", "type": "analogue", "router-pin": 129, "peak-index": 2, "controls": {
         "mute": {"member": "outputMute", "index": 1}, "corner": {"member": "matrix", "index": 1}}},
      {"name": "Headphones 1", "type": "headphones", "router-pin": 130, "peak-index": 7}
    ],
    "stereo-sources": [
      {"name": "Analogue 1/2", "left": "Analogue 1", "right": "Analogue 2", "controls": {
         "link": {"member": "link", "index": 0}}}
    ],
    "stereo-destinations": [
      {"name": "Line 1 - 2", "left": "Line 1", "right": "Line 2"}
    ],
    "mixes": [
      {"name": "Mix A", "mixer-source-left": "Mixer 1", "mixer-source-right": "Mixer 2"},
      {"name": "Mix B", "mixer-source-left": "Mixer 3", "mixer-source-right": "Mixer 4"}
    ]
  })",
    R"("enums": {},
  "structs": {"APP_SPACE": {"members": {
    "phantom": {"type": "uint8", "offset": 0, "size": 4, "array-shape": [4]},
    "pad": {"type": "uint8", "offset": 4, "size": 2, "array-shape": [2]},
    "outputMute": {"type": "uint8", "offset": 6, "size": 2, "array-shape": [2]},
    "shared": {"type": "uint8", "offset": 8, "size": 1, "array-shape": [1]},
    "link": {"type": "uint8", "offset": 9, "size": 1, "array-shape": [1]},
    "other": {"type": "uint8", "offset": 10, "size": 1},
    "matrix": {"type": "uint8", "offset": 11, "size": 4, "array-shape": [2, 2]}
  }}})");

inline vov::SourceOrDestinationId source(int pin)
{
    return vov::SourceId(pin);
}

inline vov::SourceOrDestinationId destination(int pin)
{
    return vov::DestinationId(pin);
}

// The prefix keeps equal pins distinct in test output: source(128) gives "source 128" and
// destination(128) gives "destination 128".
inline std::string nameOf(const vov::SourceOrDestinationId& channel)
{
    if (const auto* s = std::get_if<vov::SourceId>(&channel))
        return "source " + std::to_string(s->value());
    return "destination " + std::to_string(std::get<vov::DestinationId>(channel).value());
}

// GoogleTest constructs a new fixture object for each test, so emulator state or memory changed by
// one test does not carry over to the next.
class DescribedDevice : public ::testing::Test
{
protected:
    // Tests change the emulator's state first, then start the device.
    void start()
    {
        // The order matters: the app space is constructed from a reference to the device, so the
        // device has to exist first, and it is initialised before the app space is built over it.
        device = std::make_unique<deviceemulator::EmulatedDevice>(emulator);
        device->initialise();
        appSpace = std::make_shared<kdp::AppSpace>(*device, metadata);
    }

    // decltype(auto) hands back exactly what withState returns, so a reference stays a reference
    // instead of decaying to a copy.
    template <typename F>
    decltype(auto) state(F&& f)
    {
        return emulator->withState(std::forward<F>(f));
    }

    // Members are initialised in declaration order, and the initialiser of memory uses both
    // metadata and emulator, so those two must stay declared above it.
    const kdp::metadata::Metadata metadata { description };
    std::shared_ptr<deviceemulator::DeviceEmulator> emulator
        = std::make_shared<deviceemulator::DeviceEmulator>(deviceemulator::makeStandardDevice());
    // The layout comes from the same metadata that start() gives the app space, so an offset
    // edited in the description moves on both sides together.
    std::shared_ptr<deviceemulator::AppSpaceMemory> memory
        = deviceemulator::serveAppSpace(*emulator, appspacetest::layoutOf(metadata));
    // Declared before appSpace so that it is destroyed after the fixture's own pointer to the app
    // space is released. A test that copies that shared pointer should not let the copy outlive
    // the fixture.
    std::unique_ptr<deviceemulator::EmulatedDevice> device;
    std::shared_ptr<kdp::AppSpace> appSpace;
};

} // namespace contexttest
