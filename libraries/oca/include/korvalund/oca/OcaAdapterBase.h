#pragma once

// The part every actuator and sensor adapter shares: the Role, the Enabled flag and the link to
// the AES70 object that holds the adapter. Used on the remote-control server's event-loop
// thread only.

#include "aes70/Device.h"
#include "aes70/Object.h"

#include <string>
#include <string_view>

namespace korvalund::oca
{

class OcaAdapterBase
{
public:
    explicit OcaAdapterBase(std::string role);

    // The hooks of the AES70 class templates.
    std::string_view get_role() const noexcept { return role; }
    bool get_enabled() const noexcept { return enabled; }
    // A phone's SetEnabled. The program's disable is authoritative: while it holds, a phone can
    // neither enable the object nor change its flag, so a control that the application locked
    // (an auto gain start during the phantom-power hold-off, a fixed pan) stays locked.
    void set_enabled(bool requested) noexcept;
    void bind(aes70::device::object& holder) noexcept { object = &holder; }
    void unbind() noexcept { object = nullptr; }

    bool GetEnabled() const noexcept { return enabled; }
    void SetEnabled(bool requested) noexcept { set_enabled(requested); }

    // The program side: Enabled is announced once per change while the object is on a device.
    void enable() { setEnabled(true); }
    void disable() { setEnabled(false); }
    void setEnabled(bool shouldBeEnabled);
    bool isDisabled() const noexcept { return ! enabled; }

    // On a device, so that announcements reach its subscribers.
    bool isLinked() const noexcept { return object != nullptr && object->get_device() != nullptr; }

protected:
    template <class T>
    void announce(aes70::OcaPropertyID property, const T& value) const
    {
        if (isLinked())
            aes70::device::notify_property_changed(*object->get_device(), object->get_ono(), property, value);
    }

private:
    std::string role;
    aes70::device::object* object = nullptr;
    bool enabled = true;
    bool heldByProgram = false;
};

} // namespace korvalund::oca
