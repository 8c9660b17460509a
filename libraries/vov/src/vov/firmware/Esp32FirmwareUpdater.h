#pragma once

// Updates the firmware of a device's ESP32 co-processor. The host announces the image (its
// size, block size and MD5), then the co-processor asks for it block by block through its
// app-space record "espSpace" and finally reports that it has finished or failed. Progress,
// success and failure go to the updater's own listener, never to whoever started the update.
//
// Owned by the device's task sequencer thread, like the app space it follows: the record's
// changes and the time-out arrive there.

#include "vov/Firmware.h"
#include "vov/firmware/EspSpace.h"

#include "utils/Digest.h"
#include "utils/Error.h"
#include "utils/TaskSequencer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Pal
{
class Device;
}

namespace kdp
{

class AppSpace;

namespace appspace
{
class Listener;
}

namespace command::dcp
{

inline constexpr std::uint16_t coprocessorUpdateCategory = 9;
inline constexpr std::uint16_t coprocessorInitiateUpdate = 0;
inline constexpr std::uint16_t coprocessorChunk = 1;

// What the co-processor is told before the first block, little-endian: u32 image size, u32
// block size, then the image's 16-byte MD5.
struct FirmwareInfo
{
    std::uint32_t imageSize = 0;
    std::uint32_t blockSize = 0;
    utils::Md5 md5;

    std::array<std::byte, 24> toBytes() const;
    // None unless exactly 24 bytes.
    static std::optional<FirmwareInfo> fromBytes(std::span<const std::byte> bytes);
};

} // namespace command::dcp

class Esp32FirmwareUpdater
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onFirmwareUpdateProgressChanged(vov::FirmwareUpdateProgress progress) = 0;
        virtual void onFirmwareUpdateSucceeded() = 0;
        virtual void onFirmwareUpdateFailed(utils::Error error) = 0;
    };

    // How the commands reach the co-processor; transport failures are thrown.
    class Transport
    {
    public:
        virtual ~Transport() = default;
        virtual void initiateUpdate(const command::dcp::FirmwareInfo& info) = 0;
        virtual void sendChunk(std::span<const std::byte> chunk) = 0;
    };

    // The longest the co-processor may stay silent during an update.
    static constexpr std::chrono::seconds blockTimeout { 30 };
    static constexpr std::uint32_t blockSize = 1024;

    // The app space and the device must outlive the updater.
    Esp32FirmwareUpdater(AppSpace& appSpace, Pal::Device& device, std::unique_ptr<Listener> listener,
        std::unique_ptr<utils::TaskSequencer::TimeoutDelegate> timeout);
    Esp32FirmwareUpdater(AppSpace& appSpace, std::unique_ptr<Transport> transport, std::unique_ptr<Listener> listener,
        std::unique_ptr<utils::TaskSequencer::TimeoutDelegate> timeout);
    ~Esp32FirmwareUpdater();

    Esp32FirmwareUpdater(const Esp32FirmwareUpdater&) = delete;
    Esp32FirmwareUpdater& operator=(const Esp32FirmwareUpdater&) = delete;

    // Announces the image; the blocks follow as the co-processor asks for them. Fails, and
    // reports nothing, while another update runs, for an empty or oversized image, or when the
    // announcement cannot be sent.
    utils::Result<void> initiateUpdate(std::vector<std::byte> image);
    bool isUpdating() const noexcept { return running.has_value(); }

private:
    struct Running
    {
        std::vector<std::byte> image;
    };

    void onEspSpaceChanged(const vov::EspSpace& before, const vov::EspSpace& after);
    void sendBlock(std::uint64_t blockId);
    void finish();
    void fail(utils::Error error);

    std::unique_ptr<Transport> transport;
    std::unique_ptr<Listener> listener;
    std::unique_ptr<utils::TaskSequencer::TimeoutDelegate> timeout;
    std::optional<Running> running;
    // Last: its subscription calls into the members above.
    std::unique_ptr<appspace::Listener> espSpace;
};

} // namespace kdp
