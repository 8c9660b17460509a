#pragma once

// The OCP.1 stream parser of the device side: it cuts PDUs into commands and keep-alives as
// soon as each is complete, keeping its place inside a PDU between reads. The peer is outside
// input: every header field is checked, and a PDU larger than 64 KiB fails, so that a peer can
// never make the connection hold more than that of one incomplete PDU.

#include "aes70/Types.h"

#include <cstddef>
#include <cstdint>

namespace aes70
{

class parser_impl
{
public:
    // Whole PDU, header included.
    static constexpr std::uint32_t largest_pdu = 64 * 1024;

    enum class phase : std::uint8_t
    {
        idle = 0,
        inside = 1,
        failed = 2,
    };

    struct command
    {
        std::uint32_t handle = 0;
        OcaONo target = 0;
        OcaMethodID method;
        std::uint8_t parameter_count = 0;
        const std::uint8_t* parameters = nullptr;
        const std::uint8_t* parameters_end = nullptr;
        bool response_required = false;
    };

    class handler
    {
    public:
        // False fails the parse.
        virtual bool on_command(const command& command) = 0;
        virtual bool on_keepalive(std::uint32_t ms) = 0;

    protected:
        ~handler() = default;
    };

    // Parses what it can of [first, last) and returns how far it consumed; a failure sets the
    // failed phase, which is final.
    const std::uint8_t* low_parse(const std::uint8_t* first, const std::uint8_t* last, handler& handler);

    phase get_phase() const noexcept { return state; }

private:
    const std::uint8_t* fail(const std::uint8_t* at) noexcept
    {
        state = phase::failed;
        return at;
    }

    std::uint32_t remaining_bytes = 0;
    std::uint16_t remaining_messages = 0;
    std::uint8_t message_type = 0;
    phase state = phase::idle;
};

} // namespace aes70
