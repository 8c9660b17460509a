#include "kdp/appspace/ValueConverter.h"

namespace kdp::appspace
{

EnumKeys ValueConverter<EnumKeys>::fromValue(const Value& value)
{
    EnumKeys keys;
    if (const auto* key = std::get_if<EnumKey>(&value.variant()))
        keys.insert(*key);
    else if (const auto* array = std::get_if<ArrayValue>(&value.variant()))
        for (const auto& element : array->elements)
            if (const auto* elementKey = std::get_if<EnumKey>(&element.value.variant()))
                keys.insert(*elementKey);
    return keys;
}

} // namespace kdp::appspace
