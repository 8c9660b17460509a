#pragma once

// The device interface that objects and connections see, and the PropertyChanged fan-out built
// on it.

#include "aes70/Encoding.h"
#include "aes70/PropertyChangeBatch.h"
#include "aes70/Types.h"

#include <cstdint>

namespace aes70::device
{

class connection;
class object;
template <class Connection>
class response_generator_tmpl;
using response_generator = response_generator_tmpl<connection>;

class device
{
public:
    // Where the first subscribed connection takes the event data, or null when no connection
    // subscribed or none could take it. send_notifications() must follow before another event.
    virtual std::uint8_t* allocate_notifications(
        const OcaEvent& event, std::size_t data_length, std::uint8_t parameter_count)
        = 0;
    // Copies the data to every further subscriber, then hands all of them to their transports.
    virtual void send_notifications(const OcaEvent& event, std::size_t data_length, std::uint8_t parameter_count) = 0;
    // Every change of the batch to each connection that subscribed to it, in the batch's order,
    // then each such connection's output handed to its transport once.
    virtual void send_property_changes(const property_change_batch& batch) = 0;
    // 0 for a manager, the root block or an unknown number.
    virtual OcaONo get_parent_ono(OcaONo ono) const = 0;
    virtual bool add_connection(connection& connection) = 0;
    virtual void remove_connection(connection& connection) = 0;
    virtual connection* find_connection(std::uint64_t id) const = 0;
    virtual connection* first_connection() const = 0;
    virtual void close() = 0;
    virtual void uncork() = 0;
    virtual void cork() = 0;
    virtual bool has_event(const OcaEvent& event) const = 0;
    // Runs one command; false only for a failure that must close the connection.
    virtual bool call_in(OcaONo target, OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end,
        std::uint8_t parameter_count, response_generator& response)
        = 0;
    virtual ~device() = default;
    // The number given to the object, or 0 when it already has one.
    virtual OcaONo add_object(object& object, OcaONo parent) = 0;
    virtual bool remove_object(object& object) = 0;
};

// Sends a PropertyChanged of `emitter` for `property` whose value `write_value` writes in place
// (`value_size` bytes). The data is written once and copied to each further subscriber.
template <class Writer>
void notify_property_changed_with(
    device& device, OcaONo emitter, OcaPropertyID property, std::size_t value_size, Writer&& write_value)
{
    const OcaEvent event { emitter, property_changed_event };
    const auto length = 4 + value_size + 1;
    auto* p = device.allocate_notifications(event, length, property_changed_parameter_count);
    if (p == nullptr)
        return;
    p = ocp1::write(p, property);
    p = write_value(p);
    *p = static_cast<std::uint8_t>(OcaPropertyChangeType::CurrentChanged);
    device.send_notifications(event, length, property_changed_parameter_count);
}

template <class T>
bool notify_property_changed(device& device, OcaONo emitter, OcaPropertyID property, const T& value)
{
    notify_property_changed_with(
        device, emitter, property, ocp1::encoded_size(value), [&](std::uint8_t* p) { return ocp1::write(p, value); });
    return true;
}

} // namespace aes70::device
