/*
 * Runs a co-processor update as a conversation in which the device sets the pace. Starting one
 * sends the announcement and keeps the image; from then on, changes of the app-space record decide
 * which block is sent and when the update ends. An optional time-out is restarted with each block
 * and ends the update if no further block is asked for in time. The presence of the running image
 * is the whole state: it is set once the announcement has gone out and cleared before the outcome
 * is reported, so each update reports one outcome at most.
 */
#include "vov/firmware/Esp32FirmwareUpdater.h"

#include "vov/conversions/DeviceValueConversions.h"

#include "kdp/appspace/Listener.h"
#include "pal/Device.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <utility>

namespace kdp
{

namespace command::dcp
{

namespace
{
// Lowest byte first whatever the host's own byte order: 1024, which is 0x400, is written as 00 04
// 00 00.
void putU32(std::byte* out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::byte>((value >> (8 * i)) & 0xFFu);
}

// Each byte is widened to 32 unsigned bits before the shift, so the top byte cannot run into a
// sign bit.
std::uint32_t getU32(const std::byte* in)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::to_integer<std::uint32_t>(in[i]) << (8 * i);
    return value;
}
} // namespace

std::array<std::byte, 24> FirmwareInfo::toBytes() const
{
    // Laid out by fixed offsets, 4 + 4 + 16 = 24 bytes, rather than by copying the struct, so
    // padding and host byte order cannot change what is sent.
    std::array<std::byte, 24> bytes {};
    putU32(bytes.data(), imageSize);
    putU32(bytes.data() + 4, blockSize);
    std::copy(md5.bytes.begin(), md5.bytes.end(), bytes.begin() + 8);
    return bytes;
}

std::optional<FirmwareInfo> FirmwareInfo::fromBytes(std::span<const std::byte> bytes)
{
    // Checked before anything is read: the offsets below rely on it, and the 16 bytes left after
    // the first 8 fill the digest exactly.
    if (bytes.size() != 24)
        return std::nullopt;
    FirmwareInfo info;
    info.imageSize = getU32(bytes.data());
    info.blockSize = getU32(bytes.data() + 4);
    std::copy(bytes.begin() + 8, bytes.end(), info.md5.bytes.begin());
    return info;
}

} // namespace command::dcp

namespace
{

// Sends each command with no response expected.
class PalDeviceDelegate final : public Esp32FirmwareUpdater::Transport
{
public:
    explicit PalDeviceDelegate(Pal::Device& device)
        : device(device)
    {
    }

    void initiateUpdate(const command::dcp::FirmwareInfo& info) override
    {
        const auto bytes = info.toBytes();
        send(command::dcp::coprocessorInitiateUpdate, bytes);
    }

    void sendChunk(std::span<const std::byte> chunk) override { send(command::dcp::coprocessorChunk, chunk); }

private:
    // The two null arguments mean that no response is collected, so the status is the only sign of
    // failure. It is thrown, and caught either in initiateUpdate, which returns it to the caller,
    // or in the record's handler, which ends the update.
    void send(std::uint16_t command, std::span<const std::byte> bytes)
    {
        const auto status = device.vendorDcpCommand(
            command::dcp::coprocessorUpdateCategory, command, bytes.data(), bytes.size(), nullptr, nullptr);
        if (status != 0)
            throw std::runtime_error("co-processor update command failed with status " + std::to_string(status));
    }

    Pal::Device& device;
};

} // namespace

Esp32FirmwareUpdater::Esp32FirmwareUpdater(AppSpace& appSpace, Pal::Device& device, std::unique_ptr<Listener> listener,
    std::unique_ptr<utils::TaskSequencer::TimeoutDelegate> timeout)
    : Esp32FirmwareUpdater(
        appSpace, std::make_unique<PalDeviceDelegate>(device), std::move(listener), std::move(timeout))
{
}

Esp32FirmwareUpdater::Esp32FirmwareUpdater(AppSpace& appSpace, std::unique_ptr<Transport> transport,
    std::unique_ptr<Listener> listener, std::unique_ptr<utils::TaskSequencer::TimeoutDelegate> timeout)
    : transport(std::move(transport))
    , listener(std::move(listener))
    , timeout(std::move(timeout))
    , espSpace(std::make_unique<appspace::Listener>(appSpace))
{
    // Subscribed in the constructor's body, when all the members that the handler uses are in
    // place. The handler holds this object's address, which is one reason why the updater cannot
    // be copied.
    espSpace->subscribe<vov::EspSpace>("espSpace",
        [this](appspace::Listener::Change<vov::EspSpace> change, const std::vector<int>&)
        { onEspSpaceChanged(change.oldValue, change.newValue); });
}

Esp32FirmwareUpdater::~Esp32FirmwareUpdater()
{
    // The subscription and the time-out both call back into this object, so both are ended before
    // its members go. Destroying the updater during an update reports no outcome to the listener.
    espSpace.reset();
    if (timeout)
        timeout->cancelTimeout();
}

utils::Result<void> Esp32FirmwareUpdater::initiateUpdate(std::vector<std::byte> image)
{
    if (running)
        return utils::unexpected(utils::error("a co-processor update is already running"));
    if (image.empty())
        return utils::unexpected(utils::error("the co-processor firmware image is empty"));
    // The size is announced in a 32-bit field, so a larger one would be cut short by the cast
    // below.
    if (image.size() > std::numeric_limits<std::uint32_t>::max())
        return utils::unexpected(utils::error("the co-processor firmware image is too large"));

    // The digest and size are taken here, while the image is still in place; it is moved away
    // further down.
    const command::dcp::FirmwareInfo info { static_cast<std::uint32_t>(image.size()), blockSize, utils::md5(image) };
    try
    {
        // Sent before the update counts as running. If it throws, the updater stays idle, the
        // listener hears nothing and another attempt can be made.
        transport->initiateUpdate(info);
    }
    catch (...)
    {
        return utils::unexpected(utils::Error(std::current_exception()));
    }
    running = Running { std::move(image) };
    // The size comes from the stored image, since the parameter has been moved from.
    listener->onFirmwareUpdateProgressChanged(vov::makeProgress({ 0 }, { running->image.size() }));
    // Covers the wait for the first block request; sendBlock starts the same limit afresh after
    // each block. Without a time-out delegate, an update waits for as long as the co-processor
    // stays silent.
    if (timeout)
        timeout->restartTimeout(
            [this] { fail(utils::error("the co-processor stopped answering during its update")); }, blockTimeout);
    return {};
}

// Only a change of the request itself counts: the record also carries unrelated fields.
void Esp32FirmwareUpdater::onEspSpaceChanged(const vov::EspSpace& before, const vov::EspSpace& after)
{
    // The block number is compared as well as the state, because going from block 0 to block 1
    // leaves the state at nextBlock. Changes that arrive while no update runs are ignored.
    if (! running || (before.updateState == after.updateState && before.blockId == after.blockId))
        return;
    // A notification must never throw: a failed send ends the update as a failure. The failure is
    // reported after the handler has ended: the caught exception is then held only through the
    // captured pointer, whose last release (on whichever thread reads the error) orders the free.
    std::exception_ptr failure;
    try
    {
        switch (after.updateState)
        {
            case vov::FirmwareUpdateStates::nextBlock:
                // A request without a block number sends nothing and leaves the time-out running.
                if (after.blockId)
                    sendBlock(*after.blockId);
                break;
            case vov::FirmwareUpdateStates::finish:
                finish();
                break;
            case vov::FirmwareUpdateStates::error:
                fail(utils::error(
                    "the co-processor failed its update: " + after.reasonForFail.value_or("no reason given")));
                break;
            case vov::FirmwareUpdateStates::clear:
                break;
        }
    }
    catch (...)
    {
        failure = std::current_exception();
    }
    // If the exception came from the listener's success report, the update is already cleared and
    // fail returns at once, so success is not followed by a failure.
    if (failure)
        fail(utils::Error(std::move(failure)));
}

void Esp32FirmwareUpdater::sendBlock(std::uint64_t blockId)
{
    const auto& image = running->image;
    // Rounded up, so that a last, shorter block counts: 2500 bytes make (2500 + 1023) / 1024 = 3
    // blocks. Block 2 then starts at offset 2048 and holds the remaining 452 bytes.
    const auto blocks = (image.size() + blockSize - 1) / blockSize;
    // The block number comes from the device: one beyond the image must not read past it.
    if (blockId >= blocks)
        return fail(utils::error(
            "the co-processor asked for block " + std::to_string(blockId) + " of " + std::to_string(blocks)));
    const auto offset = static_cast<std::size_t>(blockId) * blockSize;
    const auto size = std::min<std::size_t>(blockSize, image.size() - offset);
    // Sent first: if this throws, no progress is reported for the block. Progress is the end of
    // the block just sent, not a running sum, so asking again for an earlier block moves it back.
    transport->sendChunk(std::span(image).subspan(offset, size));
    listener->onFirmwareUpdateProgressChanged(vov::makeProgress({ offset + size }, { image.size() }));
    if (timeout)
        timeout->restartTimeout(
            [this] { fail(utils::error("the co-processor stopped answering during its update")); }, blockTimeout);
}

void Esp32FirmwareUpdater::finish()
{
    if (timeout)
        timeout->cancelTimeout();
    // Cleared before the listener is told, so that isUpdating is already false inside the callback
    // and a new update may be started from there.
    running.reset();
    listener->onFirmwareUpdateSucceeded();
}

void Esp32FirmwareUpdater::fail(utils::Error error)
{
    // The time-out, a bad block number, a failed send and the co-processor's own report all end
    // here. Once one of them has ended the update, the others do nothing.
    if (! running)
        return;
    if (timeout)
        timeout->cancelTimeout();
    running.reset();
    listener->onFirmwareUpdateFailed(std::move(error));
}

} // namespace kdp
