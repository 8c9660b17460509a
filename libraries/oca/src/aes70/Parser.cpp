/*
 * Splits a received byte stream into PDUs and hands each keep-alive and command to a handler.
 * Parsing pauses at an incomplete piece and returns the first byte not yet consumed, which the
 * caller must pass again with more bytes behind it. The state, message_type and remaining counters
 * carry a half-read PDU over to the next call. Malformed input, or a handler that returns false,
 * ends in fail.
 */
#include "aes70/Parser.h"

#include "aes70/Encoding.h"
#include "aes70/MessageGenerator.h"

namespace aes70
{

const std::uint8_t* parser_impl::low_parse(const std::uint8_t* first, const std::uint8_t* last, handler& handler)
{
    auto* p = first;
    const auto available = [&] { return static_cast<std::size_t>(last - p); };
    while (state != phase::failed)
    {
        if (state == phase::idle)
        {
            if (available() < pdu::header_size)
                return p;
            const auto size = ocp1::read_u32(p + 3);
            const auto type = p[7];
            const auto count = ocp1::read_u16(p + 8);
            if (p[0] != pdu::sync || size < pdu::header_size || size >= largest_pdu || count == 0 || type > 4)
                return fail(p);
            // The server only plays the device: responses and notifications from a peer are refused.
            if (type == pdu::notification || type == pdu::response)
                return fail(p);
            // The size field omits the sync byte, so a size of 26 leaves 26 - 9 = 17 data bytes,
            // which is one command without parameters. The minimum size checked above keeps this
            // from wrapping.
            const auto data = size - (pdu::header_size - 1);
            if (type == pdu::keep_alive && (count != 1 || (data != 2 && data != 4)))
                return fail(p);
            remaining_bytes = data;
            remaining_messages = count;
            message_type = type;
            state = phase::inside;
            p += pdu::header_size;
        }

        if (message_type == pdu::keep_alive)
        {
            if (available() < remaining_bytes)
                return p;
            // Two bytes hold seconds and four hold milliseconds; even 65535 seconds fit in 32 bits
            // as milliseconds.
            const auto ms = remaining_bytes == 2 ? std::uint32_t { ocp1::read_u16(p) } * 1000 : ocp1::read_u32(p);
            p += remaining_bytes;
            state = phase::idle;
            if (! handler.on_keepalive(ms))
                return fail(p);
            continue;
        }

        while (remaining_messages > 0)
        {
            // Tested before waiting for input, because a PDU with too few bytes left can never
            // complete another command.
            if (remaining_bytes < pdu::command_head_size)
                return fail(p);
            if (available() < pdu::command_head_size)
                return p;
            const auto size = ocp1::read_u32(p);
            if (size < pdu::command_head_size || size > remaining_bytes)
                return fail(p);
            // Nothing is consumed until the whole command is present, so the next call reads its
            // size again.
            if (available() < size)
                return p;
            command command;
            command.handle = ocp1::read_u32(p + 4);
            command.target = ocp1::read_u32(p + 8);
            command.method = { ocp1::read_u16(p + 12), ocp1::read_u16(p + 14) };
            command.parameter_count = p[16];
            // Both pointers refer to the input buffer, so the parameters last only as long as the
            // caller keeps those bytes.
            command.parameters = p + pdu::command_head_size;
            command.parameters_end = p + size;
            command.response_required = message_type == pdu::command_response_required;
            p += size;
            remaining_bytes -= size;
            --remaining_messages;
            if (! handler.on_command(command))
                return fail(p);
        }
        // Bytes that the PDU size counted beyond its last message are read as the next PDU.
        state = phase::idle;
    }
    return p;
}

} // namespace aes70
