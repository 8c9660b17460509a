#include "korvalund/oca/DeviceInfo.h"

#include <string_view>

namespace korvalund::oca
{

std::vector<std::string> variantAttributesOf(int productId, std::string_view serialNumber)
{
    if (productId == 0x4E19 && serialNumber.starts_with("SY"))
        return { "orvane" };
    return {};
}

namespace detail
{

DeviceInfoBlockAdapter::DeviceInfoBlockAdapter(const DeviceInfoConfig& config)
    : StaticBlockAdapter("DeviceInfo")
{
    productName.update(config.productName);
    productId.update(static_cast<std::uint32_t>(config.productId));
    serialNumber.update(config.serialNumber);
    firmwareVersion.update(config.firmwareVersion);
    if (! config.variantAttributes.empty())
    {
        std::string joined;
        for (const auto& attribute : config.variantAttributes)
            joined += (joined.empty() ? "" : "-") + attribute;
        variantAttributes.update(joined);
        hasVariantAttributes = true;
    }
}

std::vector<aes70::device::object*> DeviceInfoBlockAdapter::list_members()
{
    std::vector<aes70::device::object*> members { &productName, &productId, &serialNumber, &firmwareVersion };
    if (hasVariantAttributes)
        members.push_back(&variantAttributes);
    return members;
}

UnsupportedDeviceInfoBlockAdapter::UnsupportedDeviceInfoBlockAdapter(const UnsupportedDeviceInfoConfig& config)
    : StaticBlockAdapter("UnsupportedDeviceInfo")
{
    productName.update(config.productName.value_or("Unknown"));
    productId.update(config.productId);
}

std::vector<aes70::device::object*> UnsupportedDeviceInfoBlockAdapter::list_members()
{
    return { &productName, &productId };
}

} // namespace detail

} // namespace korvalund::oca
