#pragma once

// The co-processor's area of the app space ("espSpace"): its firmware version, and whether it
// runs and talks to the audio processor. The fields that drive a co-processor update are read
// by the updater itself.

#include "vov/DeviceState.h"
#include "vov/Firmware.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vov
{

// The boot record "bootAndJTAGMode", of which only the encryption flag is used.
struct BootAndJTagMode
{
    bool isFirmwareEncrypted = false;

    friend bool operator==(const BootAndJTagMode&, const BootAndJTagMode&) = default;
};

// What the co-processor asks of the host during its firmware update ("DFU_NOTIFY").
enum class FirmwareUpdateStates : std::int32_t
{
    nextBlock = 0,
    finish = 1,
    error = 2,
    clear = 3,
};

struct EspSpace
{
    FirmwareSegmentVersion firmwareVersion { { "ESP32" }, {} };
    // An unknown request reads as none.
    FirmwareUpdateStates updateState = FirmwareUpdateStates::clear;
    // The block the co-processor asks for; a number from the device, so checked before use.
    std::optional<std::uint64_t> blockId;
    std::optional<std::uint64_t> retryCountTotal;
    // True when the co-processor's flash runs release encryption.
    bool encryption = false;
    // 0 until the co-processor has started talking to the audio processor.
    std::int64_t ipcProtocolVersion = 0;
    bool espIsDead = false;
    std::optional<std::string> reasonForFail;

    friend bool operator==(const EspSpace&, const EspSpace&) = default;
};

// Failed, else running once it talks to the audio processor, else still starting.
constexpr DeviceState deriveDeviceState(const EspSpace& espSpace) noexcept
{
    if (espSpace.espIsDead)
        return DeviceState::error;
    return espSpace.ipcProtocolVersion != 0 ? DeviceState::operational : DeviceState::initialising;
}

} // namespace vov
