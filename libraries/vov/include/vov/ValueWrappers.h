#pragma once

// Strong on/off and availability flags, and the wrappers that pair a control's value with its
// availability, with the choices the device offers, or with its allowed range. The wrappers
// do not check their contents: the device enforces its bounds when a value is set.

#include <algorithm>
#include <iterator>
#include <vector>

namespace vov
{

// A boolean of its own kind: built explicitly from a bool, read back explicitly as one, and
// never converted from another kind.
template <typename Tag>
class Flag
{
public:
    constexpr explicit Flag(bool value) noexcept
        : value(value)
    {
    }

    constexpr explicit operator bool() const noexcept { return value; }

    friend constexpr bool operator==(Flag, Flag) = default;

private:
    bool value;
};

namespace tags
{
struct Enabled;
struct Available;
} // namespace tags

// A setting switched on or off.
using Enabled = Flag<tags::Enabled>;
// Whether a channel, a choice or a setting can be used now.
using Available = Flag<tags::Available>;

template <typename T>
struct ValueWithAvailability
{
    T value;
    Available available { true };

    friend bool operator==(const ValueWithAvailability&, const ValueWithAvailability&) = default;
};

// A value with every choice the device knows for the control, in the device's order;
// choices that cannot be taken now stay in the list, marked unavailable.
template <typename T>
struct ValueWithOptions
{
    T value;
    std::vector<ValueWithAvailability<T>> options;

    friend bool operator==(const ValueWithOptions&, const ValueWithOptions&) = default;
};

template <typename T>
struct ValueWithRange
{
    T value;
    T min;
    T max;

    friend bool operator==(const ValueWithRange&, const ValueWithRange&) = default;
};

// The option after the current one among the available options, wrapping to the first; the
// first available one when the current value is not among them; the current value when no
// option is available. This is how a controller steps through a control's choices.
template <typename T>
T nextAvailableOption(const ValueWithOptions<T>& control)
{
    std::vector<const T*> available;
    for (const auto& option : control.options)
        if (option.available)
            available.push_back(&option.value);

    if (available.empty())
        return control.value;

    const auto current
        = std::find_if(available.begin(), available.end(), [&](const T* value) { return *value == control.value; });
    if (current == available.end() || std::next(current) == available.end())
        return *available.front();
    return **std::next(current);
}

} // namespace vov
