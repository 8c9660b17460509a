#pragma once

// The types of app-space members: six integers, a boolean, a bit, arrays, structs, enums and
// named bit sets. Types are built once from the metadata and only read afterwards.

#include "kdp/appspace/Value.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace kdp::appspace
{

// Primitive tags carry no data: any two of one kind are equal.
#define KDP_APPSPACE_PRIMITIVE_TYPES(X)                                                                                \
    X(Int8, "int8", 1)                                                                                                 \
    X(Int16, "int16", 2)                                                                                               \
    X(Int32, "int32", 4)                                                                                               \
    X(Uint8, "uint8", 1)                                                                                               \
    X(Uint16, "uint16", 2)                                                                                             \
    X(Uint32, "uint32", 4)                                                                                             \
    X(Bool, "bool", 1)                                                                                                 \
    X(Bit, "bit", 1)

#define KDP_APPSPACE_DECLARE_TAG(type, text, bytes)                                                                    \
    struct type                                                                                                        \
    {                                                                                                                  \
        static constexpr std::string_view name = text;                                                                 \
        static constexpr std::uint64_t size = bytes;                                                                   \
        friend constexpr bool operator==(type, type) noexcept { return true; }                                         \
    };
KDP_APPSPACE_PRIMITIVE_TYPES(KDP_APPSPACE_DECLARE_TAG)
#undef KDP_APPSPACE_DECLARE_TAG

using PrimitiveType = std::variant<Int8, Int16, Int32, Uint8, Uint16, Uint32, Bool, Bit>;
using EnumUnderlyingType = std::variant<Int8, Int16, Int32, Uint8, Uint16, Uint32>;
using BitSetUnderlyingType = std::variant<Uint8, Uint16, Uint32>;

class Type;

// Copies share one immutable element description, so copying a deep array type is cheap.
class Array
{
public:
    struct Elements;

    explicit Array(Elements elements);
    Array(std::int64_t count, Type type);

    const Elements& elements() const noexcept { return *shared; }
    std::int64_t count() const noexcept;
    const Type& elementType() const noexcept;
    bool isBitArray() const noexcept;

    friend bool operator==(const Array& a, const Array& b);

private:
    std::shared_ptr<const Elements> shared;
};

// Copies share their fields, so a struct type nested many times over costs one description.
class Struct
{
public:
    struct Field;

    Struct(std::string name, std::uint64_t size);
    Struct(std::string name, std::uint64_t size, std::vector<Field> fields);

    // Drops, without an error, a field whose type does not fit inside the struct's size.
    void addField(Field field);
    std::optional<Field> field(std::string_view name) const;

    const std::string& name() const noexcept { return structName; }
    std::uint64_t size() const noexcept { return structSize; }
    const std::vector<Field>& fields() const noexcept { return *structFields; }

    friend bool operator==(const Struct& a, const Struct& b);

private:
    std::string structName;
    std::uint64_t structSize;
    std::shared_ptr<const std::vector<Field>> structFields;
};

// Copies share their enumerators.
class Enum
{
public:
    struct Enumerator
    {
        EnumKey key;
        std::int64_t value;
    };

    Enum(std::string name, EnumUnderlyingType underlyingType);
    Enum(std::string name, std::optional<EnumUnderlyingType> underlyingType, std::vector<Enumerator> enumerators);

    // A key that is there already takes the new value.
    void addEnumerator(Enumerator enumerator);

    const std::string& name() const noexcept { return enumName; }
    const std::optional<EnumUnderlyingType>& underlyingType() const noexcept { return underlying; }
    const std::map<EnumKey, std::int64_t>& enumerators() const noexcept { return *keys; }
    std::optional<std::int64_t> value(const EnumKey& key) const;

    friend bool operator==(const Enum& a, const Enum& b);

private:
    std::string enumName;
    std::optional<EnumUnderlyingType> underlying;
    std::shared_ptr<const std::map<EnumKey, std::int64_t>> keys;
};

// Bit n is bit n mod 8 of byte n div 8 of the set's bytes. Indices are not limited to the width
// of the underlying type here; the metadata parser refuses those that no mask can hold.
class NamedBitSet
{
public:
    explicit NamedBitSet(BitSetUnderlyingType underlyingType);
    NamedBitSet(BitSetUnderlyingType underlyingType, std::vector<std::pair<std::uint64_t, std::string>> names);

    // An index that has a name already takes the new one.
    void setBitName(std::uint64_t index, std::string name);
    std::optional<std::uint64_t> getBitIndex(std::string_view name) const;

    const BitSetUnderlyingType& underlyingType() const noexcept { return underlying; }
    const std::unordered_map<std::uint64_t, std::string>& bitNames() const noexcept { return names; }
    auto begin() const noexcept { return names.begin(); }
    auto end() const noexcept { return names.end(); }

    friend bool operator==(const NamedBitSet& a, const NamedBitSet& b);

private:
    BitSetUnderlyingType underlying;
    std::unordered_map<std::uint64_t, std::string> names;
};

using TypeVariant
    = std::variant<Int8, Int16, Int32, Uint8, Uint16, Uint32, Bool, Bit, Array, Struct, Enum, NamedBitSet>;

class Type : public TypeVariant
{
public:
    using TypeVariant::TypeVariant;
    using TypeVariant::operator=;

    Type(const PrimitiveType& type);
    Type(const EnumUnderlyingType& type);
    Type(const BitSetUnderlyingType& type);

    const TypeVariant& variant() const noexcept { return *this; }

    friend bool operator==(const Type& a, const Type& b)
    {
        return static_cast<const TypeVariant&>(a) == static_cast<const TypeVariant&>(b);
    }
};

struct Array::Elements
{
    std::int64_t count;
    Type type;
};

struct Struct::Field
{
    std::string name;
    Type type;
    std::uint64_t offset;
    std::uint64_t size;

    // The field's declared bytes [offset, offset + size).
    std::pair<std::uint64_t, std::uint64_t> range() const noexcept { return { offset, offset + size }; }

    friend bool operator==(const Field&, const Field&) = default;
};

// A primitive's name, a struct's or enum's name; an array is named after its element type and a
// named bit set after its underlying type.
std::string getName(const Type& type);
std::string_view getName(const PrimitiveType& type);
std::string_view getName(const EnumUnderlyingType& type);
std::string_view getName(const BitSetUnderlyingType& type);

// Bit arrays pack their bits into whole bytes per innermost row. Sizes saturate instead of
// wrapping, so that an absurd array shape can never pass for a small one.
std::uint64_t getSize(const Type& type);
std::uint64_t getSize(const EnumUnderlyingType& type);
std::uint64_t getSize(const BitSetUnderlyingType& type);

// The dimensions, outermost first; none for a type that is not an array.
std::optional<std::vector<std::int32_t>> getArrayShape(const Type& type);

// The names of the set bits of a named bit set, as typed access reads them.
class EnumKeys
{
public:
    EnumKeys() = default;
    EnumKeys(std::initializer_list<EnumKey> keys)
        : keys(keys)
    {
    }

    void insert(EnumKey key) { keys.insert(std::move(key)); }
    bool contains(const EnumKey& key) const { return keys.contains(key); }
    std::size_t size() const noexcept { return keys.size(); }
    auto begin() const noexcept { return keys.begin(); }
    auto end() const noexcept { return keys.end(); }

    // The one key of a set that holds exactly one.
    std::optional<EnumKey> intoEnumKey() const;

    // A set compares equal to every key it holds.
    bool operator==(const EnumKey& key) const { return contains(key); }
    friend bool operator==(const EnumKeys&, const EnumKeys&) = default;

private:
    std::unordered_set<EnumKey> keys;
};

} // namespace kdp::appspace
