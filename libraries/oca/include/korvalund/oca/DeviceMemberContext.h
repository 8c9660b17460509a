#pragma once

// A child of a device's root block, held for as long as the context lives: building the context
// adds the child, destroying it takes the child off the device again.

#include "aes70/DeviceImpl.h"

#include <memory>
#include <utility>

namespace korvalund::oca
{

template <class Child>
class DeviceMemberContext
{
public:
    DeviceMemberContext() = default;

    DeviceMemberContext(aes70::dynamic_device::device_impl& device, std::shared_ptr<Child> child)
        : device(&device)
        , child(std::move(child))
    {
        if (this->child && ! device.get_root_block().add(this->child))
            this->child.reset();
    }

    DeviceMemberContext(DeviceMemberContext&& other) noexcept
        : device(std::exchange(other.device, nullptr))
        , child(std::move(other.child))
    {
    }

    DeviceMemberContext& operator=(DeviceMemberContext&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            device = std::exchange(other.device, nullptr);
            child = std::move(other.child);
        }
        return *this;
    }

    ~DeviceMemberContext() { reset(); }

    // Takes the child off the device and lets it go.
    void reset()
    {
        if (device != nullptr && child)
            device->get_root_block().remove(*child);
        child.reset();
    }

    const std::shared_ptr<Child>& get() const noexcept { return child; }

private:
    aes70::dynamic_device::device_impl* device = nullptr;
    std::shared_ptr<Child> child;
};

} // namespace korvalund::oca
