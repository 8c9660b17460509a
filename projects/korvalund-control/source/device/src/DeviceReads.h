#pragma once

// Waiting for a device's answer where a failed read stands for a default: the builders of the
// device mediation read a device through its handle and never pass an error on.

#include "vov/AsyncResult.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <utility>

namespace tamberly::deviceReads
{

// Waits for the answer; nothing when the device failed it.
template <typename T>
std::optional<T> valueOf(const vov::AsyncResult<T>& result)
{
    const auto& answer = result.get();
    if (! answer)
        return std::nullopt;
    return *answer;
}

template <typename T, typename Default>
T valueOr(const vov::AsyncResult<T>& result, Default&& fallback)
{
    return valueOf(result).value_or(std::forward<Default>(fallback));
}

} // namespace tamberly::deviceReads

namespace tamberly::deviceText
{

// Device names are UTF-8.
inline juce::String toString(const std::string& text)
{
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

} // namespace tamberly::deviceText
