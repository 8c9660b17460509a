#pragma once

// An emulated device whose clock source and lock the test sets directly: they come from the
// audio side of the transport, not from DCP. It counts the reads and keeps the sources the host
// asked for.

#include "deviceemulator/EmulatedDevice.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace testdevice
{

class ClockedDevice : public deviceemulator::EmulatedDevice
{
public:
    using EmulatedDevice::EmulatedDevice;

    void setClockSource(std::uint32_t source) override
    {
        requestedClockSources.push_back(source);
        if (refuseClockSource)
            throw std::runtime_error("clock source refused");
    }
    std::uint32_t getClockSource() override
    {
        ++clockSourceReads;
        return clockSource;
    }
    bool isClockLocked() override
    {
        ++lockReads;
        return locked;
    }

    std::uint32_t clockSource = 0;
    bool locked = false;
    bool refuseClockSource = false;
    int clockSourceReads = 0;
    int lockReads = 0;
    std::vector<std::uint32_t> requestedClockSources;
};

} // namespace testdevice
