/*
 * Runs the whole fourth-generation strategy over an emulated mixer device and turns what listeners
 * hear into lines of text. make() describes the device, sets its rate and routes, serves it and
 * builds the strategy, then throws away the traffic of that start so a test sees only its own
 * effects. Tests change memory through deviceChanges(), read callbacks with heard(), and inspect
 * the host's writes through the coefficient and journal helpers. Callbacks are queued, so they
 * show up only once heard() has drained the reporter's sequencer.
 */
#pragma once

// A fourth-generation interface with a mixer on the emulated device: Analogue 1 and 2 are a
// stereo pair, Analogue 3 and 4 mono inputs, each routed into mixer inputs 0 to 3. "Mix A" is
// mixed on mixer outputs 0 and 1, the "Direct Monitor" mix on outputs 2 and 3 (mix position 1).
// Every input has auto gain; Analogue 1 also Velvane, Peakward, the channel link and the
// mixer's split to mono. The device may leave out the remembered direct-monitor mode.
// Listeners hear through a real task sequencer, the reporter's.

#include "vov/KnownProductIds.h"
#include "vov/families/tamberly4thGen/Tamberly4thGenKdpDeviceStrategy.h"

#include "kdp/router/Route.h"

#include "../../kdp/tests/DescriptionText.h"
#include "EmulatedAppSpaceFixture.h"
#include "TestDevice.h"
#include "deviceemulator/Fault.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

namespace fourthgenmixer
{

using Strings = std::vector<std::string>;

// Repeats the flash message numbers from the enum in describe(); the two places must agree.
inline constexpr std::uint32_t saveAtOnce = 20;
inline constexpr std::uint32_t saveLater = 21;

namespace pins
{
// Source and destination pins are numbered apart: 768 is both the Mixer 1 source and the Mixer
// Input 1 destination, so the number alone doesn't tell which one is meant.
inline constexpr int analogue1 = 128;
inline constexpr int analogue2 = 129;
inline constexpr int analogue3 = 130;
inline constexpr int analogue4 = 131;
inline constexpr int mixerSource1 = 768;
inline constexpr int mixerSource3 = 770;
inline constexpr int mixerInput1 = 768;
} // namespace pins

// A mix is identified by the pin of its left mixer source: 768 for outputs 0 and 1, and 770 for
// outputs 2 and 3.
inline const vov::MixId mixA { pins::mixerSource1 };
inline const vov::MixId directMix { pins::mixerSource3 };

namespace offsets
{
inline constexpr std::size_t gain = 0;
inline constexpr std::size_t instrument = 2;
inline constexpr std::size_t peakward = 3;
inline constexpr std::size_t velvane = 4;
inline constexpr std::size_t previousVelvane = 5;
// One byte for each of the four inputs, 6 to 9, so Analogue 3 is at autoGain + 2 = 8.
inline constexpr std::size_t autoGain = 6;
inline constexpr std::size_t channelLink = 10;
inline constexpr std::size_t mixerSplit = 11;
inline constexpr std::size_t directMonitor = 12;
inline constexpr std::size_t previousDirectMonitor = 13;
inline constexpr std::size_t standalone = 14;
inline constexpr std::size_t lowVoltage = 15;
// A 32-bit number in bytes 16 to 19, so a test that changes it has to supply four bytes.
inline constexpr std::size_t selectedInput = 16;
inline constexpr std::size_t videoCall = 20;
// [mix position][mixer input], 3 bytes an element: level in dB, pan, mute bits.
inline constexpr std::size_t mixerState = 24;
// Skips the first mix, 4 inputs of 3 bytes each: 24 + 12 = 36. Mixer input 2 of the direct mix
// then starts at 36 + 2 * 3 = 42.
inline constexpr std::size_t directMixRow = mixerState + 12;
// [side][mixer input], 16 bits an element.
inline constexpr std::size_t monoCoefficients = 48;
// The mono table has 2 sides of 4 inputs with 2 bytes each, so its 16 bytes end where this one
// begins, at 48 + 16 = 64.
inline constexpr std::size_t stereoCoefficients = 64;
} // namespace offsets

// Leaving out the remembered mode leaves byte 13 undescribed and moves nothing else, so the
// offsets above hold for both forms.
inline std::string describe(bool withDirectMonitorMode)
{
    // The comma belongs to the optional piece, so the text around it stays well formed when the
    // piece is empty.
    const std::string previousMode = withDirectMonitorMode
        ? R"("previouslySelectedDirectMonitorMode": {"type": "uint8", "offset": 13, "size": 1, "notify-client": 1},)"
        : "";
    // The order of "mixes" sets the mix position, the first index of mixerState: Mix A is row 0
    // and Direct Monitor row 1. In muteStates the numbers are bit positions, so mute is 1, solo 2
    // and effectiveMute 4, and a channel with mute and effectiveMute set holds 5. Only members
    // with a notify-client entry are marked for change notifications; mixerState, channelLink,
    // mixerSplit and the coefficients have none.
    return kdptest::descriptionText(R"({
    "product-name": "Quarn 4th Gen",
    "sources": [
      {"name": "Analogue 1", "type": "analogue", "router-pin": 128, "controls": {
         "preamp-gain": {"member": "gain", "index": 0}, "instrument": {"member": "instrument", "index": 0},
         "peakward": {"member": "peakward", "index": 0}, "velvane": {"member": "inputVelvane", "index": 0},
         "auto-gain": {"member": "autogainInProgress", "index": 0},
         "channel-link": {"member": "channelLink", "index": 0},
         "mixer-split-to-mono": {"member": "mixerSplit", "index": 0}}},
      {"name": "Analogue 2", "type": "analogue", "router-pin": 129, "controls": {
         "preamp-gain": {"member": "gain", "index": 1},
         "auto-gain": {"member": "autogainInProgress", "index": 1}}},
      {"name": "Analogue 3", "type": "analogue", "router-pin": 130, "controls": {
         "auto-gain": {"member": "autogainInProgress", "index": 2}}},
      {"name": "Analogue 4", "type": "analogue", "router-pin": 131, "controls": {
         "auto-gain": {"member": "autogainInProgress", "index": 3}}},
      {"name": "Mixer 1", "type": "mixer", "router-pin": 768, "mixer-output-index": 0},
      {"name": "Mixer 2", "type": "mixer", "router-pin": 769, "mixer-output-index": 1},
      {"name": "Mixer 3", "type": "mixer", "router-pin": 770, "mixer-output-index": 2},
      {"name": "Mixer 4", "type": "mixer", "router-pin": 771, "mixer-output-index": 3}
    ],
    "destinations": [
      {"name": "Monitor 1", "type": "analogue", "router-pin": 128},
      {"name": "Mixer Input 1", "type": "mixer", "router-pin": 768},
      {"name": "Mixer Input 2", "type": "mixer", "router-pin": 769},
      {"name": "Mixer Input 3", "type": "mixer", "router-pin": 770},
      {"name": "Mixer Input 4", "type": "mixer", "router-pin": 771}
    ],
    "stereo-sources": [
      {"name": "Analogue 1/2", "left": "Analogue 1", "right": "Analogue 2"}
    ],
    "mixes": [
      {"name": "Mix A", "mixer-source-left": "Mixer 1", "mixer-source-right": "Mixer 2"},
      {"name": "Direct Monitor", "mixer-source-left": "Mixer 3", "mixer-source-right": "Mixer 4"}
    ]
  })",
        R"("enums": {
    "eDEV_KDP_USER_MESSAGE_TYPE": {"type": "uint8", "enumerators": {"eMSG_FLASH_CTRL": 20, "eMSG_FLASH_CTRL_DEFERRED": 21}}
  },
  "structs": {
    "mixerChannel": {"members": {"levelDb": {"type": "int8", "offset": 0, "size": 1},
                                 "pan": {"type": "int8", "offset": 1, "size": 1},
                                 "muteStates": {"type": "uint8", "offset": 2, "size": 1,
                                                "bits": {"mute": 0, "solo": 1, "effectiveMute": 2}}}},
    "APP_SPACE": {"members": {
      "gain": {"type": "int8", "offset": 0, "size": 2, "array-shape": [2], "notify-client": 1},
      "instrument": {"type": "uint8", "offset": 2, "size": 1, "array-shape": [1], "notify-client": 1},
      "peakward": {"type": "uint8", "offset": 3, "size": 1, "array-shape": [1], "notify-client": 1},
      "inputVelvane": {"type": "uint8", "offset": 4, "size": 1, "array-shape": [1], "notify-client": 1},
      "previouslySelectedVelvaneMode": {"type": "uint8", "offset": 5, "size": 1, "array-shape": [1]},
      "autogainInProgress": {"type": "bool", "offset": 6, "size": 4, "array-shape": [4], "notify-client": 1},
      "channelLink": {"type": "uint8", "offset": 10, "size": 1, "array-shape": [1]},
      "mixerSplit": {"type": "uint8", "offset": 11, "size": 1, "array-shape": [1]},
      "directMonitoring": {"type": "uint8", "offset": 12, "size": 1, "notify-client": 1},
      )" + previousMode
            + R"(
      "enableStandalone": {"type": "uint8", "offset": 14, "size": 1},
      "inLowVoltageState": {"type": "uint8", "offset": 15, "size": 1, "notify-client": 1},
      "selectedInput": {"type": "int32", "offset": 16, "size": 4, "notify-client": 1},
      "videoCallModeEnabled": {"type": "uint8", "offset": 20, "size": 1, "notify-client": 1},
      "mixerState": {"type": "mixerChannel", "offset": 24, "size": 24, "array-shape": [2, 4]},
      "monoDirectMonitorMixCoeffs": {"type": "uint16", "offset": 48, "size": 16, "array-shape": [2, 4]},
      "stereoDirectMonitorMixCoeffs": {"type": "uint16", "offset": 64, "size": 16, "array-shape": [2, 4]}
    }}})");
}

// Every callback these tests look at, as a line of text, in the order heard.
class Recorder : public vov::DeviceListener
{
public:
    // The ids are printed as router pins, mix first: "pan 768 128 0" is Analogue 1 in Mix A at pan
    // 0.
    void onMixerPanChanged(vov::MixId mix, vov::SourceId source, vov::PanPosition pan) override
    {
        add("pan {} {} {}", mix.value(), source.value(), pan.value());
    }
    void onMixerLevelChanged(vov::MixId mix, vov::SourceId source, const utils::Level& level) override
    {
        // Rounded to whole decibels, so changes smaller than that may give the same line.
        add("level {} {} {:.0f}", mix.value(), source.value(), level.toDecibels());
    }
    // Enum values are printed as their numbers and flags as true or false; expected lines depend
    // on the numeric order of the enums.
    void onDirectMonitorModeChanged(vov::DirectMonitorMode mode) override { add("mode {}", static_cast<int>(mode)); }
    void onDirectMonitorEnabledChanged(bool on) override { add("enabled {}", on); }
    void onDirectMonitorChanged(vov::DirectMonitor value) override { add("direct {}", static_cast<int>(value)); }
    void onAutoGainInProgressChanged(vov::SourceId source, bool running) override
    {
        add("auto gain {} {}", source.value(), running);
    }
    void onVelvaneChanged(vov::SourceId source, bool on) override { add("velvane {} {}", source.value(), on); }
    void onVelvaneModeChanged(vov::SourceId source, vov::VelvaneMode mode) override
    {
        add("velvane mode {} {}", source.value(), static_cast<int>(mode));
    }
    void onPeakwardEnabledChanged(vov::SourceId source, bool on) override { add("peakward {} {}", source.value(), on); }
    void onPreampGainChanged(vov::SourceId source, const utils::Level& level) override
    {
        // Printed as a linear gain, not in decibels: a stored 43 dB on Analogue 1 gives "gain 128
        // 141.254".
        add("gain {} {:.3f}", source.value(), level.toGain());
    }
    void onPreampGainRangeChanged(vov::SourceId source, const vov::GainRange& range) override
    {
        // Only the minimum is recorded, so a change of the maximum alone would not show in the
        // text.
        add("range {} {:.0f}", source.value(), range.minimum.toDecibels());
    }
    void onSelectedInputChanged(int input) override { add("selected {}", input); }
    void onPowerModeChanged(vov::PowerMode mode) override { add("power {}", static_cast<int>(mode)); }
    void onVideoCallModeEnabledChanged(bool on) override { add("video call {}", on); }

    // Grows until FourthGenMixerDevice::heard() takes the lines and empties it.
    Strings heard;

private:
    // The format string is checked against the argument types at compile time, so a callback with
    // a wrong placeholder doesn't build.
    template <typename... Args>
    void add(fmt::format_string<Args...> format, Args&&... args)
    {
        heard.push_back(fmt::format(format, std::forward<Args>(args)...));
    }
};

// Owns the strategy under test and the objects that observe it. make() has to be called before any
// helper that uses the strategy, and may be called again for another product or sample rate.
class FourthGenMixerDevice : public appspacedevice::EmulatedAppSpaceDevice
{
protected:
    // Attached once for the life of the fixture, so repeated calls of make() don't register the
    // recorder twice.
    FourthGenMixerDevice() { reporter->addListener(recorder); }

    ~FourthGenMixerDevice() override
    {
        // The strategy goes first, while the reporter it broadcasts through and the inherited
        // device still exist. The recorder is then detached before it is destroyed as a member.
        strategy.reset();
        reporter->removeListener(recorder);
    }

    // Tests set the device's memory first, then make the strategy over it.
    void make(std::uint32_t productId = vov::KnownProductIds::Tamberly_Gen4_Quarn, bool withDirectMonitorMode = true,
        std::uint32_t sampleRate = 48000)
    {
        // The strategy was built over *device and the metadata, so it must be gone before either
        // is replaced.
        strategy.reset();
        device.reset();
        metadata = kdp::metadata::Metadata(describe(withDirectMonitorMode));
        // The state is filled in before the device is served, so the strategy finds the routes and
        // the sample rate in place when it is constructed.
        emulator->withState(
            [&](deviceemulator::DeviceState& state)
            {
                state.sampleRate = sampleRate;
                state.clockSource = 0;
                state.acceptsRateAndClock = true;
                // Slot n of table 0 joins source pin 128 + n to destination pin 768 + n; for n =
                // 2, Analogue 3 at 130 feeds Mixer Input 3 at 770.
                for (int input = 0; input < 4; ++input)
                    state.router.tables[0][static_cast<std::size_t>(input)]
                        = kdp::router::Route(static_cast<std::uint32_t>(pins::analogue1 + input),
                            static_cast<std::uint32_t>(pins::mixerInput1 + input))
                              .getWord();
            });
        // Needed before the strategy is made, because device was emptied above and is dereferenced
        // there.
        serve(metadata, productId);
        strategy = std::make_unique<vov::Tamberly4thGenKdpDeviceStrategy>(
            *device, metadata, vov::KdpDevice::ChangeBroadcaster(reporter.get()));
        // The return value is dropped on purpose: the call drains and discards the callbacks
        // queued during construction. The notifications and the journal are cleared for the same
        // reason.
        heard();
        memory->clearReceivedNotifications();
        emulator->clearJournal();
    }

    // A change made on the device, then the notification word that tells the host.
    void deviceChanges(std::size_t offset, std::initializer_list<int> bytes)
    {
        // The bytes are stored first, without a notification, so that the strategy finds the new
        // values when the word arrives. Several bytes go to consecutive offsets, which lets one
        // notification cover neighbouring members.
        memory->writeSilently(offset, appspacetest::raw(bytes));
        strategy->userDcpReceived(1);
    }

    Strings heard()
    {
        // Pending callbacks have to run before the copy is taken; otherwise a line could be
        // missing here and turn up in the next call. Each line is returned once, as the store is
        // cleared afterwards.
        testdevice::drain(reporter->getTaskSequencer());
        auto lines = recorder.heard;
        recorder.heard.clear();
        return lines;
    }

    // The 16-bit elements of a [side][mixer input] coefficient member.
    std::vector<int> coefficients(std::size_t offset) const
    {
        // 16 bytes hold 2 sides of 4 inputs. The result lists side 0 in elements 0 to 3 and side 1
        // in 4 to 7, so side 1, input 2 is element 6.
        const auto raw = memory->read(offset, 16);
        std::vector<int> values;
        // The low byte comes first: 0x34 followed by 0x12 gives 0x1234, or 4660. Testing i + 1
        // keeps the second byte of each pair inside the data if the read is short.
        for (std::size_t i = 0; i + 1 < raw.size(); i += 2)
            values.push_back(raw[i] | (raw[i + 1] << 8));
        return values;
    }

    // The mixer outputs written since the last call, in order.
    std::vector<int> mixerOutputsWritten()
    {
        std::vector<int> outputs;
        // One entry for each write request, so an output written twice is listed twice.
        for (const auto& exchange : emulator->getJournal(Pal::dcp::category::mixer, Pal::dcp::mixerCommand::write))
            outputs.push_back(exchange.request[Pal::dcp::mixerRequest::output]);
        // Empties the whole journal, not just the mixer writes, so a test that also needs other
        // exchanges has to read them before this call.
        emulator->clearJournal();
        return outputs;
    }

    kdp::metadata::Metadata metadata;
    // Made with the fixture and not in make(), so the recorder's registration and the task
    // sequencer carry over from one strategy to the next.
    std::shared_ptr<testdevice::TestDevice> reporter = std::make_shared<testdevice::TestDevice>();
    Recorder recorder;
    std::unique_ptr<vov::Tamberly4thGenKdpDeviceStrategy> strategy;
};

} // namespace fourthgenmixer
