#include "device/VirtualDevice.h"

#include "model/Model.h"

#include "vov/Device.h"

#include <atomic>

namespace tamberly
{

namespace
{

// Options are built on several threads (the dialog, the command line, tests), so the counter is
// atomic; the numbering is unchanged.
std::atomic<std::int32_t> serialNumberCounter { 0 };

} // namespace

VirtualDevice::Options VirtualDevice::Options::withFirmwareVersion(std::string version) const
{
    auto copy = *this;
    copy.firmwareVersion = std::move(version);
    return copy;
}

std::string VirtualDevice::generateSerialNumber(const std::string& prefix)
{
    auto number = std::to_string(serialNumberCounter.fetch_add(1, std::memory_order_relaxed) + 1);
    if (number.size() < 10)
        number.insert(0, 10 - number.size(), '0');
    return prefix + "VD" + number;
}

bool VirtualDevice::isVirtualDevice(const std::string& serialNumber)
{
    return hasSimulatedDeviceSerialNumber(juce::String::fromUTF8(serialNumber.data(), int(serialNumber.size())));
}

bool VirtualDevice::isVirtualDevice(const vov::Device& device)
{
    const auto serialNumber = device.getSerialNumber().await();
    return serialNumber && isVirtualDevice(*serialNumber);
}

VirtualDevice::Options getVirtualDeviceOptionsToConnect(VirtualDevice::Options base, bool appUpdate,
    bool firmwareUpdate, FirmwareUpdateSabotageMethod sabotageMethod, bool meterSweep, bool lowPower, bool msdMode)
{
    if (appUpdate)
    {
        // Newer than any firmware the application carries.
        base.firmwareVersion = "9.9.9.9";
    }
    else if (firmwareUpdate)
    {
        // Older than any.
        base.firmwareVersion = "0.0.0.0";
        base.firmwareUpdateSabotageMethod = sabotageMethod;
    }
    if (meterSweep)
        base.meteringMode = 2;
    base.lowPowerMode = lowPower;
    base.msdMode = msdMode;
    return base;
}

} // namespace tamberly
