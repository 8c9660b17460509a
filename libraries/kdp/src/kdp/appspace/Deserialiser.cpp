#include "kdp/appspace/Deserialiser.h"

#include "kdp/appspace/Serialiser.h"

#include "utils/Bytes.h"
#include "utils/Variant.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kdp::appspace
{

namespace
{

template <typename Tag>
struct IntegerOf;
template <>
struct IntegerOf<Int8>
{
    using type = std::int8_t;
};
template <>
struct IntegerOf<Int16>
{
    using type = std::int16_t;
};
template <>
struct IntegerOf<Int32>
{
    using type = std::int32_t;
};
template <>
struct IntegerOf<Uint8>
{
    using type = std::uint8_t;
};
template <>
struct IntegerOf<Uint16>
{
    using type = std::uint16_t;
};
template <>
struct IntegerOf<Uint32>
{
    using type = std::uint32_t;
};
template <>
struct IntegerOf<Bool>
{
    using type = bool;
};

std::optional<std::size_t> toIndex(std::optional<int> index) noexcept
{
    if (index && *index >= 0)
        return static_cast<std::size_t>(*index);
    return std::nullopt;
}

// The reader converts only integers it has just read, so this never happens; kept as the
// reader's own error all the same.
DeserialisationError widen(const ConversionError& error)
{
    return std::visit([](const auto& e) { return DeserialisationError(e); }, error);
}

} // namespace

std::string format_as(const DeserialisationError& error)
{
    return std::visit(
        utils::variant::Visitor {
            [](const utils::StreamExhausted&) { return std::string("stream exhausted"); },
            [](const FieldNotFound& e) { return fmt::format("{}", e); },
            [](const ValueIsNotExpectedType&) { return std::string("value is not of the expected type"); },
            [](const EnumRequiresUnderlyingType&) { return std::string("enum requires an underlying type"); },
            [](const MissingIndexForBit&) { return std::string("missing index for bit"); },
            [](const BitIndexOutOfRange&) { return std::string("bitset test argument out of range"); },
        },
        error);
}

DeserialisationResult<Value> DeserialiserVisitor::visit(const Type& type)
{
    index.reset();
    return read(type);
}

DeserialisationResult<Value> DeserialiserVisitor::visitArrayElement(const Type& type, std::size_t i)
{
    index = i;
    return read(type);
}

DeserialisationResult<Value> DeserialiserVisitor::read(const Type& type)
{
    return std::visit(
        utils::variant::Visitor {
            [&](Bit) { return readBit(); },
            [&](const Array& array) { return readArray(array); },
            [&](const Struct& structType) { return readStruct(structType); },
            [&](const Enum& enumType) { return readEnum(enumType); },
            [&](const NamedBitSet& bitSet) { return readNamedBitSet(bitSet); },
            [&](auto primitive) { return readInteger(PrimitiveType(primitive)); },
        },
        type.variant());
}

DeserialisationResult<Value> DeserialiserVisitor::readBit()
{
    if (! index)
        return utils::unexpected(DeserialisationError(MissingIndexForBit {}));
    // A bit beyond the input reads as clear.
    return Value(utils::readBit(input.remaining(), *index));
}

DeserialisationResult<Value> DeserialiserVisitor::readInteger(const PrimitiveType& type)
{
    return std::visit(
        [&](auto tag) -> DeserialisationResult<Value>
        {
            using Tag = decltype(tag);
            if constexpr (std::is_same_v<Tag, Bit>)
                return readBit();
            else
            {
                std::array<std::byte, Tag::size> bytes {};
                if (auto read = input.read(bytes); ! read)
                    return utils::unexpected(DeserialisationError(read.error()));
                std::uint32_t raw = 0;
                for (std::size_t i = 0; i < bytes.size(); ++i)
                    raw |= std::to_integer<std::uint32_t>(bytes[i]) << (8 * i);
                using Integer = typename IntegerOf<Tag>::type;
                if constexpr (std::is_same_v<Integer, bool>)
                    return Value(raw != 0);
                else
                    return Value(static_cast<Integer>(raw));
            }
        },
        type);
}

DeserialisationResult<Value> DeserialiserVisitor::readArray(const Array& type)
{
    ArrayValue array;
    const auto count = type.count() > 0 ? static_cast<std::size_t>(type.count()) : 0;
    array.elements.reserve(std::min<std::size_t>(count, 4096));
    const auto start = input.getPosition();
    for (std::size_t i = 0; i < count; ++i)
    {
        auto element = visitArrayElement(type.elementType(), i);
        if (! element)
            return element;
        addElement(array, std::move(*element));
    }
    if (type.isBitArray())
        input.setPosition(start + (count + 7) / 8);
    return Value(std::move(array));
}

DeserialisationResult<Value> DeserialiserVisitor::readStruct(const Struct& type)
{
    ObjectValue object;
    object.fields.reserve(type.fields().size());
    const auto start = input.getPosition();
    for (const auto& field : type.fields())
    {
        input.setPosition(start + std::min<std::uint64_t>(field.offset, input.size()));
        auto value = visit(field.type);
        if (! value)
            return value;
        addField(object, field.name, std::move(*value));
        input.setPosition(start);
    }
    input.setPosition(start + std::min<std::uint64_t>(type.size(), input.size()));
    return Value(std::move(object));
}

DeserialisationResult<Value> DeserialiserVisitor::readEnum(const Enum& type)
{
    if (! type.underlyingType())
        return utils::unexpected(DeserialisationError(EnumRequiresUnderlyingType {}));
    auto integer = visit(Type(*type.underlyingType()));
    if (! integer)
        return integer;
    const auto number = integer->to<long long>();
    if (! number)
        return utils::unexpected(widen(number.error()));

    // The enumerator map is ordered by key, so matches come in ascending key order.
    ArrayValue keys;
    for (const auto& [key, value] : type.enumerators())
        if (value == *number)
            addElement(keys, key);
    if (keys.elements.empty())
        return integer;
    if (keys.elements.size() == 1)
        return std::move(keys.elements.front().value);
    return Value(std::move(keys));
}

DeserialisationResult<Value> DeserialiserVisitor::readNamedBitSet(const NamedBitSet& type)
{
    auto integer = visit(Type(type.underlyingType()));
    if (! integer)
        return integer;
    const auto mask = integer->to<std::uint32_t>();
    if (! mask)
        return utils::unexpected(widen(mask.error()));

    // In ascending bit order, so that the same set always reads as the same object.
    std::vector<std::pair<std::uint64_t, const std::string*>> entries;
    entries.reserve(type.bitNames().size());
    for (const auto& [bit, name] : type)
        entries.emplace_back(bit, &name);
    std::sort(entries.begin(), entries.end());

    ObjectValue bits;
    bits.fields.reserve(entries.size());
    for (const auto& [bit, name] : entries)
    {
        if (bit >= 32)
            return utils::unexpected(DeserialisationError(BitIndexOutOfRange {}));
        addField(bits, *name, Value(((*mask >> bit) & 1) != 0));
    }
    return Value(std::move(bits));
}

DeserialisationResult<Value> deserialise(const Cache& cache, const View& view)
{
    const auto& window = view.byteRange;
    if (! isWindowInside(window.min, window.max, cache.size()))
        return utils::unexpected(DeserialisationError(utils::StreamExhausted {}));
    utils::MemoryInputStream input(std::span<const std::byte>(cache).subspan(window.min, window.max - window.min));
    DeserialiserVisitor visitor(input);
    const auto index = toIndex(indexInArray(view.path));
    return index ? visitor.visitArrayElement(view.type, *index) : visitor.visit(view.type);
}

DeserialisationResult<Value> deserialise(const Slice& slice, const Type& type, std::optional<std::size_t> index)
{
    utils::MemoryInputStream input(slice.bytes);
    DeserialiserVisitor visitor(input);
    return index ? visitor.visitArrayElement(type, *index) : visitor.visit(type);
}

} // namespace kdp::appspace
