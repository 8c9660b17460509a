#pragma once

// Answers one received command: made by the OCP.1 input for each command and handed down to
// the object that runs it. A command that requires no response still has its effects, and
// every send then reports success without writing anything.

#include "aes70/Encoding.h"
#include "aes70/Types.h"

#include <cstdint>

namespace aes70::device
{

template <class Connection>
class response_generator_tmpl
{
public:
    response_generator_tmpl(Connection& connection, OcaONo target, std::uint32_t handle, bool response_required)
        : conn(connection)
        , target(target)
        , handle(handle)
        , response_required(response_required)
    {
    }

    Connection& get_connection() const noexcept { return conn; }
    OcaONo get_target() const noexcept { return target; }
    std::uint32_t get_handle() const noexcept { return handle; }
    bool is_response_required() const noexcept { return response_required; }

    // False when the connection's output cannot take the answer.
    bool send_status(OcaStatus status)
    {
        if (! response_required)
            return true;
        if (conn.allocate_response(handle, 0, status, 0) == nullptr)
            return false;
        conn.send();
        return true;
    }

    template <class... Values>
    bool send_success(std::uint8_t parameter_count, const Values&... values)
    {
        const std::size_t size = (std::size_t { 0 } + ... + ocp1::encoded_size(values));
        return send_success_with(parameter_count, size,
            [&](std::uint8_t* p)
            {
                ((p = ocp1::write(p, values)), ...);
                return p;
            });
    }

    // Status OK with `size` parameter bytes that `write` writes in place.
    template <class Writer>
    bool send_success_with(std::uint8_t parameter_count, std::size_t size, Writer&& write)
    {
        if (! response_required)
            return true;
        auto* const p = conn.allocate_response(handle, size, OcaStatus::OK, parameter_count);
        if (p == nullptr)
            return false;
        write(p);
        conn.send();
        return true;
    }

    // A PropertyChanged of the command's target object, to every subscriber.
    template <class T>
    bool send_property_changed(OcaPropertyID property, const T& value)
    {
        auto* const device = conn.get_device();
        return device != nullptr && notify_property_changed(*device, target, property, value);
    }

private:
    Connection& conn;
    OcaONo target;
    std::uint32_t handle;
    bool response_required;
};

class connection;
using response_generator = response_generator_tmpl<connection>;

} // namespace aes70::device
