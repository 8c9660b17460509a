#pragma once

// Conversions between typed values and the generic Value. Each value type specialises
// ValueConverter (fromValue, toValue); writes whose generic shape depends on the member's type
// specialise serialise instead.

#include "kdp/appspace/Type.h"
#include "kdp/appspace/Value.h"
#include "utils/Error.h"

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
