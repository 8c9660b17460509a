#pragma once

#include "deviceemulator/DeviceEmulator.h"

#include "pal/DeviceBase.h"

#include <memory>

namespace deviceemulator
{

// The real DeviceBase over the emulator as its DCP primitive, so that every test above the
// transport runs the generic device code. Waits of the erase poll are skipped unless a test
// installs its own sleep function. Notification bits that the emulator raises go to the
// delegate's userDcpReceived whole, on the thread that raised them.
class EmulatedDevice : public Pal::DeviceBase
{
public:
    static constexpr std::uint32_t defaultMaxTransferSize = 1024;

    explicit EmulatedDevice(
        std::shared_ptr<DeviceEmulator> emulator, std::uint32_t maxTransferSize = defaultMaxTransferSize);
    ~EmulatedDevice() override;

    std::uint32_t dcpCommand(std::uint16_t category, std::uint16_t command, const void* data, std::size_t dataSize,
        void* response, std::size_t* responseSize) override;
    std::uint32_t maxTransferSize() const override;
    std::uint32_t getSampleRate() override;
    // What a transport would hand to the operating system lands in the state when the state
    // accepts it.
    void setSampleRate(std::uint32_t rate) override;
    void setClockSource(std::uint32_t clockSource) override;
    std::uint32_t getClockSource() override;

    DeviceEmulator& getEmulator() const noexcept { return *emulator; }

private:
    std::shared_ptr<DeviceEmulator> emulator;
    std::uint32_t maxTransfer;
};

} // namespace deviceemulator
