#include "deviceemulator/EmulatedDevice.h"

#include <algorithm>
#include <stdexcept>

namespace deviceemulator
{

EmulatedDevice::EmulatedDevice(std::shared_ptr<DeviceEmulator> emulator, std::uint32_t maxTransferSize)
    : emulator(std::move(emulator))
    , maxTransfer(maxTransferSize)
{
    setSleepFunction([](std::chrono::milliseconds) {});
    this->emulator->setNotificationSink([this](std::uint32_t bits)
        { callDelegate([&](Pal::DeviceDelegate& delegate) { delegate.userDcpReceived(bits); }); });
}

EmulatedDevice::~EmulatedDevice()
{
    emulator->setNotificationSink({});
}

std::uint32_t EmulatedDevice::dcpCommand(std::uint16_t category, std::uint16_t command, const void* data,
    std::size_t dataSize, void* response, std::size_t* responseSize)
{
    const auto capacity = response != nullptr && responseSize != nullptr ? *responseSize : 0;
    // Callers must split their requests; a test should fail loudly when one does not.
    if (dataSize > maxTransfer)
        throw std::logic_error("DCP transfer larger than the maximum transfer size");

    const auto reply
        = emulator->execute(category, command, { static_cast<const std::uint8_t*>(data), dataSize }, capacity);
    if (! reply.acknowledged)
        throw std::runtime_error("DCP acknowledgement lost");

    const auto kept = std::min(capacity, reply.data.size());
    if (kept > 0)
        std::copy_n(reply.data.begin(), kept, static_cast<std::uint8_t*>(response));
    if (responseSize != nullptr)
        *responseSize = kept;
    return reply.status;
}

std::uint32_t EmulatedDevice::getSampleRate()
{
    if (const auto rate = emulator->withState([](const DeviceState& state) { return state.sampleRate; }))
        return *rate;
    return DeviceBase::getSampleRate();
}

// What the operating system would take lands in the state; otherwise the generic device answers.
namespace
{
template <typename Store>
bool acceptRateOrClock(DeviceEmulator& emulator, Store store)
{
    return emulator.withState(
        [&store](DeviceState& state)
        {
            if (state.acceptsRateAndClock)
                store(state);
            return state.acceptsRateAndClock;
        });
}
} // namespace

void EmulatedDevice::setSampleRate(std::uint32_t rate)
{
    if (! acceptRateOrClock(*emulator, [rate](DeviceState& state) { state.sampleRate = rate; }))
        DeviceBase::setSampleRate(rate);
}

void EmulatedDevice::setClockSource(std::uint32_t clockSource)
{
    if (! acceptRateOrClock(*emulator, [clockSource](DeviceState& state) { state.clockSource = clockSource; }))
        DeviceBase::setClockSource(clockSource);
}

std::uint32_t EmulatedDevice::getClockSource()
{
    if (const auto clock = emulator->withState([](const DeviceState& state) { return state.clockSource; }))
        return *clock;
    return DeviceBase::getClockSource();
}

std::uint32_t EmulatedDevice::maxTransferSize() const
{
    return maxTransfer;
}

} // namespace deviceemulator
