/*
 * Encodes OCP.1 commands into PDUs and decodes the device's output into responses and
 * notifications, with all integers in big-endian order. A test passes the result of commands_rrq
 * to device_fixture::exchange, which feeds it to the connection and parses what was written back.
 * Both decoders go through split_pdus and pick out their own message type, so the same bytes can
 * be read for either. The actuator serves as a small object to number, call and list.
 */
#pragma once

// Builders of the bytes a peer sends and readers of what the device writes back, a small
// actuator class with a method of its own at level 4, and a device with one connection.

#include "aes70/ClassTemplates.h"
#include "aes70/DeviceImpl.h"
#include "aes70/Encoding.h"
#include "aes70/testing/MemoryConnection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ocp1TestSupport
{

using bytes = std::vector<std::uint8_t>;

inline void put16(bytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

inline void put32(bytes& out, std::uint32_t v)
{
    put16(out, static_cast<std::uint16_t>(v >> 16));
    put16(out, static_cast<std::uint16_t>(v));
}

inline bytes concat(std::initializer_list<bytes> parts)
{
    bytes out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

inline bytes command(std::uint32_t handle, aes70::OcaONo target, aes70::OcaMethodID method,
    const bytes& parameters = {}, std::uint8_t parameter_count = 0)
{
    bytes out;
    // The size counts its own four bytes: 4 each for size, handle and target, 2 each for level and
    // index, and 1 for the parameter count make 17. A command with one parameter byte states 18.
    put32(out, static_cast<std::uint32_t>(17 + parameters.size()));
    put32(out, handle);
    put32(out, target);
    put16(out, method.level);
    put16(out, method.index);
    out.push_back(parameter_count);
    out.insert(out.end(), parameters.begin(), parameters.end());
    return out;
}

inline bytes pdu(std::uint8_t type, std::uint16_t count, const bytes& messages)
{
    bytes out { 0x3B };
    put16(out, 1);
    // The size leaves out the leading 0x3B but covers the other nine header bytes. One command
    // without parameters gives 9 + 17 = 26, for 27 bytes on the wire, which is why readers add 1.
    put32(out, static_cast<std::uint32_t>(9 + messages.size()));
    out.push_back(type);
    put16(out, count);
    out.insert(out.end(), messages.begin(), messages.end());
    return out;
}

inline bytes commands_rrq(std::initializer_list<bytes> commands)
{
    return pdu(1, static_cast<std::uint16_t>(commands.size()), concat(commands));
}

struct parsed_pdu
{
    std::uint8_t type = 0;
    std::uint16_t count = 0;
    bytes body;
};

// Fails the test when the bytes are not whole PDUs.
inline std::vector<parsed_pdu> split_pdus(const bytes& written)
{
    std::vector<parsed_pdu> pdus;
    std::size_t at = 0;
    while (at < written.size())
    {
        EXPECT_GE(written.size() - at, 10u);
        // EXPECT_GE records the failure but does not stop the function, so the break is what
        // prevents reading a header past the end.
        if (written.size() - at < 10)
            break;
        EXPECT_EQ(written[at], 0x3B);
        const auto total = std::size_t { aes70::ocp1::read_u32(&written[at + 3]) } + 1;
        EXPECT_LE(at + total, written.size());
        if (at + total > written.size())
            break;
        pdus.push_back({ written[at + 7], aes70::ocp1::read_u16(&written[at + 8]),
            bytes(written.begin() + static_cast<std::ptrdiff_t>(at + 10),
                written.begin() + static_cast<std::ptrdiff_t>(at + total)) });
        at += total;
    }
    return pdus;
}

// Takes the whole PDUs off the front of bytes read so far; a PDU cut at the end stays, to be
// completed by what arrives next.
inline bytes take_whole_pdus(bytes& pending)
{
    // Only complete PDUs move this offset. With a 27-byte PDU followed by 12 bytes of another one
    // of that size, the first is taken and the 12 bytes stay in pending, since its header can be
    // read but its body is incomplete.
    std::size_t whole = 0;
    while (pending.size() - whole >= 10)
    {
        const auto total = std::size_t { aes70::ocp1::read_u32(&pending[whole + 3]) } + 1;
        if (total > pending.size() - whole)
            break;
        whole += total;
    }
    bytes taken(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(whole));
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(whole));
    return taken;
}

struct response
{
    std::uint32_t handle = 0;
    std::uint8_t status = 0;
    std::uint8_t count = 0;
    bytes parameters;
};

struct notification
{
    aes70::OcaMethod subscriber;
    aes70::OcaEvent event;
    bytes data;
};

inline std::vector<response> responses(const bytes& written)
{
    std::vector<response> out;
    for (const auto& p : split_pdus(written))
    {
        if (p.type != 3)
            continue;
        std::size_t at = 0;
        for (std::uint16_t i = 0; i < p.count && at + 10 <= p.body.size(); ++i)
        {
            // The size includes the ten bytes of size, handle, status and count, so the parameters
            // run from at + 10 to at + size.
            const auto size = aes70::ocp1::read_u32(&p.body[at]);
            out.push_back({ aes70::ocp1::read_u32(&p.body[at + 4]), p.body[at + 8], p.body[at + 9],
                bytes(p.body.begin() + static_cast<std::ptrdiff_t>(at + 10),
                    p.body.begin() + static_cast<std::ptrdiff_t>(at + size)) });
            at += size;
        }
    }
    return out;
}

inline std::vector<notification> notifications(const bytes& written)
{
    std::vector<notification> out;
    for (const auto& p : split_pdus(written))
    {
        if (p.type != 2)
            continue;
        std::size_t at = 0;
        for (std::uint16_t i = 0; i < p.count && at + 23 <= p.body.size(); ++i)
        {
            const auto* m = &p.body[at];
            const auto size = aes70::ocp1::read_u32(m);
            // Offsets 12 to 14 hold the parameter count and the length of the subscriber's
            // context. The emitter is read at 15 on the condition that this context is empty; a
            // longer one would shift the event and its data.
            out.push_back(
                { { aes70::ocp1::read_u32(m + 4), { aes70::ocp1::read_u16(m + 8), aes70::ocp1::read_u16(m + 10) } },
                    { aes70::ocp1::read_u32(m + 15), { aes70::ocp1::read_u16(m + 19), aes70::ocp1::read_u16(m + 21) } },
                    bytes(m + 23, m + size) });
            at += size;
        }
    }
    return out;
}

// Value 4.1 Get, 4.2 Set (uint32), 4.3 fails with an exception.
struct test_actuator_impl
{
    std::string role = "Value";
    bool enabled = true;
    std::uint32_t value = 0;

    std::string_view get_role() const { return role; }
    bool get_enabled() const { return enabled; }
    void set_enabled(bool e) { enabled = e; }
};

class test_actuator : public aes70::device::OcaBasicActuator<test_actuator_impl>
{
public:
    static constexpr std::array<std::uint16_t, 5> class_fields { 1, 1, 1, 1, 0x7F };

    using OcaBasicActuator::OcaBasicActuator;

    aes70::OcaClassID get_classid() const override { return { class_fields }; }

    bool call(aes70::OcaMethodID method, const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t count,
        aes70::device::response_generator& response) override
    {
        if (method == aes70::OcaMethodID { 4, 1 })
            return response.send_success(1, impl.value);
        if (method == aes70::OcaMethodID { 4, 2 })
        {
            aes70::ocp1::reader parameters(begin, end);
            std::uint32_t v = 0;
            // Reading into a local first means that too few bytes give ParameterError and leave
            // the stored value as it was.
            if (! parameters.read(v))
                return response.send_status(aes70::OcaStatus::ParameterError);
            impl.value = v;
            return response.send_status(aes70::OcaStatus::OK);
        }
        if (method == aes70::OcaMethodID { 4, 3 })
            throw std::runtime_error("the value cannot be read");
        return OcaBasicActuator::call(method, begin, end, count, response);
    }
};

// A device with one connection speaking to it.
struct device_fixture
{
    aes70::dynamic_device::device_impl device;
    aes70::testing::manual_clock clock;
    // Declared after the device and the clock it is built from, so it is constructed last and
    // destroyed first.
    aes70::testing::memory_connection connection { device, clock };

    // Takes everything written so far, including output from before the call, and returns only the
    // responses. Notifications among those bytes are dropped, so a test that wants them must take
    // the output itself beforehand.
    std::vector<response> exchange(const bytes& input)
    {
        connection.read(input);
        return responses(connection.take_written());
    }
};

} // namespace ocp1TestSupport
