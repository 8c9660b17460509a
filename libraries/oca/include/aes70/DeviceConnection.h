#pragma once

// The command input of an OCP.1 connection: received bytes are parsed into commands for the
// connection's device, with incomplete messages kept between reads.

#include "aes70/Buffer.h"
#include "aes70/Connection.h"
#include "aes70/Parser.h"
#include "aes70/Types.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace aes70::device
{

class device;

class connection : public aes70::connection, private parser_impl::handler
{
public:
    // Feeds received bytes; false when the connection must be closed. Incomplete messages are
    // kept in `input`. All connections of the device are corked while the batch runs, so the
    // responses and the notifications it causes leave together.
    bool receive_with_buffer(buffer& input, const std::uint8_t* first, const std::uint8_t* last);
    bool receive(const std::uint8_t* first, const std::uint8_t* last)
    {
        return receive_with_buffer(input_buffer, first, last);
    }

    virtual std::optional<OcaMethod> find_subscription(const OcaEvent& event) const = 0;
    // The subscriber to the emitter's PropertyChanged, for a pass over many emitters in which
    // the connection may keep where it found the last one in `place` (0 at the pass's start).
    virtual std::optional<OcaMethod> find_property_changed_subscription(OcaONo emitter, std::size_t& place) const
    {
        static_cast<void>(place);
        return find_subscription({ emitter, property_changed_event });
    }
    virtual device* get_device() const = 0;
    virtual bool has_subscription(const OcaEvent& event) const = 0;
    virtual void add_subscription(const OcaEvent& event, const OcaMethod& subscriber) = 0;
    virtual void remove_subscription(const OcaEvent& event) = 0;

    // Set by the device that the connection is registered with.
    std::optional<std::uint64_t> get_connection_id() const noexcept { return connection_id; }
    void set_connection_id(std::optional<std::uint64_t> id) noexcept { connection_id = id; }

    parser_impl::phase get_parser_phase() const noexcept { return parser.get_phase(); }
    std::size_t get_buffered_input_size() const noexcept { return input_buffer.size(); }

private:
    bool on_command(const parser_impl::command& command) override;
    bool on_keepalive(std::uint32_t ms) override;

    parser_impl parser;
    buffer input_buffer;
    std::optional<std::uint64_t> connection_id;
};

} // namespace aes70::device
