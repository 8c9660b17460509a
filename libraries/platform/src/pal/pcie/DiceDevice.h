#pragma once

#include "pal/DeviceBase.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace Pal
{

class DiceRootDriver;

// One device on a bus behind the PCIe/Thunderbolt driver. Its DCP commands go through its root
// and may come from any thread; its sample rate, clock source and buffer size are the bus's.
// Notifications and the clock state are handled on the root's notification thread.
class DiceDevice : public DeviceBase
{
public:
    static constexpr std::uint32_t allTransportBits = 0x1FFFFF;
    static constexpr std::uint32_t userNotificationMask = 0xFFE00000;

    DiceDevice(std::weak_ptr<DiceRootDriver> root, std::uint64_t deviceId);

    std::uint64_t getDeviceId() const noexcept { return deviceId; }

    void initialise() override;
    std::uint32_t dcpCommand(std::uint16_t category, std::uint16_t command, const void* data, std::size_t dataSize,
        void* response, std::size_t* responseSize) override;
    std::uint32_t maxTransferSize() const override { return 1024; }

    bool canSampleRate(std::uint32_t rate) override;
    void setSampleRate(std::uint32_t rate) override;
    std::uint32_t getSampleRate() override;
    void setClockSource(std::uint32_t clockSource) override;
    std::uint32_t getClockSource() override;
    bool isClockLocked() override;
    std::uint32_t getBufferSize() override;
    std::uint32_t getMinBufferSize() override;
    std::uint32_t getMaxBufferSize() override;
    void setBufferSize(std::uint32_t frames) override;

    void onDcpNotification(std::uint32_t bits) override;
    std::uint32_t notifyUpdates() override;

    void sampleRateChanged();
    void clockSourceChanged();
    void bufferSizeChanged();

private:
    struct ClockState
    {
        std::uint32_t clockInfo = 0;
        std::uint32_t clockValue = 0;
        std::uint16_t clockSource = 0;
        std::uint16_t clockInfoExtra = 0;
        std::uint32_t locked = 0;
    };

    std::shared_ptr<DiceRootDriver> lockRoot() const;
    std::uint32_t readClockWord(std::uint16_t command);

    std::recursive_mutex mutex;
    const std::weak_ptr<DiceRootDriver> root;
    const std::uint64_t deviceId;
    ClockState clockState;
    ClockState previousClockState;
    std::uint32_t pendingNotifications = allTransportBits;
};

} // namespace Pal
