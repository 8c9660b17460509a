#pragma once

// Reading and writing the model's own enumerations by their stored names, from one table each.

#include "vov/NamedValue.h"

#include <juce_core/juce_core.h>

#include <array>
#include <map>
#include <optional>

namespace tamberly::storedNames
{

// The value's stored name; empty text for a value outside the table.
template <typename Value, std::size_t size>
juce::String toString(const std::array<vov::NamedValue<Value>, size>& table, Value value)
{
    const auto name = vov::findName(table, value);
    return name ? juce::String(name->data(), name->size()) : juce::String();
}

// The first value whose stored name equals the text exactly, case included.
template <typename Value, std::size_t size>
std::optional<Value> fromString(const std::array<vov::NamedValue<Value>, size>& table, const juce::String& text)
{
    return vov::findValue(table, std::string_view(text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

template <typename Value, std::size_t size>
std::map<Value, juce::String> toMap(const std::array<vov::NamedValue<Value>, size>& table)
{
    std::map<Value, juce::String> map;
    for (const auto& entry : table)
        map.emplace(entry.value, juce::String(entry.name.data(), entry.name.size()));
    return map;
}

// The table as a map, built once on first use; each call returns a copy.
template <const auto& table>
auto getCachedMap()
{
    static const auto map = toMap(table);
    return map;
}

} // namespace tamberly::storedNames
