#pragma once

// Stand-ins for features that a strategy does not supply. Each answers every call, whatever
// its signature, with a vov::NotImplemented error naming the placeholder, and touches nothing.
// The name is kept as given, not copied: it must be a string with static lifetime (a literal).

#include "vov/Result.h"

namespace vov::kdp
{

namespace detail
{
utils::unexpected<utils::Error> getterNotImplemented(const char* name);
utils::unexpected<utils::Error> setterNotImplemented(const char* name);
utils::unexpected<utils::Error> startNotImplemented(const char* name);
utils::unexpected<utils::Error> stopNotImplemented(const char* name);
utils::unexpected<utils::Error> currentStateNotImplemented(const char* name);
} // namespace detail

class NotImplementedPropertyBehaviour
{
public:
    explicit constexpr NotImplementedPropertyBehaviour(const char* name) noexcept
        : name(name)
    {
    }

    template <typename... Args>
    utils::unexpected<utils::Error> get(Args&&...) const
    {
        return detail::getterNotImplemented(name);
    }

    template <typename... Args>
    utils::unexpected<utils::Error> set(Args&&...) const
    {
        return detail::setterNotImplemented(name);
    }

private:
    const char* name;
};

class NotImplementedReadonlyPropertyBehaviour
{
public:
    explicit constexpr NotImplementedReadonlyPropertyBehaviour(const char* name) noexcept
        : name(name)
    {
    }

    template <typename... Args>
    utils::unexpected<utils::Error> get(Args&&...) const
    {
        return detail::getterNotImplemented(name);
    }

private:
    const char* name;
};

class NotImplementedWriteonlyPropertyBehaviour
{
public:
    explicit constexpr NotImplementedWriteonlyPropertyBehaviour(const char* name) noexcept
        : name(name)
    {
    }

    template <typename... Args>
    utils::unexpected<utils::Error> set(Args&&...) const
    {
        return detail::setterNotImplemented(name);
    }

private:
    const char* name;
};

class NotImplementedDeviceProcessBehaviour
{
public:
    explicit constexpr NotImplementedDeviceProcessBehaviour(const char* name) noexcept
        : name(name)
    {
    }

    template <typename... Args>
    utils::unexpected<utils::Error> start(Args&&...) const
    {
        return detail::startNotImplemented(name);
    }

    template <typename... Args>
    utils::unexpected<utils::Error> stop(Args&&...) const
    {
        return detail::stopNotImplemented(name);
    }

    template <typename... Args>
    utils::unexpected<utils::Error> currentState(Args&&...) const
    {
        return detail::currentStateNotImplemented(name);
    }

private:
    const char* name;
};

} // namespace vov::kdp
