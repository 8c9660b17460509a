/*
 * Builds outgoing PDUs in space obtained from allocate_append, gathering consecutive messages of
 * one type under a shared header. allocate_message extends the open PDU or starts a new one, and
 * open_type, open_length and open_count describe that PDU between calls. The response and
 * notification methods write their heads into the space and return the place where the caller
 * writes the parameters, or null if there is no space.
 */
#include "aes70/MessageGenerator.h"

#include "aes70/Encoding.h"

#include <cstring>

namespace aes70
{

bool io_connection_interface::send_constant_string(const std::uint8_t* text, std::size_t length)
{
    const auto space = allocate_append(length, 0, length);
    if (! space)
        return false;
    if (length > 0)
        std::memcpy(space->pointer, text, length);
    send();
    return true;
}

namespace
{

std::uint8_t* write_header(std::uint8_t* p, std::uint64_t total, std::uint8_t type, std::uint16_t count)
{
    *p++ = pdu::sync;
    p = ocp1::write_u16(p, 1);
    // The size field leaves out the sync byte, hence total - 1.
    p = ocp1::write_u32(p, static_cast<std::uint32_t>(total - 1));
    *p++ = type;
    return ocp1::write_u16(p, count);
}

} // namespace

std::uint8_t* message_generator::allocate_message(pdu::type type, std::size_t message_size)
{
    constexpr std::uint64_t largest_pdu = 0xFFFFFFFF;
    if (message_size > largest_pdu - pdu::header_size)
        return nullptr;
    // These limits keep the count within its 16-bit field and the length within its 32-bit field
    // after joining.
    const bool joins = open_type == type && open_count <= 0xFFFD && open_length + message_size <= 0xFFFFFFFE;
    const auto fresh = pdu::header_size + message_size;
    const auto space = joins ? allocate_append(message_size, open_length, fresh) : allocate_append(fresh, 0, fresh);
    if (! space)
        return nullptr;
    // An extended space starts at the open PDU's header, so size and count are patched in place.
    // Two 10-byte responses after the 10-byte header give a length of 30, a size field of 29 and a
    // count of 2, and the second response starts at offset 20. If the space was not extended, a
    // new header is written below.
    if (joins && space->extended)
    {
        auto* const header = space->pointer;
        ++open_count;
        open_length += message_size;
        ocp1::write_u32(header + 3, static_cast<std::uint32_t>(open_length - 1));
        ocp1::write_u16(header + 8, open_count);
        return header + open_length - message_size;
    }
    open_type = type;
    open_length = fresh;
    open_count = 1;
    return write_header(space->pointer, fresh, type, 1);
}

std::uint8_t* message_generator::allocate_response(
    std::uint32_t handle, std::size_t parameter_bytes, OcaStatus status, std::uint8_t parameter_count)
{
    const auto size = pdu::response_head_size + parameter_bytes;
    auto* p = allocate_message(pdu::response, size);
    if (p == nullptr)
        return nullptr;
    p = ocp1::write_u32(p, static_cast<std::uint32_t>(size));
    p = ocp1::write_u32(p, handle);
    *p++ = static_cast<std::uint8_t>(status);
    *p++ = parameter_count;
    return p;
}

std::uint8_t* message_generator::allocate_notification(
    const OcaEvent& event, const OcaMethod& subscriber, std::size_t parameter_bytes, std::uint8_t parameter_count)
{
    // Under congestion a notification is dropped before any space is taken; responses have no such
    // check here.
    if (is_congested())
        return nullptr;
    const auto size = pdu::notification_head_size + parameter_bytes;
    auto* p = allocate_message(pdu::notification, size);
    if (p == nullptr)
        return nullptr;
    p = ocp1::write_u32(p, static_cast<std::uint32_t>(size));
    p = ocp1::write(p, subscriber);
    *p++ = parameter_count;
    p = ocp1::write_u16(p, 0);
    return ocp1::write(p, event);
}

bool message_generator::write_keepalive(std::uint32_t ms)
{
    // Whole seconds up to 65535 take two bytes, all other times four bytes of milliseconds: 5000
    // is written as 5, 1500 as 1500.
    const bool seconds = ms % 1000 == 0 && ms / 1000 <= 0xFFFF;
    const std::size_t total = pdu::header_size + (seconds ? 2 : 4);
    const auto space = allocate_append(total, 0, total);
    if (! space)
        return false;
    auto* p = write_header(space->pointer, total, pdu::keep_alive, 1);
    if (seconds)
        ocp1::write_u16(p, static_cast<std::uint16_t>(ms / 1000));
    else
        ocp1::write_u32(p, ms);
    // A keep-alive stands alone; the next message of any type begins a new PDU.
    open_type = pdu::keep_alive;
    open_length = total;
    open_count = 1;
    return true;
}

} // namespace aes70
