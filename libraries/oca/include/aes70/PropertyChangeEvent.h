#pragma once

// A change-event hook that an implementation holds for each property it announces on program
// updates. The object's init() binds it; until then, and after deinit(), sending does nothing.

#include "aes70/Device.h"
#include "aes70/Object.h"
#include "aes70/Types.h"

namespace aes70
{

template <class T>
class property_change_event
{
public:
    explicit property_change_event(OcaPropertyID property)
        : property(property)
    {
    }

    void bind(device::object& object) noexcept { owner = &object; }
    void unbind() noexcept { owner = nullptr; }

    // Whether the object was on a device.
    bool send(OcaPropertyChangeType, const T& value)
    {
        if (owner == nullptr || owner->get_device() == nullptr)
            return false;
        return device::notify_property_changed(*owner->get_device(), owner->get_ono(), property, value);
    }

private:
    OcaPropertyID property;
    device::object* owner = nullptr;
};

} // namespace aes70
