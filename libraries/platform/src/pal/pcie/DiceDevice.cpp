#include "pal/pcie/DiceDevice.h"

#include "pal/DcpProtocol.h"
#include "pal/LittleEndian.h"
#include "pal/SystemLog.h"
#include "pal/pcie/DiceRootDriver.h"

#include <array>
#include <stdexcept>

namespace Pal
{

DiceDevice::DiceDevice(std::weak_ptr<DiceRootDriver> root, std::uint64_t deviceId)
    : root(std::move(root))
    , deviceId(deviceId)
{
}

std::shared_ptr<DiceRootDriver> DiceDevice::lockRoot() const
{
    // The device layer may keep a device after its driver instance went away.
    auto r = root.lock();
    if (r == nullptr)
        throw std::runtime_error("Device is no longer connected to its driver");
    return r;
}

void DiceDevice::initialise()
{
    const Pal::syslog::Trace trace("Pal::DiceDevice::initialise()");
    DeviceBase::initialise();
    onDcpNotification(allTransportBits);
    notifyUpdates();
}

std::uint32_t DiceDevice::dcpCommand(std::uint16_t category, std::uint16_t command, const void* data,
    std::size_t dataSize, void* response, std::size_t* responseSize)
{
    const Pal::syslog::Trace trace(
        Pal::syslog::format("Pal::DiceDevice::dcpCommand(opcodeCategory: %d, opCodeIndex: %d, paramSize: %lu, "
                            "responseSize: %ld)",
            int(category), int(command), static_cast<unsigned long>(dataSize),
            static_cast<long>(responseSize != nullptr ? *responseSize : 0)),
        "Pal::DiceDevice::dcpCommand()");
    return lockRoot()->dcpCommand(deviceId, category, command, data, dataSize, response, responseSize);
}

bool DiceDevice::canSampleRate(std::uint32_t rate)
{
    Pal::syslog::info("Pal::DiceDevice::canSampleRate(%d)", int(rate));
    return lockRoot()->canSampleRate(rate);
}

void DiceDevice::setSampleRate(std::uint32_t rate)
{
    Pal::syslog::info("Pal::DiceDevice::setSampleRate(%d)", int(rate));
    lockRoot()->setSampleRate(rate);
}

std::uint32_t DiceDevice::getSampleRate()
{
    return lockRoot()->getSampleRate();
}

void DiceDevice::setClockSource(std::uint32_t clockSource)
{
    Pal::syslog::info("Pal::DiceDevice::setClockSource(%d)", int(clockSource));
    lockRoot()->setClockSource(clockSource);
}

std::uint32_t DiceDevice::getClockSource()
{
    std::lock_guard lock(mutex);
    return clockState.clockSource;
}

bool DiceDevice::isClockLocked()
{
    std::lock_guard lock(mutex);
    return clockState.locked != 0;
}

std::uint32_t DiceDevice::getBufferSize()
{
    return lockRoot()->getBufferSize();
}

std::uint32_t DiceDevice::getMinBufferSize()
{
    return lockRoot()->getMinBufferSize();
}

std::uint32_t DiceDevice::getMaxBufferSize()
{
    return lockRoot()->getMaxBufferSize();
}

void DiceDevice::setBufferSize(std::uint32_t frames)
{
    lockRoot()->setBufferSize(frames);
}

std::uint32_t DiceDevice::readClockWord(std::uint16_t command)
{
    std::array<std::uint8_t, 4> answer {};
    std::size_t size = answer.size();
    dcpCommand(dcp::category::dd2Clock, command, nullptr, 0, answer.data(), &size);
    return littleEndian::read<std::uint32_t>(answer.data());
}

void DiceDevice::onDcpNotification(std::uint32_t bits)
{
    const Pal::syslog::Trace trace(
        Pal::syslog::format("Pal::DiceDevice::onDcpNotification(%x)", bits), "Pal::DiceDevice::onDcpNotification()");
    std::lock_guard lock(mutex);
    if ((bits & (1u << 3)) != 0)
    {
        const auto answer = readClockWord(dcp::clockCommand::lockState);
        Pal::syslog::verbose("oldLock:%x  newLock:%x", clockState.locked, answer & 1u);
        clockState.locked = answer & 1u;
    }
    if ((bits & ((1u << 2) | (1u << 3))) != 0)
    {
        std::array<std::uint8_t, 8> info {};
        std::size_t size = info.size();
        dcpCommand(dcp::category::dd2Clock, dcp::clockCommand::info, nullptr, 0, info.data(), &size);
        ClockState fresh = clockState;
        fresh.clockInfo = littleEndian::read<std::uint32_t>(info.data());
        fresh.clockSource = littleEndian::read<std::uint16_t>(info.data() + 4);
        fresh.clockInfoExtra = littleEndian::read<std::uint16_t>(info.data() + 6);
        Pal::syslog::verbose("oldClockInfo: %d:%d:%d  newClockInfo:%d:%d:%d", int(clockState.clockInfo),
            int(clockState.clockSource), int(clockState.clockInfoExtra), int(fresh.clockInfo), int(fresh.clockSource),
            int(fresh.clockInfoExtra));
        clockState = fresh;
        clockState.clockValue = readClockWord(dcp::clockCommand::value);
    }
    pendingNotifications |= bits;
}

std::uint32_t DiceDevice::notifyUpdates()
{
    const Pal::syslog::Trace trace("Pal::DiceDevice::notifyUpdates()");
    std::lock_guard lock(mutex);
    bool reported = false;
    callDelegate(
        [&](Pal::DeviceDelegate& delegate)
        {
            if (clockState.locked != previousClockState.locked)
            {
                delegate.clockLockChanged();
                reported = true;
            }
            if (clockState.clockSource != previousClockState.clockSource)
            {
                delegate.clockSourceChanged();
                reported = true;
            }
            if ((pendingNotifications & userNotificationMask) != 0)
            {
                delegate.userDcpReceived(pendingNotifications & userNotificationMask);
                reported = true;
            }
        });
    previousClockState = clockState;
    pendingNotifications = 0;
    return reported ? 1 : 0;
}

void DiceDevice::sampleRateChanged()
{
    callDelegate([&](Pal::DeviceDelegate& delegate) { delegate.sampleRateChanged(); });
}

void DiceDevice::clockSourceChanged()
{
    callDelegate([&](Pal::DeviceDelegate& delegate) { delegate.clockSourceChanged(); });
}

void DiceDevice::bufferSizeChanged()
{
    callDelegate([&](Pal::DeviceDelegate& delegate) { delegate.bufferSizeChanged(); });
}

} // namespace Pal
