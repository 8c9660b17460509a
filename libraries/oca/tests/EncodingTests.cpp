#include "aes70/Buffer.h"
#include "aes70/Encoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace encodingTests
{

namespace
{

using bytes = std::vector<std::uint8_t>;

template <class T>
bytes encode(const T& value)
{
    bytes out(aes70::ocp1::encoded_size(value));
    const auto* end = aes70::ocp1::write(out.data(), value);
    EXPECT_EQ(end, out.data() + out.size());
    return out;
}

const std::uint16_t block_class[] = { 1, 1, 3 };

TEST(Ocp1Encoding, ValuesAreWrittenBigEndianWithTheirCounts)
{
    // "Gr\u00fc\u00df \u20ac\U0001F3B5": 7 characters in 13 bytes.
    const std::string multi_byte = "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC\xF0\x9F\x8E\xB5";
    const std::uint8_t blob_bytes[] = { 0xDE, 0xAD };
    struct Case
    {
        const char* name;
        bytes encoded;
        bytes expected;
    };
    const Case cases[] = {
        { "true", encode(true), { 0x01 } },
        { "false", encode(false), { 0x00 } },
        { "uint8", encode(std::uint8_t { 0xAB }), { 0xAB } },
        { "uint16", encode(std::uint16_t { 0x1234 }), { 0x12, 0x34 } },
        { "uint32", encode(std::uint32_t { 0x12345678 }), { 0x12, 0x34, 0x56, 0x78 } },
        { "float", encode(-1.5f), { 0xBF, 0xC0, 0x00, 0x00 } },
        { "empty string", encode(std::string_view()), { 0x00, 0x00 } },
        { "ascii string", encode(std::string_view("Gain")), { 0x00, 0x04, 'G', 'a', 'i', 'n' } },
        { "multi-byte string", encode(std::string_view(multi_byte)),
            { 0x00, 0x07, 'G', 'r', 0xC3, 0xBC, 0xC3, 0x9F, ' ', 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x8E, 0xB5 } },
        // Only the counted characters are written, so the count always describes the bytes.
        { "string cut inside a character", encode(std::string_view("a\xE2\x82")), { 0x00, 0x01, 'a' } },
        { "string with a stray continuation byte", encode(std::string_view("ab\x80z")), { 0x00, 0x02, 'a', 'b' } },
        { "blob", encode(aes70::ocp1::blob { blob_bytes }), { 0x00, 0x02, 0xDE, 0xAD } },
        { "class ID", encode(aes70::OcaClassID { block_class }), { 0x00, 0x03, 0x00, 0x01, 0x00, 0x01, 0x00, 0x03 } },
        { "event", encode(aes70::OcaEvent { 4096, { 1, 1 } }), { 0x00, 0x00, 0x10, 0x00, 0x00, 0x01, 0x00, 0x01 } },
        { "list", encode(std::vector<std::uint16_t> { 1, 0x0203 }), { 0x00, 0x02, 0x00, 0x01, 0x02, 0x03 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.encoded, c.expected);
    }
}

TEST(Ocp1Encoding, ABlobOrListBeyondItsCountIsWrittenUpToTheCount)
{
    const std::vector<std::uint8_t> long_blob(70000, 0xAA);
    const auto blob = encode(aes70::ocp1::blob { long_blob });
    ASSERT_EQ(blob.size(), 2u + 65535);
    EXPECT_EQ(aes70::ocp1::read_u16(blob.data()), 65535);

    const std::vector<std::uint8_t> long_list(70000, 1);
    const auto list = encode(long_list);
    ASSERT_EQ(list.size(), 2u + 65535);
    EXPECT_EQ(aes70::ocp1::read_u16(list.data()), 65535);
}

TEST(Ocp1Encoding, StringsAreReadByTheirCharacterCount)
{
    struct Case
    {
        const char* name;
        bytes input;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        { "ascii", { 0x00, 0x02, 'o', 'k', 'x' }, "ok" },
        { "multi-byte", { 0x00, 0x02, 0xC3, 0xBC, 0xF0, 0x9F, 0x8E, 0xB5 }, "\xC3\xBC\xF0\x9F\x8E\xB5" },
        { "empty", { 0x00, 0x00 }, "" },
        { "no count", { 0x00 }, std::nullopt },
        { "character starting at the end", { 0x00, 0x02, 'a' }, std::nullopt },
        { "last character runs past the end", { 0x00, 0x01, 0xE2, 0x82 }, std::nullopt },
        { "continuation byte as lead", { 0x00, 0x01, 0x80 }, std::nullopt },
        { "overlong lead", { 0x00, 0x01, 0xC1, 0x80 }, std::nullopt },
        { "lead above F4", { 0x00, 0x01, 0xF5, 0x80, 0x80, 0x80 }, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        aes70::ocp1::reader reader(c.input.data(), c.input.data() + c.input.size());
        std::string_view text;
        const bool read = reader.read(text);
        ASSERT_EQ(read, c.expected.has_value());
        if (read)
            EXPECT_EQ(std::string(text), *c.expected);
        else
            EXPECT_EQ(reader.remaining(), c.input.size());
    }
}

TEST(Ocp1Encoding, ABlobLongerThanItsParametersIsNotRead)
{
    const bytes input = { 0x00, 0x03, 0x01, 0x02 };
    aes70::ocp1::reader reader(input.data(), input.data() + input.size());
    aes70::ocp1::blob blob;
    EXPECT_FALSE(reader.read(blob));
    EXPECT_EQ(reader.remaining(), 4u);
}

TEST(Buffer, GrowsByHalfFromTwentyOneBytes)
{
    aes70::buffer buffer;
    std::vector<std::size_t> capacities;
    const std::uint8_t byte = 7;
    for (int i = 0; i < 32; ++i)
    {
        ASSERT_TRUE(buffer.append(&byte, &byte + 1));
        if (capacities.empty() || capacities.back() != buffer.capacity())
            capacities.push_back(buffer.capacity());
    }
    EXPECT_EQ(capacities, (std::vector<std::size_t> { 21, 31, 46 }));
    EXPECT_EQ(buffer.size(), 32u);
}

TEST(Buffer, ConsumingShrinksTowardsTwoThirdsAndKeepsTheRest)
{
    struct Case
    {
        std::size_t capacity;
        std::size_t remaining;
        std::size_t expected_capacity;
    };
    // Growth from 21 passes 31, 46, 69 and 103; 103 shrinks through the same steps as 100
    // (68, 44, 28, 18, 12), so the floor of 21 and the stop at 44 show as they would there.
    const Case cases[] = { { 103, 10, 21 }, { 103, 30, 44 }, { 46, 32, 46 }, { 46, 30, 30 }, { 103, 0, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.capacity << " holding " << c.remaining);
        aes70::buffer buffer;
        bytes content(c.capacity);
        for (std::size_t i = 0; i < content.size(); ++i)
            content[i] = static_cast<std::uint8_t>(i);
        const auto space = buffer.allocate_append(0, c.capacity + 1, c.capacity);
        ASSERT_TRUE(space);
        std::copy(content.begin(), content.end(), space->pointer);
        ASSERT_EQ(buffer.capacity(), c.capacity);
        buffer.consume(c.capacity - c.remaining);
        EXPECT_EQ(buffer.capacity(), c.expected_capacity);
        ASSERT_EQ(buffer.size(), c.remaining);
        EXPECT_TRUE(std::equal(
            buffer.data(), buffer.data() + c.remaining, content.end() - static_cast<std::ptrdiff_t>(c.remaining)));
    }
}

TEST(Buffer, AllocateAppendExtendsTheLastBytesOrAppendsFreshOnes)
{
    aes70::buffer buffer;
    const std::uint8_t head[] = { 1, 2, 3 };
    ASSERT_TRUE(buffer.append(head, head + 3));

    const auto extended = buffer.allocate_append(2, 2, 10);
    ASSERT_TRUE(extended);
    EXPECT_TRUE(extended->extended);
    EXPECT_EQ(extended->pointer[0], 2);
    EXPECT_EQ(buffer.size(), 5u);

    const auto fresh = buffer.allocate_append(2, 6, 4);
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->extended);
    EXPECT_EQ(buffer.size(), 9u);
    EXPECT_EQ(fresh->pointer, buffer.data() + 5);

    EXPECT_FALSE(buffer.allocate_append(SIZE_MAX, 0, 0));
    EXPECT_EQ(buffer.size(), 9u);
}

} // namespace

} // namespace encodingTests
