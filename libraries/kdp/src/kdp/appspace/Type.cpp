/*
 * Implements the types that describe the data layout, along with their names, sizes and equality.
 * Array, Struct and Enum keep their contents behind shared pointers to const data, so copies can
 * share them; adding to a Struct or Enum builds a new list and leaves other copies as they were.
 * Sizes are worked out recursively by getSize, and Struct uses them to decide which fields it
 * keeps.
 */
#include "kdp/appspace/Type.h"

#include <algorithm>
#include <limits>

namespace kdp::appspace
{

namespace
{
// Turns one of the narrower variants into the full TypeVariant by returning the alternative it
// holds, which converts implicitly. It works only while each of those alternatives is also one of
// TypeVariant's.
template <typename Narrow>
TypeVariant widen(const Narrow& narrow)
{
    return std::visit([](auto tag) -> TypeVariant { return tag; }, narrow);
}

// Stops at the largest 64-bit number instead of wrapping. A wrapped product could make a huge
// array look small enough to pass the fit test in addFittingField.
std::uint64_t saturatingMultiply(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return std::numeric_limits<std::uint64_t>::max();
    return product;
}

// A negative count is treated as 0, because a plain cast to unsigned would make it enormous.
std::uint64_t elementCount(const Array& array)
{
    return array.count() < 0 ? 0 : static_cast<std::uint64_t>(array.count());
}
} // namespace

Array::Array(Elements elements)
    : shared(std::make_shared<const Elements>(std::move(elements)))
{
}

Array::Array(std::int64_t count, Type type)
    : Array(Elements { count, std::move(type) })
{
}

std::int64_t Array::count() const noexcept
{
    return shared->count;
}

const Type& Array::elementType() const noexcept
{
    return shared->type;
}

bool Array::isBitArray() const noexcept
{
    return std::holds_alternative<Bit>(shared->type);
}

// The pointer test answers at once for copies of the same array; otherwise counts and element
// types are compared, recursing through nested arrays.
bool operator==(const Array& a, const Array& b)
{
    return a.shared == b.shared || (a.count() == b.count() && a.elementType() == b.elementType());
}

namespace
{
// Appends when the field's type fits inside the struct; a field that does not fit is dropped.
void addFittingField(std::vector<Struct::Field>& fields, std::uint64_t structSize, Struct::Field field)
{
    const auto typeSize = getSize(field.type);
    // The first test keeps the subtraction from going below zero, and subtracting avoids an
    // overflow in offset + size. In a struct of 8 bytes, a four-byte field at offset 6 is dropped
    // because 4 > 2, while a two-byte field there is kept.
    if (field.offset <= structSize && typeSize <= structSize - field.offset)
        fields.push_back(std::move(field));
}

// One empty list serves all structs made without fields. It also means structFields is not null,
// which field and addField depend on when they dereference it.
const std::shared_ptr<const std::vector<Struct::Field>>& noFields()
{
    static const auto none = std::make_shared<const std::vector<Struct::Field>>();
    return none;
}
} // namespace

Struct::Struct(std::string name, std::uint64_t size)
    : structName(std::move(name))
    , structSize(size)
    , structFields(noFields())
{
}

// Filters the whole list in one pass and allocates the shared copy once, which costs less than
// calling addField repeatedly.
Struct::Struct(std::string name, std::uint64_t size, std::vector<Field> fields)
    : structName(std::move(name))
    , structSize(size)
{
    std::vector<Field> kept;
    kept.reserve(fields.size());
    for (auto& field : fields)
        addFittingField(kept, structSize, std::move(field));
    structFields = std::make_shared<const std::vector<Field>>(std::move(kept));
}

// Copies the list, changes the copy and then swaps it in. Other Struct copies still point to the
// old list and do not see the new field. A field that does not fit changes nothing and is not
// reported.
void Struct::addField(Field field)
{
    auto fields = *structFields;
    addFittingField(fields, structSize, std::move(field));
    structFields = std::make_shared<const std::vector<Field>>(std::move(fields));
}

// Returns a copy of the first field with this name, or none. Duplicate names are not rejected when
// fields are added, so a later one is hidden by the first.
std::optional<Struct::Field> Struct::field(std::string_view name) const
{
    const auto& fields = *structFields;
    const auto found = std::find_if(fields.begin(), fields.end(), [name](const Field& f) { return f.name == name; });
    if (found == fields.end())
        return std::nullopt;
    return *found;
}

bool operator==(const Struct& a, const Struct& b)
{
    return a.structName == b.structName && a.structSize == b.structSize
        && (a.structFields == b.structFields || *a.structFields == *b.structFields);
}

Enum::Enum(std::string name, EnumUnderlyingType underlyingType)
    : enumName(std::move(name))
    , underlying(std::move(underlyingType))
    , keys(std::make_shared<const std::map<EnumKey, std::int64_t>>())
{
}

// If a key is repeated, the last value wins. Without an underlying type the enum has size 0, and
// the serialiser refuses to write it.
Enum::Enum(std::string name, std::optional<EnumUnderlyingType> underlyingType, std::vector<Enumerator> enumerators)
    : enumName(std::move(name))
    , underlying(std::move(underlyingType))
{
    std::map<EnumKey, std::int64_t> entries;
    for (auto& enumerator : enumerators)
        entries.insert_or_assign(std::move(enumerator.key), enumerator.value);
    keys = std::make_shared<const std::map<EnumKey, std::int64_t>>(std::move(entries));
}

// Replaces the map with a changed copy, as Struct::addField does with its list. An existing key
// gets the new value.
void Enum::addEnumerator(Enumerator enumerator)
{
    auto entries = *keys;
    entries.insert_or_assign(std::move(enumerator.key), enumerator.value);
    keys = std::make_shared<const std::map<EnumKey, std::int64_t>>(std::move(entries));
}

std::optional<std::int64_t> Enum::value(const EnumKey& key) const
{
    const auto found = keys->find(key);
    if (found == keys->end())
        return std::nullopt;
    return found->second;
}

bool operator==(const Enum& a, const Enum& b)
{
    return a.enumName == b.enumName && a.underlying == b.underlying && (a.keys == b.keys || *a.keys == *b.keys);
}

NamedBitSet::NamedBitSet(BitSetUnderlyingType underlyingType)
    : underlying(underlyingType)
{
}

NamedBitSet::NamedBitSet(BitSetUnderlyingType underlyingType, std::vector<std::pair<std::uint64_t, std::string>> names)
    : underlying(underlyingType)
{
    for (auto& [index, name] : names)
        setBitName(index, std::move(name));
}

// Each index has one name, so naming it again replaces the old name.
void NamedBitSet::setBitName(std::uint64_t index, std::string name)
{
    names.insert_or_assign(index, std::move(name));
}

// Searches by name through a map keyed by index, so the time grows with the number of names. If
// two indices share a name, the first one met is returned.
std::optional<std::uint64_t> NamedBitSet::getBitIndex(std::string_view name) const
{
    for (const auto& [index, bitName] : names)
        if (bitName == name)
            return index;
    return std::nullopt;
}

bool operator==(const NamedBitSet& a, const NamedBitSet& b)
{
    return a.underlying == b.underlying && a.names == b.names;
}

Type::Type(const PrimitiveType& type)
    : TypeVariant(widen(type))
{
}

Type::Type(const EnumUnderlyingType& type)
    : TypeVariant(widen(type))
{
}

Type::Type(const BitSetUnderlyingType& type)
    : TypeVariant(widen(type))
{
}

// An array is named after its innermost element type and a bitset after its underlying type, so an
// array of Int32 and a single Int32 give the same text in error messages.
std::string getName(const Type& type)
{
    return std::visit(
        [](const auto& t) -> std::string
        {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, Array>)
                return getName(t.elementType());
            else if constexpr (std::is_same_v<T, Struct> || std::is_same_v<T, Enum>)
                return t.name();
            else if constexpr (std::is_same_v<T, NamedBitSet>)
                return std::string(getName(t.underlyingType()));
            else
                return std::string(T::name);
        },
        type.variant());
}

std::string_view getName(const PrimitiveType& type)
{
    return std::visit([](auto tag) { return decltype(tag)::name; }, type);
}

std::string_view getName(const EnumUnderlyingType& type)
{
    return std::visit([](auto tag) { return decltype(tag)::name; }, type);
}

std::string_view getName(const BitSetUnderlyingType& type)
{
    return std::visit([](auto tag) { return decltype(tag)::name; }, type);
}

std::uint64_t getSize(const EnumUnderlyingType& type)
{
    return std::visit([](auto tag) { return decltype(tag)::size; }, type);
}

std::uint64_t getSize(const BitSetUnderlyingType& type)
{
    return std::visit([](auto tag) { return decltype(tag)::size; }, type);
}

// Gives the bytes a type takes up. A struct counts its declared size, not the sum of its fields,
// and an enum without an underlying type counts 0.
std::uint64_t getSize(const Type& type)
{
    return std::visit(
        [](const auto& t) -> std::uint64_t
        {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, Array>)
            {
                const auto count = elementCount(t);
                // Rounds up to whole bytes: 10 bits give 1 + 1 = 2. Adding the remainder
                // separately avoids the overflow that count + 7 could cause. This must agree with
                // where the serialiser ends a bit array.
                if (t.isBitArray())
                    return count / 8 + (count % 8 != 0 ? 1 : 0);
                return saturatingMultiply(count, getSize(t.elementType()));
            }
            else if constexpr (std::is_same_v<T, Struct>)
                return t.size();
            else if constexpr (std::is_same_v<T, Enum>)
                return t.underlyingType() ? getSize(*t.underlyingType()) : 0;
            else if constexpr (std::is_same_v<T, NamedBitSet>)
                return getSize(t.underlyingType());
            else
                return T::size;
        },
        type.variant());
}

// Lists the counts from the outermost array inwards, so 2 arrays of 3 Int8 give {2, 3}. A type
// that is not an array gives none, which differs from an empty list.
std::optional<std::vector<std::int32_t>> getArrayShape(const Type& type)
{
    const auto* array = std::get_if<Array>(&type.variant());
    if (array == nullptr)
        return std::nullopt;
    std::vector<std::int32_t> shape;
    for (; array != nullptr; array = std::get_if<Array>(&array->elementType().variant()))
        shape.push_back(static_cast<std::int32_t>(array->count()));
    return shape;
}

std::optional<EnumKey> EnumKeys::intoEnumKey() const
{
    // Converts only when the choice is unambiguous; both an empty set and one with several keys
    // give none.
    if (keys.size() != 1)
        return std::nullopt;
    return *keys.begin();
}

} // namespace kdp::appspace
