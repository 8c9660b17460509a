#pragma once

// The OCP.1 connection that serves one device and keeps its subscriptions. A transport derives
// from it and supplies the byte-level operations; it joins the device when it starts speaking
// OCP.1 and leaves it when it closes (a destroyed connection leaves too). Used on the server's
// event-loop thread only.

#include "aes70/Device.h"
#include "aes70/DeviceConnection.h"
#include "aes70/SubscriptionStorage.h"

namespace aes70::dynamic_device
{

class connection : public aes70::device::connection
{
public:
    explicit connection(aes70::device::device& device) noexcept
        : served(&device)
    {
    }
    ~connection() override { leave_device(); }

    std::optional<OcaMethod> find_subscription(const OcaEvent& event) const override
    {
        return subscriptions.find(event);
    }
    std::optional<OcaMethod> find_property_changed_subscription(OcaONo emitter, std::size_t& place) const override
    {
        return subscriptions.find_property_changed(emitter, place);
    }
    aes70::device::device* get_device() const override { return served; }
    bool has_subscription(const OcaEvent& event) const override { return subscriptions.contains(event); }
    void add_subscription(const OcaEvent& event, const OcaMethod& subscriber) override
    {
        subscriptions.add(event, subscriber);
    }
    void remove_subscription(const OcaEvent& event) override { subscriptions.remove(event); }

    // False when the device refused the connection; it must then be closed.
    bool join_device() { return served->add_connection(*this); }
    void leave_device()
    {
        if (get_connection_id())
            served->remove_connection(*this);
    }

private:
    aes70::device::device* served;
    generic_subscription_storage subscriptions;
};

} // namespace aes70::dynamic_device
