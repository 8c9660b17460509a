#include "korvalund/oca/DeviceManager.h"

#include <utility>

namespace korvalund::oca::details
{

DeviceManagerAdapter::DeviceManagerAdapter(DeviceManagerConfig config)
    : role(std::move(config.role).value_or("DeviceManager"))
    , deviceName(std::move(config.deviceName))
    , description { std::move(config.manufacturer).value_or(""), std::move(config.modelName).value_or(""),
        std::move(config.version).value_or("") }
    , enabled(config.enabled)
{
}

} // namespace korvalund::oca::details
