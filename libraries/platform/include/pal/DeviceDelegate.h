#pragma once

#include <cstdint>

namespace Pal
{

// Receives the events of one device. Calls arrive on the transport's threads (see each
// transport), never on the caller's: receivers hand work to their own threads and must not block.
class DeviceDelegate
{
public:
    // The kind of long NVM operation whose progress is reported.
    enum class FirmwareOperation : std::uint32_t
    {
        erase = 0,
        program = 1,
        download = 2,
        crcCalculation = 3,
    };

    virtual ~DeviceDelegate() = default;

    virtual void mount() { }
    virtual void unmount() { }
    virtual void firmwareProgress(std::uint32_t /*percent*/, FirmwareOperation) { }
    virtual void sampleRateChanged() { }
    virtual void clockSourceChanged() { }
    virtual void clockLockChanged() { }
    virtual void bufferSizeChanged() { }
    virtual void userDcpReceived(std::uint32_t /*notificationBits*/) { }
};

} // namespace Pal
