/*
 * Turns the two subscription commands into calls on the connection that the response generator
 * carries, so a client changes only its own subscriptions. The dispatcher picks a handler by
 * method ID; the handler decodes the parameters, applies the change and answers with a status. The
 * object itself keeps no state between commands.
 */
#pragma once

// The subscription manager (object 4). It answers AddSubscription and RemoveSubscription; the
// subscriptions themselves are kept by the connection that sent the command.

#include "aes70/ClassTemplates.h"
#include "aes70/DeviceConnection.h"

#include <array>
#include <string_view>

namespace aes70::device
{

namespace detail
{
struct DefaultSubscriptionManager
{
    static constexpr bool answers_get_lockable = false;
    std::string_view get_role() const noexcept { return "SubscriptionManager"; }
};
} // namespace detail

template <class Impl>
class OcaSubscriptionManager : public OcaManager<Impl>
{
public:
    static constexpr std::array<std::uint16_t, 3> class_fields { 1, 3, 4 };

    using OcaManager<Impl>::OcaManager;

    OcaClassID get_classid() const override { return { class_fields }; }

    // The first number of a method ID is the class level that defines it: 3 matches the third
    // entry of class_fields, so { 3, 1 } and { 3, 2 } belong to this class and everything else
    // goes to the base.
    bool call(OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t count,
        response_generator& response) override
    {
        if (method == OcaMethodID { 3, 1 })
            return add_subscription(begin, end, response);
        if (method == OcaMethodID { 3, 2 })
            return remove_subscription(begin, end, response);
        return OcaManager<Impl>::call(method, begin, end, count, response);
    }

private:
    // Parameters are read in wire order and the first failed read ends the chain, so nothing is
    // stored from a truncated command. A refusal still returns true once its status is written.
    bool add_subscription(const std::uint8_t* begin, const std::uint8_t* end, response_generator& response)
    {
        ocp1::reader parameters(begin, end);
        OcaEvent event;
        OcaMethod subscriber;
        ocp1::blob context;
        std::uint8_t delivery_mode = 0;
        ocp1::blob destination;
        if (! parameters.read(event) || ! parameters.read(subscriber) || ! parameters.read(context)
            || ! parameters.read(delivery_mode) || ! parameters.read(destination))
            return response.send_status(OcaStatus::ParameterError);
        // Only reliable delivery without a context is offered.
        if (! context.bytes.empty() || delivery_mode != 1)
            return response.send_status(OcaStatus::InvalidRequest);
        // A subscription to an event that nothing emits is accepted and has no effect.
        if (auto* const device = this->get_device(); device != nullptr && device->has_event(event))
            response.get_connection().add_subscription(event, subscriber);
        // Also reached when the object is on no device or the event is unknown, so OK does not
        // promise that notifications will follow.
        return response.send_status(OcaStatus::OK);
    }

    // The subscriber must decode, but the event alone selects what is removed.
    bool remove_subscription(const std::uint8_t* begin, const std::uint8_t* end, response_generator& response)
    {
        ocp1::reader parameters(begin, end);
        OcaEvent event;
        OcaMethod subscriber;
        if (! parameters.read(event) || ! parameters.read(subscriber))
            return response.send_status(OcaStatus::ParameterError);
        if (auto* const device = this->get_device(); device != nullptr && device->has_event(event))
            response.get_connection().remove_subscription(event);
        return response.send_status(OcaStatus::OK);
    }
};

using subscription_manager = OcaSubscriptionManager<detail::DefaultSubscriptionManager>;

} // namespace aes70::device
