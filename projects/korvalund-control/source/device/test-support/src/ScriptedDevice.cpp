/*
 * Turns each device operation into a line of text, logs it, and looks up the scripted answer under
 * that text. The operations are generated by a macro and all go through describeCall(), respond()
 * and takeAnswer(). One mutex guards the answers, the fallback error and the log, since tests and
 * the sequencer thread use them at once.
 */
#include "device/testsupport/ScriptedDevice.h"

#include "device/SimulatedDevices.h"

#include "vov/Firmware.h"

#include "utils/Hertz.h"
#include "utils/Level.h"

#include <fmt/format.h>

#include <concepts>
#include <type_traits>
#include <variant>

namespace mediationkit
{

namespace
{

template <typename T>
struct IsOptionalIdentifier : std::false_type
{
};

template <typename Tag>
struct IsOptionalIdentifier<vov::OptionalIdentifier<Tag>> : std::true_type
{
};

template <typename T>
struct IsIdentifier : std::false_type
{
};

template <typename Tag, typename Number>
struct IsIdentifier<vov::Identifier<Tag, Number>> : std::true_type
{
};

template <typename T>
struct IsVariant : std::false_type
{
};

template <typename... Ts>
struct IsVariant<std::variant<Ts...>> : std::true_type
{
};

// The order of the branches matters: bool is also an integral type, so it must be tested first to
// print as "true" instead of "1". A variant prints as the alternative it holds.
template <typename T>
std::string describe(const T& value)
{
    if constexpr (IsVariant<T>::value)
        return std::visit([](const auto& alternative) { return describe(alternative); }, value);
    else if constexpr (IsOptionalIdentifier<T>::value)
        return value.isValid() ? std::to_string(value.value()) : std::string("none");
    else if constexpr (IsIdentifier<T>::value)
        return std::to_string(value.value());
    else if constexpr (std::is_same_v<T, bool>)
        return value ? "true" : "false";
    else if constexpr (std::is_integral_v<T>)
        return std::to_string(value);
    else if constexpr (std::is_enum_v<T>)
        return std::to_string(static_cast<long long>(value));
    else if constexpr (std::is_same_v<T, utils::Level>)
        return fmt::format("{:g} dB", value.toDecibels());
    else if constexpr (std::is_same_v<T, utils::Hertz>)
        return fmt::format("{} Hz", value.value);
    else if constexpr (std::is_same_v<T, vov::FirmwareSegment>)
        return fmt::format("\"{}\"", value.name);
    else if constexpr (std::is_convertible_v<T, std::string_view>)
        return fmt::format("\"{}\"", std::string_view(value));
    else
        return "_";
}

// The separator is empty for the first argument and a comma afterwards, giving "getMixerLevel(1,
// 3)", or "getOutputs()" with no arguments. Exact answers are matched against this text, so a
// change of format breaks the scripts that use it.
template <typename... Args>
std::string describeCall(const char* name, const Args&... args)
{
    std::string text = name;
    text += '(';
    [[maybe_unused]] const char* separator = "";
    ((text += separator, text += describe(args), separator = ", "), ...);
    text += ')';
    return text;
}

} // namespace

ScriptedDevice::ScriptedDevice()
    : vov::Device::Implementation("Scripted Device")
{
}

// Runs whether or not the device played a simulated one, so its identity does not outlive it in
// that list.
ScriptedDevice::~ScriptedDevice()
{
    tamberly::simulatedDevices::remove(getIdentity());
}

void ScriptedDevice::playSimulatedDevice()
{
    tamberly::simulatedDevices::add(getIdentity());
}

void ScriptedDevice::accept(const std::string& call)
{
    setAnswer(call, std::any(vov::Result<void>()));
}

// Stores the bare error and not a typed result, so it can answer an operation of any result type;
// respond() checks for it separately.
void ScriptedDevice::fail(const std::string& call, utils::Error error)
{
    setAnswer(call, std::any(std::move(error)));
}

void ScriptedDevice::failUnscripted(utils::Error error)
{
    const std::lock_guard lock(mutex);
    unscripted = std::move(error);
}

std::vector<std::string> ScriptedDevice::getCallLog() const
{
    const std::lock_guard lock(mutex);
    return log;
}

std::vector<std::string> ScriptedDevice::getCallsOf(const std::string& operation) const
{
    const std::lock_guard lock(mutex);
    std::vector<std::string> calls;
    // The bracket is part of the match, so "getOutput" does not pick up calls of "getOutputs".
    for (const auto& call : log)
        if (call.compare(0, operation.size() + 1, operation + "(") == 0)
            calls.push_back(call);
    return calls;
}

void ScriptedDevice::clearCallLog()
{
    const std::lock_guard lock(mutex);
    log.clear();
}

void ScriptedDevice::setAnswer(const std::string& call, std::any answer)
{
    const std::lock_guard lock(mutex);
    // A later answer for the same call replaces the earlier one.
    answers[call] = std::move(answer);
}

// The call is logged before the lookup, so failed and unscripted calls appear too. Answers are
// copied out and stay in place for repeated calls. With no match and no fallback, the result is
// empty and respond() reports not implemented.
std::any ScriptedDevice::takeAnswer(const std::string& operation, const std::string& call) const
{
    const std::lock_guard lock(mutex);
    log.push_back(call);
    if (const auto exact = answers.find(call); exact != answers.end())
        return exact->second;
    if (const auto any = answers.find(operation); any != answers.end())
        return any->second;
    return unscripted;
}

// The operation's name serves both as the general key and as the start of the logged text, which
// keeps the two in step.
#define MEDIATIONKIT_DEFINE_OPERATION(name, constness, parameterTypes, ...)                                            \
    vov::Result<__VA_ARGS__> ScriptedDevice::name(VOV_NAMED_PARAMETERS(parameterTypes)) constness                      \
    {                                                                                                                  \
        return respond<__VA_ARGS__>(#name, describeCall(#name VOV_LEADING_ARGUMENT_NAMES(parameterTypes)));            \
    }
VOV_DEVICE_OPERATIONS(MEDIATIONKIT_DEFINE_OPERATION)
#undef MEDIATIONKIT_DEFINE_OPERATION

} // namespace mediationkit
