#pragma once

// The generic value of an app-space member: every member value travels between the byte
// encoding and the typed accessors as one of these.

#include "utils/Expected.h"
#include "utils/Variant.h"

#include <fmt/format.h>
#include <nlohmann/json_fwd.hpp>

#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace kdp::appspace
{

class Value;

// Specialised per value type: fromValue(const Value&) and toValue(const T&).
template <typename T>
struct ValueConverter;

// The name of an enumerator. Keys order by their bytes.
class EnumKey
{
public:
    EnumKey() = default;
    explicit EnumKey(std::string key)
        : key(std::move(key))
    {
    }
    explicit EnumKey(std::string_view key)
        : key(key)
    {
    }
    explicit EnumKey(const char* key)
        : key(key)
    {
    }

    const std::string& text() const noexcept { return key; }

    friend bool operator==(const EnumKey&, const EnumKey&) = default;
    friend std::strong_ordering operator<=>(const EnumKey& a, const EnumKey& b) noexcept
    {
        return a.key.compare(b.key) <=> 0;
    }

private:
    std::string key;
};

struct FieldNotFound
{
    std::string name;
    friend bool operator==(const FieldNotFound&, const FieldNotFound&) = default;
};

struct ValueIsNotExpectedType
{
    friend bool operator==(ValueIsNotExpectedType, ValueIsNotExpectedType) { return true; }
};

using ConversionError = std::variant<FieldNotFound, ValueIsNotExpectedType>;

template <typename T>
using ConversionResult = utils::expected<T, ConversionError>;

// A struct value, or the bits of a named bit set: fields in the order they were added. A name
// may occur more than once; look-ups take the first.
class ObjectValue
{
public:
    struct Field;

    ObjectValue() = default;
    explicit ObjectValue(std::vector<Field> fields);
    ObjectValue(std::initializer_list<Field> fields);

    utils::expected<Field, FieldNotFound> field(std::string_view name) const;
    // Throws utils::bad_expected_access<FieldNotFound> when there is no such field.
    Value operator[](std::string_view name) const;

    // Defined below, once Field is complete.
    std::size_t size() const noexcept;
    bool empty() const noexcept;
    std::vector<Field>::const_iterator begin() const noexcept;
    std::vector<Field>::const_iterator end() const noexcept;

    friend bool operator==(const ObjectValue& a, const ObjectValue& b);

    std::vector<Field> fields;
};

class ArrayValue
{
public:
    struct Element;

    ArrayValue() = default;
    explicit ArrayValue(std::vector<Element> elements);
    ArrayValue(std::initializer_list<Element> elements);

    // Defined below, once Element is complete.
    std::size_t size() const noexcept;
    bool contains(const Element& element) const;
    std::vector<Element>::const_iterator begin() const noexcept;
    std::vector<Element>::const_iterator end() const noexcept;

    friend bool operator==(const ArrayValue& a, const ArrayValue& b);

    std::vector<Element> elements;
};

using ValueVariant = std::variant<bool, std::int8_t, std::int16_t, std::int32_t, std::uint8_t, std::uint16_t,
    std::uint32_t, EnumKey, ObjectValue, ArrayValue>;

template <typename T>
inline constexpr bool isValueAlternative = utils::variant::IsMemberOf<T, ValueVariant>::value;

// Types that Value::to and Value::field convert without a ValueConverter.
template <typename T>
inline constexpr bool isDirectlyConvertible = std::is_arithmetic_v<T> || isValueAlternative<T>;

class Value : public ValueVariant
{
public:
    using ValueVariant::ValueVariant;
    using ValueVariant::operator=;

    Value() = default;

    // A variant over some of the alternatives (as the value reader produces) takes the same one.
    template <typename... Ts>
    requires((isValueAlternative<Ts> && ...) && ! std::is_same_v<std::variant<Ts...>, ValueVariant>)
        Value(const std::variant<Ts...>& v)
        : ValueVariant(std::visit([](const auto& x) { return ValueVariant(x); }, v))
    {
    }

    const ValueVariant& variant() const noexcept { return *this; }

    // The held alternative's name: "bool", "int8", ..., "enumkey", "object", "array".
    std::string_view typeName() const noexcept;

    template <typename T>
    requires isDirectlyConvertible<T> ConversionResult<T> to()
    const
    {
        if constexpr (std::is_arithmetic_v<T>)
        {
            return std::visit(
                [](const auto& x) -> ConversionResult<T>
                {
                    using X = std::decay_t<decltype(x)>;
                    if constexpr (std::is_arithmetic_v<X>)
                        return static_cast<T>(x);
                    else
                        return utils::unexpected(ConversionError(ValueIsNotExpectedType {}));
                },
                variant());
        }
        else
        {
            if (const auto* held = std::get_if<T>(this))
                return *held;
            return utils::unexpected(ConversionError(ValueIsNotExpectedType {}));
        }
    }

    template <typename T>
    ConversionResult<T> field(std::string_view name) const;

    template <typename T>
    static Value from(const T& t)
    {
        return ValueConverter<T>::toValue(t);
    }

    friend bool operator==(const Value& a, const Value& b)
    {
        return static_cast<const ValueVariant&>(a) == static_cast<const ValueVariant&>(b);
    }
};

struct ObjectValue::Field
{
    std::string name;
    Value value;

    friend bool operator==(const Field&, const Field&) = default;
};

struct ArrayValue::Element
{
    Value value;

    friend bool operator==(const Element&, const Element&) = default;
};

inline std::size_t ObjectValue::size() const noexcept
{
    return fields.size();
}

inline bool ObjectValue::empty() const noexcept
{
    return fields.empty();
}

inline std::vector<ObjectValue::Field>::const_iterator ObjectValue::begin() const noexcept
{
    return fields.begin();
}

inline std::vector<ObjectValue::Field>::const_iterator ObjectValue::end() const noexcept
{
    return fields.end();
}

inline std::size_t ArrayValue::size() const noexcept
{
    return elements.size();
}

inline std::vector<ArrayValue::Element>::const_iterator ArrayValue::begin() const noexcept
{
    return elements.begin();
}

inline std::vector<ArrayValue::Element>::const_iterator ArrayValue::end() const noexcept
{
    return elements.end();
}

template <typename T>
ConversionResult<T> Value::field(std::string_view name) const
{
    const auto* object = std::get_if<ObjectValue>(this);
    if (object == nullptr)
        return utils::unexpected(ConversionError(FieldNotFound { std::string(name) }));
    auto found = object->field(name);
    if (! found)
        return utils::unexpected(ConversionError(std::move(found).error()));
    if constexpr (std::is_same_v<T, Value>)
        return std::move(found->value);
    else if constexpr (isDirectlyConvertible<T>)
        return found->value.template to<T>();
    else
        return ValueConverter<T>::fromValue(found->value);
}

// Appends, also when a field of that name exists already.
void addField(ObjectValue& object, std::string name, Value value);
void addElement(ArrayValue& array, Value value);

void to_json(nlohmann::json& json, const Value& value);
// Never fails: every JSON kind has a reading (floating-point numbers leave the target unchanged).
void from_json(const nlohmann::json& json, Value& value);

} // namespace kdp::appspace

template <>
struct std::hash<kdp::appspace::EnumKey>
{
    std::size_t operator()(const kdp::appspace::EnumKey& key) const noexcept
    {
        return std::hash<std::string> {}(key.text());
    }
};

// In messages a key prints as its text and a missing field as "field '<name>' not found".
template <>
struct fmt::formatter<kdp::appspace::EnumKey> : fmt::formatter<std::string_view>
{
    template <typename FormatContext>
    auto format(const kdp::appspace::EnumKey& key, FormatContext& context) const
    {
        return fmt::formatter<std::string_view>::format(key.text(), context);
    }
};

template <>
struct fmt::formatter<kdp::appspace::FieldNotFound> : fmt::formatter<std::string_view>
{
    template <typename FormatContext>
    auto format(const kdp::appspace::FieldNotFound& error, FormatContext& context) const
    {
        const auto text = fmt::format("field '{}' not found", error.name);
        return fmt::formatter<std::string_view>::format(text, context);
    }
};
