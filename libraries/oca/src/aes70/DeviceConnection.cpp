/*
 * Turns the bytes a connection receives into calls on its device. Input is parsed in place where
 * possible, and what the parser leaves is kept in the buffer for the next call. The parser calls
 * back into on_command and on_keepalive while the device is corked.
 */
#include "aes70/DeviceConnection.h"

#include "aes70/Device.h"
#include "aes70/ResponseGenerator.h"

#include "utils/Log.h"

#include <fmt/format.h>

#include <exception>

namespace aes70::device
{

namespace
{

// Releases the device's cork however the parse ends.
class corked_device
{
public:
    explicit corked_device(device& device)
        : corked(device)
    {
        corked.cork();
    }
    ~corked_device() { corked.uncork(); }
    corked_device(const corked_device&) = delete;
    corked_device& operator=(const corked_device&) = delete;

private:
    device& corked;
};

} // namespace

// False when there is no device, the buffer cannot grow or the parser has failed. An empty piece
// succeeds before the device is looked at.
bool connection::receive_with_buffer(buffer& input, const std::uint8_t* first, const std::uint8_t* last)
{
    if (first == last)
        return true;
    auto* const device = get_device();
    if (device == nullptr || ! connection_id)
        return false;
    const bool buffered = ! input.empty();
    if (buffered)
    {
        // The parser needs contiguous bytes, so new input joins the kept bytes first. If 5 are
        // kept and 20 arrive, it reads 25 from the buffer, and those it got through are consumed
        // afterwards.
        if (! input.append(first, last))
            return false;
        first = input.data();
        last = first + input.size();
    }
    bool result = false;
    {
        corked_device cork(*device);
        const auto* const reached = parser.low_parse(first, last, *this);
        if (parser.get_phase() == parser_impl::phase::failed)
            result = false;
        else if (buffered)
        {
            input.consume(static_cast<std::size_t>(reached - first));
            result = true;
        }
        else
            result = input.append(reached, last);
    }
    // Uncorking may have flushed and closed this connection: nothing of it is touched here.
    return result;
}

// The generator carries the command's handle and whether a response is wanted, so the method and
// the DeviceError fallback below answer the same request.
bool connection::on_command(const parser_impl::command& command)
{
    response_generator response(*this, command.target, command.handle, command.response_required);
    auto* const device = get_device();
    // A method that throws answers DeviceError; the connection and the process go on.
    try
    {
        return device->call_in(command.target, command.method, command.parameters, command.parameters_end,
            command.parameter_count, response);
    }
    catch (const std::exception& e)
    {
        utils::log::error("aes70",
            fmt::format("method {}.{} of object {} failed: {}", command.method.level, command.method.index,
                command.target, e.what()));
    }
    catch (...)
    {
        utils::log::error("aes70",
            fmt::format(
                "method {}.{} of object {} failed", command.method.level, command.method.index, command.target));
    }
    return response.send_status(OcaStatus::DeviceError);
}

bool connection::on_keepalive(std::uint32_t ms)
{
    // A new interval is answered with a keep-alive; poll() then closes the connection once nothing
    // was read for more than three intervals, over 3000 ms for 1000.
    return set_keepalive_interval(ms);
}

} // namespace aes70::device
