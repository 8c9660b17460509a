#pragma once

// The one rule of the simulated channel records: an empty field is a control the channel lacks,
// so its accessor changes nothing and fails with vov::NotImplemented naming the accessor.

#include "vov/Result.h"

#include <optional>
#include <utility>

namespace tamberly::records
{

template <typename T>
vov::Result<T> read(const std::optional<T>& field, const char* accessor)
{
    if (! field)
        return vov::result::error<vov::NotImplemented>(accessor);
    return *field;
}

template <typename T, typename Change>
vov::Result<void> update(std::optional<T>& field, const char* accessor, Change&& change)
{
    if (! field)
        return vov::result::error<vov::NotImplemented>(accessor);
    std::forward<Change>(change)(*field);
    return {};
}

template <typename T, typename Value>
vov::Result<void> replace(std::optional<T>& field, Value&& value, const char* accessor)
{
    return update(field, accessor, [&](T& stored) { stored = std::forward<Value>(value); });
}

// A copy of the record with the field filled.
template <typename Record, typename T, typename Value>
Record with(const Record& record, std::optional<T> Record::*field, Value&& value)
{
    auto copy = record;
    copy.*field = std::forward<Value>(value);
    return copy;
}

} // namespace tamberly::records
