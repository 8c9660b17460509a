/*
 * Pins down base64 encoding and decoding with tables of literal cases and one round trip. The
 * encoding table fixes the alphabet and the padding, the decoding table fixes which text is
 * accepted and which error value comes back, and the last test feeds the output of encode straight
 * into decode. Decoded results are compared as whole expected values, so a wrong error kind or a
 * wrong detail fails just as wrong bytes do.
 */
#include "utils/Base64.h"

#include "utils/Strings.h"

#include <gtest/gtest.h>

namespace base64Tests
{

namespace
{

using utils::base64::DecodeError;
using utils::base64::InvalidCharacter;
using utils::base64::InvalidLength;

TEST(Base64, EncodePadsToAMultipleOfFour)
{
    struct Case
    {
        std::string_view text, expected;
    };
    // The last two rows reach the end of the alphabet: ff fe fd splits into the six-bit values 63,
    // 63, 59, 61, which is "//79".
    const Case cases[] = {
        { "", "" },
        { "f", "Zg==" },
        { "fo", "Zm8=" },
        { "foo", "Zm9v" },
        { "foob", "Zm9vYg==" },
        { "\xff\xfe\xfd", "//79" },
        { "\xfb\xef", "++8=" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utils::base64::encode(c.text), c.expected);
        EXPECT_EQ(utils::base64::encode(utils::string::asBytesWithoutNullTerminator(c.text)), c.expected);
    }
}

TEST(Base64, DecoderRules)
{
    using Result = utils::expected<std::string, DecodeError>;
    struct Case
    {
        std::string_view text;
        Result expected;
    };
    // Padding is skipped wherever it stands: "Z=m9v===" holds four data characters and gives
    // "foo", and "====" gives an empty string. The rows with a zero byte pass an explicit length,
    // since a plain literal would end at that byte.
    const Case cases[] = {
        { "", std::string() },
        { "Zm9v", std::string("foo") },
        { "Zg==", std::string("f") },
        { "Zm8=", std::string("fo") },
        { "Z=m9v===", std::string("foo") },
        { "====", std::string() },
        { "//79", std::string("\xff\xfe\xfd") },
        { "AAA=", std::string("\0\0", 2) },
        { "Zm9", utils::unexpected(DecodeError { InvalidLength { 3 } }) },
        { "Zm9vY", utils::unexpected(DecodeError { InvalidLength { 5 } }) },
        { "Zm9*", utils::unexpected(DecodeError { InvalidCharacter { '*' } }) },
        { "Zm 9", utils::unexpected(DecodeError { InvalidCharacter { ' ' } }) },
        { "Zm9-", utils::unexpected(DecodeError { InvalidCharacter { '-' } }) },
        { std::string_view("Zm\09", 4), utils::unexpected(DecodeError { InvalidCharacter { '\0' } }) },
        { "Zm9\x80", utils::unexpected(DecodeError { InvalidCharacter { '\x80' } }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utils::base64::decodeString(c.text), c.expected);
    }
}

TEST(Base64, DecodeInvertsEncodeForEveryLengthUpToAFewGroups)
{
    std::vector<std::byte> data;
    // The data grows after the check, so the lengths tested run from 0 to 19.
    for (int length = 0; length < 20; ++length)
    {
        const auto decoded = utils::base64::decode(utils::base64::encode(data));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, data);
        data.push_back(static_cast<std::byte>(length * 37 + 200));
    }
}

} // namespace

} // namespace base64Tests
