#pragma once

// Arguments for calling every device operation and listener callback in tests that walk the
// whole lists.

#include "vov/DeviceInterface.h"
#include "vov/DeviceListener.h"

#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace samples
{

// Arguments for calling every operation and callback: any value of the parameter's type will do.
template <typename T>
struct Sample
{
    static T make() { return T {}; }
};

template <>
struct Sample<utils::Level>
{
    static utils::Level make() { return utils::Level { 0.5f }; }
};

template <>
struct Sample<utils::Hertz>
{
    static utils::Hertz make() { return utils::Hertz { 48000 }; }
};

template <>
struct Sample<utils::Error>
{
    static utils::Error make() { return utils::error("write failed"); }
};

template <>
struct Sample<vov::MixId>
{
    static vov::MixId make() { return vov::MixId { 1 }; }
};

template <>
struct Sample<vov::Clock::Id>
{
    static vov::Clock::Id make() { return vov::Clock::Id { 2 }; }
};

template <>
struct Sample<vov::Clock>
{
    static vov::Clock make() { return vov::Clock { vov::Clock::Id { 0 }, "Internal", {} }; }
};

template <>
struct Sample<vov::Enabled>
{
    static vov::Enabled make() { return vov::Enabled { true }; }
};

template <>
struct Sample<vov::ValueWithAvailability<vov::Enabled>>
{
    static vov::ValueWithAvailability<vov::Enabled> make() { return { vov::Enabled { true } }; }
};

template <>
struct Sample<vov::Console>
{
    static vov::Console make() { return { vov::Enabled { true }, { 1, 0, 10 } }; }
};

template <>
struct Sample<vov::Drive>
{
    static vov::Drive make() { return { vov::Enabled { false }, { 1, 0, 10 } }; }
};

template <>
struct Sample<vov::GainRange>
{
    static vov::GainRange make() { return { utils::Level { 1.0f }, utils::Level { 100.0f } }; }
};

template <>
struct Sample<vov::ValueWithOptions<utils::Level>>
{
    static vov::ValueWithOptions<utils::Level> make() { return { utils::Level { 1.0f }, {} }; }
};

template <>
struct Sample<vov::ValueWithRange<utils::Level>>
{
    static vov::ValueWithRange<utils::Level> make()
    {
        return { utils::Level { 0.5f }, utils::Level { 0.0f }, utils::Level { 1.0f } };
    }
};

template <>
struct Sample<vov::DynamicsParameters>
{
    static vov::DynamicsParameters make()
    {
        return { 0, true, utils::Level { 0.5f }, 4.0f, utils::Level { 1.0f }, 10, 100, utils::Level { 1.0f } };
    }
};

template <>
struct Sample<vov::filters::Filter>
{
    static vov::filters::Filter make() { return vov::filters::HighPass { 80.0f, 0.7f }; }
};

template <>
struct Sample<vov::FirmwareUpdateProgress>
{
    static vov::FirmwareUpdateProgress make() { return vov::makeProgress({ 1 }, { 2 }); }
};

template <typename Class, typename Value, typename... Args>
Value callWithSamples(Class& object, Value (Class::*member)(Args...))
{
    return (object.*member)(Sample<std::remove_cvref_t<Args>>::make()...);
}

template <typename Class, typename Value, typename... Args>
Value callWithSamples(Class& object, Value (Class::*member)(Args...) const)
{
    return (object.*member)(Sample<std::remove_cvref_t<Args>>::make()...);
}

// Calls every operation of `object` through `Interface` with sample arguments and gives each
// operation's name with what `Describe` makes of its result, in the list's order. Each call is a
// function of its own, reached through a table: one function holding all of them inline takes
// the optimiser minutes to compile.
template <typename Interface, typename Describe, typename Object>
std::vector<std::pair<std::string_view, std::string>> callEveryOperation(Object& object)
{
    using Call = std::string (*)(Object&);
    static constexpr std::pair<std::string_view, Call> calls[] = {
#define SAMPLES_CALL_OPERATION(name, constness, parameterTypes, ...)                                                   \
    { #name, [](Object& target) -> std::string {                                                                       \
         return Describe {}(callWithSamples<Interface>(target, &Interface::name));                                     \
     } },
        VOV_DEVICE_OPERATIONS(SAMPLES_CALL_OPERATION)
#undef SAMPLES_CALL_OPERATION
    };
    std::vector<std::pair<std::string_view, std::string>> described;
    described.reserve(std::size(calls));
    for (const auto& [name, call] : calls)
        described.emplace_back(name, call(object));
    return described;
}

} // namespace samples
