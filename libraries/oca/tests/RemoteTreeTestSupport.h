#pragma once

// A device with one subscribed connection on which the tests of the remote-control tree put
// their objects, call methods and read the answers and PropertyChanged events that follow.

#include "Ocp1TestSupport.h"

#include "aes70/ClassDefinitions.h"
#include "aes70/DynamicBlock.h"

#include <bit>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace remoteTreeTestSupport
{

using namespace ocp1TestSupport;

inline bytes u8(std::uint8_t v)
{
    return { v };
}

inline bytes u16(std::uint16_t v)
{
    bytes out;
    put16(out, v);
    return out;
}

inline bytes u32(std::uint32_t v)
{
    bytes out;
    put32(out, v);
    return out;
}

inline bytes f32(float v)
{
    return u32(std::bit_cast<std::uint32_t>(v));
}

// ASCII text: one character per byte.
inline bytes str(std::string_view text)
{
    auto out = u16(static_cast<std::uint16_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

// The data of a PropertyChanged: the property, the value, CurrentChanged.
inline bytes changed(aes70::OcaPropertyID property, const bytes& value)
{
    bytes out;
    put16(out, property.level);
    put16(out, property.index);
    out.insert(out.end(), value.begin(), value.end());
    out.push_back(1);
    return out;
}

// A member list entry as GetMembers and the Members event write it.
inline bytes member(aes70::OcaONo ono, std::initializer_list<std::uint16_t> classid)
{
    bytes out;
    put32(out, ono);
    put16(out, static_cast<std::uint16_t>(classid.size()));
    for (const auto field : classid)
        put16(out, field);
    put16(out, 2);
    return out;
}

// The object numbers of a GetMembers answer, in order.
inline std::vector<aes70::OcaONo> listedMembers(const bytes& answer)
{
    std::vector<aes70::OcaONo> numbers;
    std::size_t at = 2;
    while (at + 6 <= answer.size())
    {
        numbers.push_back(aes70::ocp1::read_u32(&answer[at]));
        at += 4 + 2 + 2 * aes70::ocp1::read_u16(&answer[at + 4]) + 2;
    }
    return numbers;
}

struct Outcome
{
    std::uint8_t status = 0xFF;
    bytes answer;
    // The data of every PropertyChanged that followed, in order.
    std::vector<bytes> events;
};

// The tree found by roles, over any connection that answers calls: `Derived::answerOf(ono,
// method)` gives the parameters of the answer.
template <class Derived>
struct RoleWalk
{
    // The object numbers that GetMembers lists, in order.
    std::vector<aes70::OcaONo> memberNumbers(aes70::OcaONo block)
    {
        return listedMembers(answer(block, aes70::classes::block::get_members));
    }

    std::string roleOf(aes70::OcaONo ono)
    {
        const auto text = answer(ono, { 1, 5 });
        return text.size() < 2 ? std::string() : std::string(text.begin() + 2, text.end());
    }

    std::vector<std::string> memberRoles(aes70::OcaONo block)
    {
        std::vector<std::string> roles;
        for (const auto ono : memberNumbers(block))
            roles.push_back(roleOf(ono));
        return roles;
    }

    // The member of the block with the role; 0 when there is none.
    aes70::OcaONo child(aes70::OcaONo block, std::string_view role)
    {
        for (const auto ono : memberNumbers(block))
            if (roleOf(ono) == role)
                return ono;
        return 0;
    }

    // Follows a path of roles down from the root block; 0 when one is missing.
    aes70::OcaONo find(std::initializer_list<std::string_view> path)
    {
        aes70::OcaONo at = aes70::object_numbers::root_block;
        for (const auto role : path)
            if (at = child(at, role); at == 0)
                return 0;
        return at;
    }

private:
    bytes answer(aes70::OcaONo ono, aes70::OcaMethodID method)
    {
        return static_cast<Derived&>(*this).answerOf(ono, method);
    }
};

struct TreeFixture : device_fixture, RoleWalk<TreeFixture>
{
    // Every PropertyChanged of the object reaches this connection.
    void subscribe(aes70::OcaONo ono)
    {
        connection.add_subscription({ ono, aes70::property_changed_event }, { 1, { 5, 1 } });
    }

    // Subscribes to the object and every member below it.
    void subscribeTree(const aes70::device::object& object)
    {
        subscribe(object.get_ono());
        for (aes70::OcaONo ono = object.get_ono() + 1; device.find_object(ono) != nullptr; ++ono)
            subscribe(ono);
    }

    Outcome call(aes70::OcaONo ono, aes70::OcaMethodID method, const bytes& parameters = {})
    {
        const auto count = static_cast<std::uint8_t>(parameters.empty() ? 0 : 1);
        connection.read(commands_rrq({ command(nextHandle++, ono, method, parameters, count) }));
        const auto written = connection.take_written();
        Outcome outcome;
        const auto answers = responses(written);
        EXPECT_EQ(answers.size(), 1u);
        if (! answers.empty())
        {
            outcome.status = answers.front().status;
            outcome.answer = answers.front().parameters;
        }
        for (const auto& n : notifications(written))
            outcome.events.push_back(n.data);
        return outcome;
    }

    bytes answerOf(aes70::OcaONo ono, aes70::OcaMethodID method) { return call(ono, method).answer; }

    // The data of the events sent since the last call.
    std::vector<bytes> takeEvents()
    {
        std::vector<bytes> events;
        for (const auto& n : notifications(connection.take_written()))
            events.push_back(n.data);
        return events;
    }

    std::uint32_t nextHandle = 1;
};

// What a callback said, as "name value".
template <class T>
std::string said(std::string_view name, T value)
{
    std::ostringstream out;
    out << name << ' ' << value;
    return out.str();
}

} // namespace remoteTreeTestSupport
