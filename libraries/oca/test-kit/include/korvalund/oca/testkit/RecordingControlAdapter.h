/*
 * Overrides the operations of a macro list so that each call lands in a vector instead of reaching
 * a device. An override hands its own name and arguments to record(), which turns the arguments
 * into doubles through asNumber() and appends one RecordedCall. A test then looks at the record
 * with getCalls(), or takes it and starts a fresh one with take(). Nothing here locks, so calls
 * and reads must not overlap across threads.
 */
#pragma once

// A device control adapter that records every call: the operation's name and its arguments as
// numbers (enumerations by their value, decibels as decibels), in call order.

#include "korvalund/oca/DeviceControlAdapter.h"

#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace korvalund::oca::testkit
{

struct RecordedCall
{
    std::string name;
    std::vector<double> arguments;

    friend bool operator==(const RecordedCall&, const RecordedCall&) = default;

    friend std::ostream& operator<<(std::ostream& stream, const RecordedCall& call)
    {
        stream << call.name << '(';
        for (std::size_t i = 0; i < call.arguments.size(); ++i)
            stream << (i > 0 ? ", " : "") << call.arguments[i];
        return stream << ')';
    }
};

class RecordingControlAdapter : public DeviceControlAdapter
{
public:
// Turns a parenthesised argument list into the tail of a call: (a, b) becomes ", a, b" and ()
// becomes nothing, so an operation without arguments records its name with no stray comma.
#define KORVALUND_OCA_LEADING_COMMA(...) __VA_OPT__(, ) __VA_ARGS__
#define KORVALUND_OCA_RECORD_OPERATION(name, parameters, arguments)                                                    \
    void name parameters override                                                                                      \
    {                                                                                                                  \
        record(#name KORVALUND_OCA_LEADING_COMMA arguments);                                                           \
    }
    KORVALUND_OCA_DEVICE_CONTROL_OPERATIONS(KORVALUND_OCA_RECORD_OPERATION)
#undef KORVALUND_OCA_RECORD_OPERATION
#undef KORVALUND_OCA_LEADING_COMMA

    // Empties the record.
    std::vector<RecordedCall> take()
    {
        auto taken = std::move(calls);
        // A moved-from vector has no guaranteed content, so it is emptied explicitly.
        calls.clear();
        return taken;
    }

    const std::vector<RecordedCall>& getCalls() const noexcept
    {
        return calls;
    }

private:
    template <class T>
    static double asNumber(T value)
    {
        if constexpr (std::is_same_v<T, utils::Decibels>)
            return value.value;
        else if constexpr (std::is_enum_v<T>)
            return static_cast<double>(static_cast<std::underlying_type_t<T>>(value));
        else
            return static_cast<double>(value);
    }

    template <class... Arguments>
    void record(const char* name, Arguments... arguments)
    {
        calls.push_back({ name, { asNumber(arguments)... } });
    }

    std::vector<RecordedCall> calls;
};

} // namespace korvalund::oca::testkit
