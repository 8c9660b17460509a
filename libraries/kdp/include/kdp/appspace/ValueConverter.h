#pragma once

// Conversions between typed values and the generic Value. Each value type specialises
// ValueConverter (fromValue, toValue); writes whose generic shape depends on the member's type
// specialise serialise instead.

#include "kdp/appspace/Type.h"
#include "kdp/appspace/Value.h"
#include "utils/Error.h"
#include "utils/Level.h"

#include <cstdint>
#include <vector>

namespace kdp::appspace
{

template <>
struct ValueConverter<Value>
{
    static Value fromValue(const Value& value) { return value; }
    static Value toValue(const Value& value) { return value; }
};

template <>
struct ValueConverter<EnumKey>
{
    static Value toValue(const EnumKey& key) { return key; }
};

template <>
struct ValueConverter<ObjectValue>
{
    static Value toValue(const ObjectValue& object) { return object; }
};

template <>
struct ValueConverter<ArrayValue>
{
    static Value toValue(const ArrayValue& array) { return array; }
};

template <>
struct ValueConverter<EnumKeys>
{
    // A key gives the set of that key, an array the set of its key elements; anything else the
    // empty set.
    static EnumKeys fromValue(const Value& value);
};

// Levels that the device keeps in whole decibels. Reading: above -128 dB the gain
// 10^(dB / 20), at or below it silence. Writing: 20 * log10(gain), never below -128, rounded
// half away from zero.
utils::Level levelFromWholeDecibels(std::int32_t decibels);
std::int32_t wholeDecibelsFromLevel(const utils::Level& level);

template <>
struct ValueConverter<utils::Level>
{
    // A value that is no number reads as 0 dB.
    static utils::Level fromValue(const Value& value);
    static Value toValue(const utils::Level& level);
};

template <>
struct ValueConverter<std::vector<utils::Level>>
{
    // A value that is no array reads as the empty list.
    static std::vector<utils::Level> fromValue(const Value& value);
    static Value toValue(const std::vector<utils::Level>& levels);
};

template <>
struct ValueConverter<std::vector<int>>
{
    // All or nothing: one element that is no number, or a value that is no array, gives the
    // empty list rather than a list with a gap.
    static std::vector<int> fromValue(const Value& value);
    static Value toValue(const std::vector<int>& numbers);
};

// A reading chosen at run time rather than by the member's type; specialised per type.
template <typename T>
T convert(const Value& value);

// A typed value as the generic value for a place of the given type.
template <typename T>
utils::Result<Value> serialise(const T& value, const Type&)
{
    return ValueConverter<T>::toValue(value);
}

// A list of typed values as one array value; the list's length is left to the value writer.
template <typename T>
utils::Result<Value> serialise(const std::vector<T>& values, const Type& type)
{
    const auto* array = std::get_if<Array>(&type.variant());
    if (array == nullptr)
        return utils::unexpected(utils::error("expected an array type"));
    ArrayValue result;
    result.elements.reserve(values.size());
    for (const auto& value : values)
    {
        auto element = serialise<T>(value, array->elementType());
        if (! element)
            return utils::unexpected(std::move(element).error());
        addElement(result, std::move(*element));
    }
    return Value(std::move(result));
}

} // namespace kdp::appspace
