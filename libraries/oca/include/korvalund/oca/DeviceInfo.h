/*
 * Presents the identity of a device as blocks of sensors. Each public class is a StaticBlock over
 * an adapter that holds the sensors by value and names its children through list_members(); the
 * configuration passes through the public constructor to that base. Neither adapter declares an
 * update operation.
 */
#pragma once

// The device information blocks: "DeviceInfo" of a supported device's tree and
// "UnsupportedDeviceInfo", the whole tree of a device the remote does not support.

#include "korvalund/oca/DeviceConfigs.h"
#include "korvalund/oca/Sensors.h"
#include "korvalund/oca/StaticBlock.h"

#include <vector>

namespace korvalund::oca
{

namespace detail
{

class DeviceInfoBlockAdapter : public StaticBlockAdapter
{
public:
    explicit DeviceInfoBlockAdapter(const DeviceInfoConfig& config);
    // The returned pointers own nothing: the sensors are fields of this adapter and end with it.
    std::vector<aes70::device::object*> list_members();

private:
    sensors::StringSensor productName { "ProductName" };
    sensors::Uint32Sensor productId { "ProductId" };
    sensors::StringSensor serialNumber { "SerialNumber" };
    sensors::StringSensor firmwareVersion { "FirmwareVersion" };
    sensors::StringSensor variantAttributes { "VariantAttributes" };
    // Starts false. The sensor above is a plain field and no optional, so it exists whichever
    // value this flag has.
    bool hasVariantAttributes = false;
};

class UnsupportedDeviceInfoBlockAdapter : public StaticBlockAdapter
{
public:
    explicit UnsupportedDeviceInfoBlockAdapter(const UnsupportedDeviceInfoConfig& config);
    std::vector<aes70::device::object*> list_members();

private:
    sensors::StringSensor productName { "ProductName" };
    sensors::Uint32Sensor productId { "ProductId" };
};

} // namespace detail

class DeviceInfo : public StaticBlock<detail::DeviceInfoBlockAdapter>
{
public:
    using Base = StaticBlock<detail::DeviceInfoBlockAdapter>;

    explicit DeviceInfo(const DeviceInfoConfig& config)
        : Base(config)
    {
    }
};

class UnsupportedDeviceInfo : public StaticBlock<detail::UnsupportedDeviceInfoBlockAdapter>
{
public:
    using Base = StaticBlock<detail::UnsupportedDeviceInfoBlockAdapter>;

    explicit UnsupportedDeviceInfo(const UnsupportedDeviceInfoConfig& config)
        : Base(config)
    {
    }
};

} // namespace korvalund::oca
