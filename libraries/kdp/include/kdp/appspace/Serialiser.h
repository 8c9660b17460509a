#pragma once

// Writes generic values into app-space bytes. Little-endian integers at any byte; bits of bit
// arrays and named bit sets numbered from the least significant bit of the first byte; every
// bit-array row starts on a byte boundary; struct fields at their offsets. Only the bytes that a
// value reaches change: the rest of a window keeps what the image holds.

#include "kdp/appspace/MembersAccess.h"
#include "kdp/appspace/Slice.h"
#include "kdp/appspace/Type.h"
#include "kdp/appspace/Value.h"
#include "utils/Error.h"
#include "utils/MemoryStream.h"

#include <fmt/format.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kdp::appspace
{

// Every refusal of the writer: "Could not serialise. " and the reason.
class SerialisationError : public std::runtime_error
{
public:
    explicit SerialisationError(const std::string& message);

    template <typename... Args>
    static utils::Error withContext(fmt::format_string<Args...> format, Args&&... args)
    {
        return utils::error(SerialisationError(fmt::format(format, std::forward<Args>(args)...)));
    }
    static utils::Error fromWriteError(const utils::WriteError& error);
    static utils::Error incompatibleValue(const Type& type, const Value& value);
};

// Writes one value at the stream's position. Not reusable across threads; holds no state
// between writes but the bit index.
class SerialiserVisitor
{
public:
    explicit SerialiserVisitor(utils::MemoryOutputStream& stream, std::optional<std::size_t> index = std::nullopt)
        : stream(stream)
        , index(index)
    {
    }

    utils::Result<void> visit(const Type& type, const Value& value);
    utils::Result<void> visitArrayElement(const Type& type, const Value& value, std::size_t i);

private:
    utils::Result<void> write(const Type& type, const Value& value);
    utils::Result<void> writeBit(const Value& value);
    utils::Result<void> writeInteger(const PrimitiveType& type, const Value& value);
    utils::Result<void> writeArray(const Array& type, const Value& value);
    utils::Result<void> writeStruct(const Struct& type, const Value& value);
    utils::Result<void> writeEnum(const Enum& type, const Value& value);
    utils::Result<void> writeNamedBitSet(const NamedBitSet& type, const Value& value);

    utils::MemoryOutputStream& stream;
    std::optional<std::size_t> index;
};

// The bytes of the view's window with the value written over the image's copy of them, at the
// window's offset. The member's value range is checked first. The cache is not changed; a window
// outside the cache is refused.
utils::Result<Slice> serialise(const Cache& cache, const View& view, const Value& value);
// Over the bytes from their first; their length never changes. A negative index is no index.
utils::Result<void> serialise(
    std::vector<std::byte>& bytes, const Value& value, const Type& type, std::optional<int> index);
utils::Result<void> serialise(
    utils::MemoryOutputStream& stream, const Value& value, const Type& type, std::optional<int> index);

// Integers, Bool and Bit against the range; structs, enums and bit sets are exempt; arrays
// element by element.
utils::Result<void> checkValueRange(const Value& value, const Type& type, const std::optional<ValueRange>& range);
bool isValueWithinRange(const Value& value, const ValueRange& range);

// Every number of the value against the range of the integer it lands in (Bool and Bit take 0
// and 1 only), through arrays, struct fields and bit sets written as numbers. The writer keeps
// an integer's low bytes, so a caller that takes values from outside checks here first, or 300
// lands in a Uint8 as 44. Values of the wrong shape pass: the writer refuses those itself.
utils::Result<void> checkValueFitsType(const Value& value, const Type& type);

// The path's last segment when it is an index.
std::optional<int> indexInArray(const Path& path);

} // namespace kdp::appspace
