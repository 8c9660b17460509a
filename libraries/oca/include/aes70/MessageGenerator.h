#pragma once

// OCP.1 message writers. Messages of one type written back to back share one PDU while it is
// still wholly in the pending output: its header's size and count are patched instead of a new
// header being written, so one read's responses leave as one PDU.

#include "aes70/IoConnection.h"
#include "aes70/Types.h"

#include <cstdint>

namespace aes70
{

namespace pdu
{
inline constexpr std::uint8_t sync = 0x3B;
inline constexpr std::size_t header_size = 10;
inline constexpr std::size_t command_head_size = 17;
inline constexpr std::size_t response_head_size = 10;
inline constexpr std::size_t notification_head_size = 23;

enum type : std::uint8_t
{
    command = 0,
    command_response_required = 1,
    notification = 2,
    response = 3,
    keep_alive = 4,
};
} // namespace pdu

// The open output PDU: the one that further messages of its type may join.
class connection_base : public io_connection_interface
{
protected:
    static constexpr std::uint8_t no_open_pdu = 0xFF;

    std::uint8_t open_type = no_open_pdu;
    std::uint64_t open_length = 0;
    std::uint16_t open_count = 0;
};

class message_generator : public connection_base
{
public:
    // Points at the parameter area of a new response, or null when no output space could be had.
    std::uint8_t* allocate_response(
        std::uint32_t handle, std::size_t parameter_bytes, OcaStatus status, std::uint8_t parameter_count);
    // Points at the event-parameter area of a new notification (empty context), or null; null
    // too while the connection is congested.
    std::uint8_t* allocate_notification(
        const OcaEvent& event, const OcaMethod& subscriber, std::size_t parameter_bytes, std::uint8_t parameter_count);
    // A keep-alive PDU of its own: whole seconds as 2 bytes, otherwise milliseconds as 4.
    bool write_keepalive(std::uint32_t ms);

private:
    std::uint8_t* allocate_message(pdu::type type, std::size_t message_size);
};

} // namespace aes70
