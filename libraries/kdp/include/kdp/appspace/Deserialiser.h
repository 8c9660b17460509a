#pragma once

// Reads generic values from app-space bytes, in the layout that the value writer uses. The bytes
// come from the device, so every read is bounded by them: a value that needs more bytes than
// there are fails instead of reading past them.

#include "kdp/appspace/MembersAccess.h"
#include "kdp/appspace/Slice.h"
#include "kdp/appspace/Type.h"
#include "kdp/appspace/Value.h"
#include "utils/Expected.h"
#include "utils/MemoryStream.h"

#include <optional>
#include <string>
#include <variant>

namespace kdp::appspace
{

struct EnumRequiresUnderlyingType
{
    friend constexpr bool operator==(EnumRequiresUnderlyingType, EnumRequiresUnderlyingType) noexcept { return true; }
};

struct MissingIndexForBit
{
    friend constexpr bool operator==(MissingIndexForBit, MissingIndexForBit) noexcept { return true; }
};

// A named bit whose index no 32-bit mask holds.
struct BitIndexOutOfRange
{
    friend constexpr bool operator==(BitIndexOutOfRange, BitIndexOutOfRange) noexcept { return true; }
};

using DeserialisationError = std::variant<utils::StreamExhausted, FieldNotFound, ValueIsNotExpectedType,
    EnumRequiresUnderlyingType, MissingIndexForBit, BitIndexOutOfRange>;

std::string format_as(const DeserialisationError& error);

template <typename T>
using DeserialisationResult = utils::expected<T, DeserialisationError>;

class DeserialiserVisitor
{
public:
    explicit DeserialiserVisitor(utils::MemoryInputStream& input, std::optional<std::size_t> index = std::nullopt)
        : input(input)
        , index(index)
    {
    }

    DeserialisationResult<Value> visit(const Type& type);
    DeserialisationResult<Value> visitArrayElement(const Type& type, std::size_t i);

private:
    DeserialisationResult<Value> read(const Type& type);
    DeserialisationResult<Value> readBit();
    DeserialisationResult<Value> readInteger(const PrimitiveType& type);
    DeserialisationResult<Value> readArray(const Array& type);
    DeserialisationResult<Value> readStruct(const Struct& type);
    DeserialisationResult<Value> readEnum(const Enum& type);
    DeserialisationResult<Value> readNamedBitSet(const NamedBitSet& type);

    utils::MemoryInputStream& input;
    std::optional<std::size_t> index;
};

// The value at the view, read from the image. A window outside the cache reads as exhausted.
DeserialisationResult<Value> deserialise(const Cache& cache, const View& view);
// A value of the type from the slice's first byte, with the element index that a bit needs.
DeserialisationResult<Value> deserialise(const Slice& slice, const Type& type, std::optional<std::size_t> index);

} // namespace kdp::appspace
