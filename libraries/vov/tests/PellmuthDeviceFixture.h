#pragma once

// A device of the Pellmuth family as the emulator serves it: a hand-written description whose
// members sit where the family's firmware keeps them, the description served in chunks, and the
// real protocol-backed device running the strategy on its own sequencer. Tests talk to it
// through a device handle and wait for the reports they expect.

#include "vov/Device.h"
#include "vov/KnownProductIds.h"
#include "vov/device/KdpDevice.h"
#include "vov/families/pellmuth/PellmuthKdpDeviceStrategy.h"
#include "vov/strategy/KdpDeviceStrategyFactory.h"

#include "../../kdp/tests/DescriptionText.h"
#include "BehaviourDeviceFixture.h"
#include "ProbeStrategy.h"
#include "deviceemulator/VendorMetadata.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pellmuthtest
{

// Notification bits the device raises for the members the strategy reports.
inline constexpr std::uint32_t phantomBits = 0x01;
inline constexpr std::uint32_t muteBits = 0x02;
inline constexpr std::uint32_t gainBits = 0x04;
inline constexpr std::uint32_t dspBits = 0x08;
inline constexpr std::uint32_t autoGainBits = 0x10;
inline constexpr std::uint32_t bluetoothBits = 0x40;

// The deferred and the immediate save to flash.
inline constexpr int deferredSave = 31;
inline constexpr int immediateSave = 30;

// Members the strategy requests go through the parameter buffer ("parameterIndex",
// "parameterValue"); the others are written directly. Optional members can be left out to make
// a description without them.
inline std::string description(const std::vector<std::string>& leftOut = {}, int postCompressorCoefficients = 15)
{
    const std::vector<std::pair<std::string, std::string>> members {
        { "parameterIndex", R"({"type": "int32", "offset": 0, "size": 4})" },
        { "parameterValue", R"({"type": "int32", "offset": 4, "size": 4})" },
        { "enablePhantomPower", R"({"type": "bit", "offset": 8, "size": 1, "array-shape": [8],
            "set-via-parameter-buffer": true, "notify-device": 10, "notify-client": 1})" },
        { "inputMutes", R"({"type": "bool", "offset": 9, "size": 2, "array-shape": [2],
            "set-via-parameter-buffer": true, "notify-device": 11, "notify-client": 2})" },
        { "preampGainStage", R"({"type": "uint8", "offset": 11, "size": 2, "array-shape": [2],
            "set-via-parameter-buffer": true, "notify-device": 12, "notify-client": 4})" },
        { "inputDSP", R"({"type": "bool", "offset": 13, "size": 2, "array-shape": [2],
            "set-via-parameter-buffer": true, "notify-device": 13, "notify-client": 8})" },
        { "DSPPreset", R"({"type": "uint8", "offset": 15, "size": 2, "array-shape": [2], "notify-device": 14})" },
        { "enableInputVelvane",
            R"({"type": "bool", "offset": 17, "size": 2, "array-shape": [2], "notify-device": 15})" },
        { "autogainInProgress", R"({"type": "bool", "offset": 19, "size": 2, "array-shape": [2],
            "set-via-parameter-buffer": true, "notify-device": 16, "notify-client": 16})" },
        { "autogainExitStatus",
            R"({"type": "uint8", "offset": 21, "size": 2, "array-shape": [2], "notify-client": 32})" },
        { "hotTargetNegDBFS", R"({"type": "int16", "offset": 23, "size": 2, "notify-device": 17})" },
        { "directMonitorMainOffset", R"({"type": "uint16", "offset": 25, "size": 2, "notify-device": 18})" },
        { "bootAndJTAGMode", R"({"type": "uint8", "offset": 27, "size": 1})" },
        { "enableMSD", R"({"type": "bool", "offset": 28, "size": 1, "notify-device": 19})" },
        { "powerCycleCounter", R"({"type": "uint32", "offset": 29, "size": 4, "notify-device": 20})" },
        { "versionStageRelease", R"({"type": "uint16", "offset": 33, "size": 2})" },
        { "versionBuildNr", R"({"type": "uint16", "offset": 35, "size": 2})" },
        { "mixerLevels", R"({"type": "int8", "offset": 37, "size": 6, "array-shape": [6], "notify-device": 21})" },
        { "mixerMutes", R"({"type": "bool", "offset": 43, "size": 6, "array-shape": [6], "notify-device": 22})" },
        { "bluetoothVolume", R"({"type": "int8", "offset": 49, "size": 1, "notify-device": 23, "notify-client": 64})" },
        { "parameterChannel", R"({"type": "int32", "offset": 50, "size": 4, "notify-device": 24})" },
        { "compressorParams", R"({"type": "compressorRecord", "offset": 54, "size": 56, "array-shape": [2],
            "notify-device": 25})" },
        { "preCompFilterCoeffs", R"({"type": "preCompRecord", "offset": 110, "size": 80, "array-shape": [2],
            "notify-device": 26})" },
        { "PEQCoeffs",
            R"({"type": "peqRecord", "offset": 190, "size": )" + std::to_string(8 * postCompressorCoefficients)
                + R"(, "array-shape": [2], "notify-device": 27})" },
        { "filterParameters", R"({"type": "filterRecord", "offset": 310, "size": 160, "array-shape": [2, 5]})" },
        { "filterParametersInitialisedMagicNumberFlag", R"({"type": "uint32", "offset": 470, "size": 4})" },
    };
    std::string text;
    for (const auto& [name, declaration] : members)
    {
        if (std::find(leftOut.begin(), leftOut.end(), name) != leftOut.end())
            continue;
        text += (text.empty() ? "\"" : ", \"") + name + "\": " + declaration;
    }
    return kdptest::descriptionText(R"({"product-name": "Pellmuth"})",
        R"("enums": {"eDEV_KDP_USER_MESSAGE_TYPE": {"type": "uint32", "enumerators": {
      "eMSG_FLASH_CTRL": 30, "eMSG_FLASH_CTRL_DEFERRED": 31}}},
  "structs": {
    "compressorRecord": {"members": {
      "enable": {"type": "int32", "offset": 0, "size": 4}, "threshold": {"type": "int32", "offset": 4, "size": 4},
      "ratio": {"type": "int32", "offset": 8, "size": 4}, "width": {"type": "int32", "offset": 12, "size": 4},
      "attackMs": {"type": "int32", "offset": 16, "size": 4}, "releaseMs": {"type": "int32", "offset": 20, "size": 4},
      "makeUpGain": {"type": "int32", "offset": 24, "size": 4}}},
    "preCompRecord": {"members": {
      "filterCoefficients": {"type": "int32", "offset": 0, "size": 40, "array-shape": [10]}}},
    "peqRecord": {"members": {
      "filterCoefficients": {"type": "int32", "offset": 0, "size": )"
            + std::to_string(4 * postCompressorCoefficients) + R"(, "array-shape": [)"
            + std::to_string(postCompressorCoefficients) + R"(]}}},
    "filterRecord": {"members": {
      "type": {"type": "int32", "offset": 0, "size": 4}, "frequency": {"type": "uint32", "offset": 4, "size": 4},
      "q": {"type": "uint32", "offset": 8, "size": 4}, "gain": {"type": "uint32", "offset": 12, "size": 4}}},
    "APP_SPACE": {"parameter-buffer": {"index": "parameterIndex", "value": "parameterValue"}, "members": {)"
            + text + "}}}");
}

// Writes down the reports of the strategy as text; tests wait for the lines they expect.
class ReportJournal : public vov::DeviceListener
{
public:
    void onPhantomPowerChanged(vov::SourceId input, bool on) override { add("phantom {} {}", input.value(), on); }
    void onPreampMuteChanged(vov::SourceId input, bool muted) override { add("mute {} {}", input.value(), muted); }
    void onPreampGainChanged(vov::SourceId input, const utils::Level& level) override
    {
        add("gain {} {:.1f} dB", input.value(), level.toDecibels());
    }
    void onDspChanged(vov::SourceId input, bool on) override { add("dsp {} {}", input.value(), on); }
    void onAutoGainInProgressChanged(vov::SourceId input, bool running) override
    {
        add("auto gain {} {}", input.value(), running);
    }
    void onMixerLevelChanged(vov::MixId mix, vov::SourceId source, const utils::Level& level) override
    {
        add("mixer level {} {} {:.1f} dB", mix.value(), source.value(), level.toDecibels());
    }

    probe::Journal lines;

private:
    template <typename... Args>
    void add(fmt::format_string<Args...> format, Args&&... args)
    {
        lines.add(fmt::format(format, std::forward<Args>(args)...));
    }
};

class PellmuthFactory : public vov::KdpDeviceStrategyFactory
{
public:
    std::unique_ptr<vov::KdpDeviceStrategy> makeDeviceStrategy(
        Pal::Device& device, vov::KdpDevice::ChangeBroadcaster owner, const utils::TaskSequencer&) override
    {
        return std::make_unique<vov::PellmuthKdpDeviceStrategy>(device, owner);
    }
};

class PellmuthDevice : public behaviourtest::BehaviourDevice
{
protected:
    explicit PellmuthDevice(const std::string& text = description())
        : BehaviourDevice(text)
    {
        deviceemulator::serveMetadata(*emulator, deviceemulator::makeMetadataBlob(text));
        emulator->withState(
            [](deviceemulator::DeviceState& s)
            {
                s.system.productId = vov::KnownProductIds::Pellmuth_Two;
                s.sampleRate = 48000;
            });
    }

    // The emulated device as a second host sees it, for what the strategy keeps outside its
    // app space (the environment and settings segments).
    Pal::Device& inspector()
    {
        if (! inspectorReady)
            device.initialise();
        inspectorReady = true;
        return device;
    }

    template <typename F>
    decltype(auto) state(F&& f)
    {
        return emulator->withState(std::forward<F>(f));
    }

    // Builds the device, and the strategy with it, over what the emulator holds now.
    vov::Device& startDevice()
    {
        platform = std::make_shared<deviceemulator::EmulatedDevice>(emulator);
        platform->initialise();
        pellmuth = std::make_shared<vov::KdpDevice>(platform, std::make_unique<PellmuthFactory>());
        handle = vov::Device(pellmuth);
        handle.addListener(journal);
        settle();
        emulator->clearJournal();
        return handle;
    }

    // Waits until the device's sequencer has run everything queued so far, the reports queued
    // by those tasks included.
    void settle() const
    {
        testdevice::drain(pellmuth->getTaskSequencer());
        testdevice::drain(pellmuth->getTaskSequencer());
    }

    std::vector<std::string> reports()
    {
        settle();
        return journal.lines.get();
    }

    bool waitFor(const std::string& line) { return journal.lines.waitFor(line); }

    // The coefficient of one mixer input in one mixer output, as a linear gain.
    float coefficient(int input, int output)
    {
        return state(
            [&](const deviceemulator::DeviceState& s)
            {
                const auto& mixer = s.mixer;
                return static_cast<float>(mixer.coefficients[static_cast<std::size_t>(output * mixer.inputs + input)])
                    / static_cast<float>(1 << mixer.unityGainShift);
            });
    }

    // Before the handle, which takes it off the device when it goes: reports still queued then
    // reach it.
    ReportJournal journal;
    std::shared_ptr<deviceemulator::EmulatedDevice> platform;
    std::shared_ptr<vov::KdpDevice> pellmuth;
    vov::Device handle { std::weak_ptr<vov::Device::Implementation> {} };

private:
    bool inspectorReady = false;
};

// The error's message, or "succeeded".
template <typename T>
std::string outcome(const utils::Result<T>& result)
{
    return result ? std::string("succeeded") : result.error().what();
}

} // namespace pellmuthtest
