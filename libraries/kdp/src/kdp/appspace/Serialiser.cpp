/*
 * Turns a Value into the little-endian bytes that a Type lays out, and checks values against
 * number ranges. The serialise overload that takes a cache copies the view's window, writes over
 * the copy and returns it as a Slice, so the cache itself stays as it was; the other overloads
 * write through the caller's buffer or stream. SerialiserVisitor picks a writer by type, and the
 * compound writers call back into it until plain integers or bits remain. Those writers share the
 * stream position, which each must leave just after its own data, and the current array index,
 * which bits need.
 */
#include "kdp/appspace/Serialiser.h"

#include "utils/Bytes.h"
#include "utils/Variant.h"

#include <array>
#include <cstdint>
#include <limits>

namespace kdp::appspace
{

namespace
{

// The number a value stands for when it is written as an integer: a bool counts 0 or 1, signed
// values are sign-extended, unsigned ones zero-extended. None for keys, objects and arrays.
std::optional<std::int64_t> asInteger(const Value& value) noexcept
{
    return std::visit(
        [](const auto& x) -> std::optional<std::int64_t>
        {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_arithmetic_v<X>)
                return static_cast<std::int64_t>(x);
            else
                return std::nullopt;
        },
        value.variant());
}

// Integers of every width are kept to their low bytes, as a plain integer conversion does.
utils::Result<void> writeLittleEndian(utils::MemoryOutputStream& stream, std::uint64_t number, std::size_t width)
{
    // The buffer holds eight bytes, so width must not exceed 8. With width 2, the number 0x1234
    // becomes 34 12, and -2 passed as unsigned becomes FE FF.
    std::array<std::byte, 8> bytes {};
    for (std::size_t i = 0; i < width; ++i)
        bytes[i] = static_cast<std::byte>((number >> (8 * i)) & 0xFF);
    auto written = stream.write(std::span<const std::byte>(bytes.data(), width));
    if (! written)
        return utils::unexpected(SerialisationError::fromWriteError(written.error()));
    return {};
}

// The width comes from the target type and not from the value, so an int8 value of 5 still fills
// four bytes when the type is Int32.
std::size_t widthOf(const PrimitiveType& type) noexcept
{
    return std::visit([](auto tag) { return static_cast<std::size_t>(decltype(tag)::size); }, type);
}

} // namespace

SerialisationError::SerialisationError(const std::string& message)
    : std::runtime_error(fmt::format("Could not serialise. {}", message))
{
}

// The stream's own error is dropped here; callers get only the general message.
utils::Error SerialisationError::fromWriteError(const utils::WriteError&)
{
    return withContext("could not write to stream");
}

utils::Error SerialisationError::incompatibleValue(const Type& type, const Value& value)
{
    return withContext(
        "Cannot serialise value of type '{}' to location expecting '{}'", value.typeName(), getName(type));
}

// Entry for a value that is not an array element. Clearing the index keeps one left over from an
// enclosing array from reaching a bit inside, for example, a struct element.
utils::Result<void> SerialiserVisitor::visit(const Type& type, const Value& value)
{
    index.reset();
    return write(type, value);
}

// Entry for one element of an array. The index matters only to writeBit; other element types rely
// on the stream position having been moved on by the element before.
utils::Result<void> SerialiserVisitor::visitArrayElement(const Type& type, const Value& value, std::size_t i)
{
    index = i;
    return write(type, value);
}

utils::Result<void> SerialiserVisitor::write(const Type& type, const Value& value)
{
    // The named handlers win over the generic one for their exact types, so the last handler sees
    // just the plain number and bool types. A new compound type needs its own handler here.
    return std::visit(
        utils::variant::Visitor {
            [&](Bit) { return writeBit(value); },
            [&](const Array& array) { return writeArray(array, value); },
            [&](const Struct& structType) { return writeStruct(structType, value); },
            [&](const Enum& enumType) { return writeEnum(enumType, value); },
            [&](const NamedBitSet& bitSet) { return writeNamedBitSet(bitSet, value); },
            [&](auto primitive) { return writeInteger(PrimitiveType(primitive), value); },
        },
        type.variant());
}

// Sets or clears one bit in the bytes left from the current position, without moving that
// position. Numbers count as well as bools: 0 clears the bit and anything else sets it.
utils::Result<void> SerialiserVisitor::writeBit(const Value& value)
{
    // A bit has no byte address of its own, so a Bit reached through visit, such as a struct field
    // of that type, ends here with an error.
    if (! index)
        return utils::unexpected(SerialisationError::withContext("can't serialise a bit without an index"));
    const auto number = asInteger(value);
    if (! number)
        return utils::unexpected(SerialisationError::incompatibleValue(Bit {}, value));
    // A bit beyond the window belongs to nobody and is not written.
    utils::writeBit(stream.remaining(), *index, *number != 0);
    return {};
}

utils::Result<void> SerialiserVisitor::writeInteger(const PrimitiveType& type, const Value& value)
{
    const auto number = asInteger(value);
    if (! number)
        return utils::unexpected(SerialisationError::incompatibleValue(Type(type), value));
    // A Bool is reduced to 0 or 1 before its low bytes are taken. Without this, 256 would be
    // stored as 0, because its lowest byte is 0. Other types do keep the low bytes: 300 in a Uint8
    // is written as 44.
    const auto raw = std::holds_alternative<Bool>(type) ? std::uint64_t(*number != 0) : std::uint64_t(*number);
    return writeLittleEndian(stream, raw, widthOf(type));
}

// Writes the elements one after another from the current position. A failing element stops the
// loop, and the elements before it stay written in the stream.
utils::Result<void> SerialiserVisitor::writeArray(const Array& type, const Value& value)
{
    const auto* array = std::get_if<ArrayValue>(&value.variant());
    if (array == nullptr)
        return utils::unexpected(SerialisationError::incompatibleValue(type, value));
    // The value must have exactly as many elements as the type; there is no padding or partial
    // write. A negative count can never match, while a count of 0 accepts an empty array.
    if (static_cast<std::int64_t>(array->size()) != type.count())
        return utils::unexpected(SerialisationError::withContext("array sizes don't match"));

    // Needed for bit arrays, whose end is worked out from the start. Ten bits take (10 + 7) / 8 =
    // 2 bytes, so in an array of bit arrays each row begins on a new byte.
    const auto start = stream.getPosition();
    for (std::size_t i = 0; i < array->elements.size(); ++i)
        if (auto written = visitArrayElement(type.elementType(), array->elements[i].value, i); ! written)
            return written;
    // Bits do not move the position; the row ends after its whole bytes.
    if (type.isBitArray())
        stream.setPosition(start + (static_cast<std::size_t>(type.count()) + 7) / 8);
    return {};
}

// Places each named field at its own offset, so the order of fields in the object does not matter.
// Fields the object leaves out keep the bytes already in the buffer, which is what makes a partial
// update possible.
utils::Result<void> SerialiserVisitor::writeStruct(const Struct& type, const Value& value)
{
    const auto* object = std::get_if<ObjectValue>(&value.variant());
    if (object == nullptr)
        return utils::unexpected(SerialisationError::incompatibleValue(type, value));

    const auto start = stream.getPosition();
    for (const auto& [name, fieldValue] : object->fields)
    {
        const auto field = type.field(name);
        if (! field)
            return utils::unexpected(SerialisationError::withContext("Field {} not found in struct", name));
        // Offsets count from the start of this struct, not of the stream, which matters for nested
        // structs. The offset is capped at the stream size before the addition, so a huge one
        // cannot wrap the sum round to a low position.
        stream.setPosition(start + std::min<std::uint64_t>(field->offset, stream.size()));
        if (auto written = visit(field->type, fieldValue); ! written)
            return written;
        stream.setPosition(start);
    }
    // The position ends after the declared size, whatever fields were written. In an array of
    // structs this is where the next element starts, including any gap after the last field.
    stream.setPosition(start + std::min<std::uint64_t>(type.size(), stream.size()));
    return {};
}

// Accepts only an enum key, not a number, and looks its number up in the type.
utils::Result<void> SerialiserVisitor::writeEnum(const Enum& type, const Value& value)
{
    const auto* key = std::get_if<EnumKey>(&value.variant());
    if (key == nullptr)
        return utils::unexpected(SerialisationError::incompatibleValue(type, value));
    const auto enumerator = type.value(*key);
    if (! enumerator)
        return utils::unexpected(SerialisationError::withContext("no matching enumerator found for '{}'", *key));
    if (! type.underlyingType())
        return utils::unexpected(
            SerialisationError::withContext("enum '{}' has no underlying type to write", type.name()));
    // The number goes through int32, which keeps its low 32 bits, and then takes the underlying
    // type's width. For example, 4294967295 becomes -1 here and is still written as FF FF FF FF in
    // a four-byte type.
    return visit(Type(*type.underlyingType()), Value(static_cast<std::int32_t>(*enumerator)));
}

// Takes either a number, written as the whole set, or an object of named bools, gathered into a
// mask first. The mask is written once at the end, so a bad name or a non-bool field leaves the
// stream untouched.
utils::Result<void> SerialiserVisitor::writeNamedBitSet(const NamedBitSet& type, const Value& value)
{
    const Type underlying(type.underlyingType());
    if (asInteger(value))
        return visit(underlying, value);

    const auto* object = std::get_if<ObjectValue>(&value.variant());
    if (object == nullptr)
        return utils::unexpected(SerialisationError::incompatibleValue(type, value));

    // The named bits replace the whole set: bits the object does not name are written as 0.
    std::uint32_t mask = 0;
    for (const auto& [name, bitValue] : object->fields)
    {
        const auto bit = type.getBitIndex(name);
        if (! bit)
            return utils::unexpected(SerialisationError::withContext("'{}' not found in bitset", name));
        const auto* flag = std::get_if<bool>(&bitValue.variant());
        if (flag == nullptr)
            return utils::unexpected(SerialisationError::withContext("expected a boolean"));
        // Shifting a 32-bit number by 32 or more is undefined, so this test must come before the
        // shifts below.
        if (*bit >= 32)
            return utils::unexpected(SerialisationError::withContext("bitset set argument out of range"));
        // With bits 0 and 3 set to true the mask is 1 + 8 = 9. Clearing on false matters when a
        // name is repeated: the last entry decides.
        if (*flag)
            mask |= std::uint32_t(1) << *bit;
        else
            mask &= ~(std::uint32_t(1) << *bit);
    }
    return visit(underlying, Value(mask));
}

// Builds the new bytes for one view without changing the cache. Any failure returns an error and
// no Slice.
utils::Result<Slice> serialise(const Cache& cache, const View& view, const Value& value)
{
    const auto& window = view.byteRange;
    // Must come first, because the iterators below are formed straight from the window's bounds.
    if (! isWindowInside(window.min, window.max, cache.size()))
        return utils::unexpected(SerialisationError::withContext(
            "bytes [{}, {}) lie outside the app space of {} bytes", window.min, window.max, cache.size()));

    // Starting from the current bytes and not from zeros preserves what the value does not cover,
    // such as omitted struct fields or the neighbours of a single bit.
    std::vector<std::byte> bytes(cache.begin() + static_cast<std::ptrdiff_t>(window.min),
        cache.begin() + static_cast<std::ptrdiff_t>(window.max));
    if (view.member != nullptr && view.member->valueRange)
        if (auto inRange = checkValueRange(value, view.type, view.member->valueRange); ! inRange)
            return utils::unexpected(std::move(inRange).error());
    if (auto written = serialise(bytes, value, view.type, indexInArray(view.path)); ! written)
        return utils::unexpected(std::move(written).error());
    // The members are initialised from left to right, so emptiness is tested before the vector is
    // moved from. An empty result has offset 0, whatever the window was.
    return Slice { bytes.empty() ? 0 : window.min, std::move(bytes) };
}

utils::Result<void> serialise(
    std::vector<std::byte>& bytes, const Value& value, const Type& type, std::optional<int> index)
{
    utils::MemoryOutputStream stream(bytes);
    return serialise(stream, value, type, index);
}

// The index is the position of the value within its parent array, needed when the view is a single
// bit. A negative index is treated as none, since converting it to size_t would give a huge bit
// number.
utils::Result<void> serialise(
    utils::MemoryOutputStream& stream, const Value& value, const Type& type, std::optional<int> index)
{
    std::optional<std::size_t> bitIndex;
    if (index && *index >= 0)
        bitIndex = static_cast<std::size_t>(*index);
    SerialiserVisitor visitor(stream);
    return bitIndex ? visitor.visitArrayElement(type, value, *bitIndex) : visitor.visit(type, value);
}

// Checks the numbers in a value against a member's allowed range. Structs, enums and bitsets pass
// unchecked, and so does everything when no range is given.
utils::Result<void> checkValueRange(const Value& value, const Type& type, const std::optional<ValueRange>& range)
{
    if (! range)
        return {};
    return std::visit(
        utils::variant::Visitor {
            [](const Struct&) -> utils::Result<void> { return {}; },
            [](const Enum&) -> utils::Result<void> { return {}; },
            [](const NamedBitSet&) -> utils::Result<void> { return {}; },
            [&](const Array& array) -> utils::Result<void>
            {
                const auto* elements = std::get_if<ArrayValue>(&value.variant());
                // A value that is not an array is checked against the element type instead,
                // peeling one array layer per call until a type that is not an array is reached.
                if (elements == nullptr)
                    return checkValueRange(value, array.elementType(), range);
                // Primitive elements are tested directly, which gives the message that mentions
                // the array; other elements recurse, so nested arrays are checked at every depth.
                const bool primitiveElements = std::visit([](const auto& t)
                    { return utils::variant::IsMemberOf<std::decay_t<decltype(t)>, PrimitiveType>::value; },
                    array.elementType().variant());
                for (const auto& element : elements->elements)
                {
                    if (primitiveElements)
                    {
                        if (! isValueWithinRange(element.value, *range))
                            return utils::unexpected(
                                SerialisationError::withContext("Value in array is out of range."));
                    }
                    else if (auto checked = checkValueRange(element.value, array.elementType(), range); ! checked)
                        return checked;
                }
                return {};
            },
            [&](auto) -> utils::Result<void>
            {
                if (! isValueWithinRange(value, *range))
                    return utils::unexpected(SerialisationError::withContext("Value is out of range."));
                return {};
            },
        },
        type.variant());
}

// A value that does not convert to a number counts as out of range, not as exempt.
bool isValueWithinRange(const Value& value, const ValueRange& range)
{
    const auto number = value.to<long long>();
    return number && range.contains(*number);
}

namespace
{

template <typename Number>
constexpr ValueRange rangeOf() noexcept
{
    return ValueRange { std::numeric_limits<Number>::min(), std::numeric_limits<Number>::max() };
}

// Gives the limits of each integer type, such as -128 to 127 for Int8. Alternatives not named here
// fall to the last handler and allow 0 to 1.
ValueRange rangeOf(const PrimitiveType& type) noexcept
{
    return std::visit(
        utils::variant::Visitor {
            [](Int8) { return rangeOf<std::int8_t>(); },
            [](Int16) { return rangeOf<std::int16_t>(); },
            [](Int32) { return rangeOf<std::int32_t>(); },
            [](Uint8) { return rangeOf<std::uint8_t>(); },
            [](Uint16) { return rangeOf<std::uint16_t>(); },
            [](Uint32) { return rangeOf<std::uint32_t>(); },
            [](auto) {
                return ValueRange { 0, 1 };
            },
        },
        type);
}

// Values that are not numbers pass, because this tests size only; a mismatch of kind is reported
// by the writers.
utils::Result<void> checkNumberFits(const Value& value, const PrimitiveType& type)
{
    if (! asInteger(value) || isValueWithinRange(value, rangeOf(type)))
        return {};
    return utils::unexpected(SerialisationError::withContext("Value is out of range."));
}

} // namespace

// Finds numbers too large or too small for their type, which the writers would cut to their low
// bytes: 300 for a Uint8 is an error here. It follows arrays and structs down to the numbers, but
// ignores wrong element counts, unknown field names and mismatched kinds.
utils::Result<void> checkValueFitsType(const Value& value, const Type& type)
{
    return std::visit(
        utils::variant::Visitor {
            [&](const Array& array) -> utils::Result<void>
            {
                if (const auto* elements = std::get_if<ArrayValue>(&value.variant()))
                    for (const auto& element : elements->elements)
                        if (auto fits = checkValueFitsType(element.value, array.elementType()); ! fits)
                            return fits;
                return {};
            },
            [&](const Struct& structType) -> utils::Result<void>
            {
                if (const auto* object = std::get_if<ObjectValue>(&value.variant()))
                    for (const auto& [name, fieldValue] : object->fields)
                        if (const auto field = structType.field(name))
                            if (auto fits = checkValueFitsType(fieldValue, field->type); ! fits)
                                return fits;
                return {};
            },
            [](const Enum&) -> utils::Result<void> { return {}; },
            [&](const NamedBitSet& bitSet) -> utils::Result<void>
            {
                // Only the numeric form of a bitset can overflow its underlying type in this
                // check; the object form is let through.
                if (! asInteger(value))
                    return {};
                return checkValueFitsType(value, Type(bitSet.underlyingType()));
            },
            [&](auto primitive) { return checkNumberFits(value, PrimitiveType(primitive)); },
        },
        type.variant());
}

// Looks at the last segment alone, since only that one says where the value sits in its direct
// parent.
std::optional<int> indexInArray(const Path& path)
{
    // An empty path has no last segment, so it must return before back() is called.
    if (path.segments().empty())
        return std::nullopt;
    return std::visit(GetIndexVisitor {}, path.back());
}

} // namespace kdp::appspace
