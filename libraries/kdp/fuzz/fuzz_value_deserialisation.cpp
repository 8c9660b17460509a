// Whatever type the metadata gives a member and whatever bytes the device holds for it, reading
// the value must neither crash nor read outside the bytes; and a value that was read, written
// back over the same bytes, must read as the same value.
#include "kdp/appspace/Deserialiser.h"
#include "kdp/appspace/Serialiser.h"

#include "testsupport/FuzzInput.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace kdp::appspace;

namespace
{

using InputBytes = testsupport::FuzzInput;

Type makeType(InputBytes& input, int depth)
{
    const Type primitives[] = { Int8 {}, Int16 {}, Int32 {}, Uint8 {}, Uint16 {}, Uint32 {}, Bool {}, Bit {} };
    const auto kind = input.next() % (depth > 0 ? 12 : 8);
    if (kind < 8)
        return primitives[kind];
    switch (kind)
    {
        case 8:
            return Array(input.next() % 9, makeType(input, depth - 1));
        case 9:
        {
            // Fields one after the other: overlapping fields would rightly fail the round trip.
            Struct structType("s" + std::to_string(depth), input.next() % 24);
            std::uint64_t offset = 0;
            for (int fields = input.next() % 4; fields > 0; --fields)
            {
                auto type = makeType(input, depth - 1);
                offset += input.next() % 3;
                const auto size = getSize(type);
                structType.addField({ "f" + std::to_string(fields), type, offset, size });
                offset += size;
            }
            return structType;
        }
        case 10:
        {
            const EnumUnderlyingType underlying[] = { Int8 {}, Int16 {}, Int32 {}, Uint8 {}, Uint16 {}, Uint32 {} };
            const auto choice = input.next() % 7;
            std::vector<Enum::Enumerator> enumerators;
            for (int count = input.next() % 4; count > 0; --count)
                enumerators.push_back({ EnumKey("k" + std::to_string(count)), static_cast<std::int8_t>(input.next()) });
            return Enum("e", choice < 6 ? std::optional(underlying[choice]) : std::nullopt, std::move(enumerators));
        }
        default:
        {
            const BitSetUnderlyingType underlying[] = { Uint8 {}, Uint16 {}, Uint32 {} };
            NamedBitSet bitSet(underlying[input.next() % 3]);
            for (int count = input.next() % 4; count > 0; --count)
                bitSet.setBitName(input.next() % 40, "b" + std::to_string(count));
            return bitSet;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    InputBytes input(data, size);
    const auto type = makeType(input, 3);
    const auto indexByte = input.next();
    const auto index = indexByte < 128 ? std::optional<std::size_t>(indexByte % 24) : std::nullopt;
    const Slice slice { 0, input.rest() };

    const auto value = deserialise(slice, type, index);
    if (! value)
        return 0;

    auto written = slice.bytes;
    const auto writeIndex = index ? std::optional<int>(static_cast<int>(*index)) : std::nullopt;
    // Enums read as a raw number or a list of keys cannot be written back; that is no fault.
    if (! serialise(written, *value, type, writeIndex))
        return 0;
    const auto again = deserialise(Slice { 0, written }, type, index);
    if (! again || ! (*again == *value))
        std::abort();
    return 0;
}
