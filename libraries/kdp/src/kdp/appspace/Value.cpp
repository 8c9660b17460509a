/*
 * Implements the tree of values, with lookup in objects and arrays, and its conversion to and from
 * JSON. Both conversions recurse through nested objects and arrays. JSON does not carry integer
 * widths, so reading picks the width from the number itself and a value may come back as a
 * different integer type.
 */
#include "kdp/appspace/Value.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

namespace kdp::appspace
{

namespace
{
// Indexed by the alternative's position in ValueVariant.
constexpr std::array<std::string_view, std::variant_size_v<ValueVariant>> valueTypeNames {
    "bool",
    "int8",
    "int16",
    "int32",
    "uint8",
    "uint16",
    "uint32",
    "enumkey",
    "object",
    "array",
};
} // namespace

ObjectValue::ObjectValue(std::vector<Field> fields)
    : fields(std::move(fields))
{
}

ObjectValue::ObjectValue(std::initializer_list<Field> fields)
    : fields(fields)
{
}

// Returns a copy of the first match, or an error carrying the name that was sought.
utils::expected<ObjectValue::Field, FieldNotFound> ObjectValue::field(std::string_view name) const
{
    const auto found = std::find_if(fields.begin(), fields.end(), [name](const Field& f) { return f.name == name; });
    if (found == fields.end())
        return utils::unexpected(FieldNotFound { std::string(name) });
    return *found;
}

// For names known to be present, as the result of field is unwrapped without a check here. The
// returned Value is a copy, so changing it does not alter the object.
Value ObjectValue::operator[](std::string_view name) const
{
    return field(name).value().value;
}

// Fields are compared in order, so the same names and values in another order are not equal.
bool operator==(const ObjectValue& a, const ObjectValue& b)
{
    return a.fields == b.fields;
}

ArrayValue::ArrayValue(std::vector<Element> elements)
    : elements(std::move(elements))
{
}

ArrayValue::ArrayValue(std::initializer_list<Element> elements)
    : elements(elements)
{
}

bool ArrayValue::contains(const Element& element) const
{
    return std::find(elements.begin(), elements.end(), element) != elements.end();
}

bool operator==(const ArrayValue& a, const ArrayValue& b)
{
    return a.elements == b.elements;
}

std::string_view Value::typeName() const noexcept
{
    // The index is the alternative's position in the variant, so the name table must be reordered
    // whenever the variant is.
    return valueTypeNames[index()];
}

// Appends without looking for an existing field of that name; a lookup by name would still find
// the earlier one.
void addField(ObjectValue& object, std::string name, Value value)
{
    object.fields.push_back({ std::move(name), std::move(value) });
}

void addElement(ArrayValue& array, Value value)
{
    array.elements.push_back({ std::move(value) });
}

void to_json(nlohmann::json& json, const Value& value)
{
    std::visit(
        [&json](const auto& x)
        {
            using X = std::decay_t<decltype(x)>;
            // Bool must be tested first, because it is also an integral type and would otherwise
            // be written as 1 or 0.
            if constexpr (std::is_same_v<X, bool>)
                json = x;
            else if constexpr (std::is_integral_v<X> && std::is_signed_v<X>)
                json = static_cast<std::int64_t>(x);
            else if constexpr (std::is_integral_v<X>)
                json = static_cast<std::uint64_t>(x);
            else if constexpr (std::is_same_v<X, EnumKey>)
                json = x.text();
            else if constexpr (std::is_same_v<X, ObjectValue>)
            {
                // Set before the loop so that an object without fields becomes {} and not null. If
                // a name is repeated, the later field overwrites the earlier one.
                json = nlohmann::json::object();
                for (const auto& field : x.fields)
                    json[field.name] = field.value;
            }
            else
            {
                json = nlohmann::json::array();
                for (const auto& element : x.elements)
                    json.push_back(element.value);
            }
        },
        value.variant());
}

namespace
{
// Picks the narrowest type that holds the number, signed for negatives and unsigned otherwise:
// -129 becomes int16, 200 becomes uint8 and 300 becomes uint16. An Int32 of 5 written to JSON thus
// returns as uint8, which the serialiser accepts because it takes the width from the type.
Value fromInteger(std::int64_t n)
{
    if (n < 0)
    {
        if (n >= -128)
            return static_cast<std::int8_t>(n);
        if (n >= -32768)
            return static_cast<std::int16_t>(n);
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
    }
    if (n <= 255)
        return static_cast<std::uint8_t>(n);
    if (n <= 65535)
        return static_cast<std::uint16_t>(n);
    return static_cast<std::uint32_t>(n);
}
} // namespace

// Strings become enum keys and null becomes an empty object. Floats and binary data leave the
// given value as it was.
void from_json(const nlohmann::json& json, Value& value)
{
    switch (json.type())
    {
        case nlohmann::json::value_t::boolean:
            value = json.get<bool>();
            break;
        case nlohmann::json::value_t::number_integer:
            value = fromInteger(json.get<std::int64_t>());
            break;
        case nlohmann::json::value_t::number_unsigned:
            value = fromInteger(static_cast<std::int64_t>(json.get<std::uint64_t>()));
            break;
        case nlohmann::json::value_t::string:
            value = EnumKey(json.get_ref<const std::string&>());
            break;
        case nlohmann::json::value_t::object:
        {
            ObjectValue object;
            object.fields.reserve(json.size());
            // The JSON library keeps object keys sorted by default, so fields arrive in name order
            // and not in the order of the source text.
            for (const auto& [key, item] : json.items())
                addField(object, key, item.get<Value>());
            value = std::move(object);
            break;
        }
        case nlohmann::json::value_t::array:
        {
            ArrayValue array;
            array.elements.reserve(json.size());
            for (const auto& item : json)
                addElement(array, item.get<Value>());
            value = std::move(array);
            break;
        }
        case nlohmann::json::value_t::null:
            value = ObjectValue {};
            break;
        case nlohmann::json::value_t::number_float:
        case nlohmann::json::value_t::binary:
        case nlohmann::json::value_t::discarded:
            break;
    }
}

} // namespace kdp::appspace
