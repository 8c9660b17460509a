/*
 * Checks text helpers: splitting into views, reading numbers and booleans, validating UTF-8, and
 * converting between text and bytes. The number parsers read a leading number, ignore what follows
 * it, and return an empty optional when there is no number or its type cannot hold it. Most of the
 * tests are tables of input and expected result, where neighbouring rows mark both sides of a
 * limit.
 */
#include "utils/Strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ranges>
#include <string>
#include <vector>

namespace stringsTests
{

namespace
{

using Pieces = std::vector<std::string_view>;

// The pieces are views, so the text that was split must outlive the result.
Pieces collect(utils::string::SplitRange range)
{
    return { range.begin(), range.end() };
}

TEST(Strings, SplitYieldsEmptyPiecesBetweenSeparatorsButNotForTheLastTwo)
{
    // A forward range can be walked more than once, which a single-pass input range does not
    // promise.
    static_assert(std::ranges::forward_range<utils::string::SplitRange>);
    struct Case
    {
        std::string_view text;
        Pieces expected;
    };
    // Plain splitting gives one piece more than there are separators; here up to two empty pieces
    // at the end are then dropped. So "a,,," is first a and three empty pieces, of which one
    // stays, while "a,," keeps none. Empty pieces at the start or in the middle stay.
    const Case cases[] = {
        { "a,b,,c", { "a", "b", "", "c" } },
        { "", {} },
        { ",", {} },
        { "abc", { "abc" } },
        { "a,", { "a" } },
        { "a,,", { "a" } },
        { "a,,,", { "a", "" } },
        { ",a", { "", "a" } },
        { ",,a", { "", "", "a" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(collect(utils::string::split(c.text, ',')), c.expected);
    }
    EXPECT_EQ(collect(utils::string::lines("a\n\n")), Pieces { "a" });
    EXPECT_EQ(collect(utils::string::lines("x=1\ny=2\n")), (Pieces { "x=1", "y=2" }));
}

TEST(Strings, SplitOnceSplitAtAndTake)
{
    using Pair = std::pair<std::string_view, std::string_view>;
    // The first separator decides; later ones remain in the second part.
    EXPECT_EQ(utils::string::splitOnce("key=value=x", '='), (Pair { "key", "value=x" }));
    EXPECT_EQ(utils::string::splitOnce("novalue", '='), (Pair { "novalue", "" }));
    EXPECT_EQ(utils::string::splitAt("abcdef", 2), (Pair { "ab", "cdef" }));
    // A position past the end gives the whole text and an empty rest instead of an error.
    EXPECT_EQ(utils::string::splitAt("ab", 5), (Pair { "ab", "" }));

    std::string_view text = "abcdef";
    // take() returns the front and shortens the view passed to it, so repeated calls walk through
    // the text. Asking for more than is left returns the rest.
    EXPECT_EQ(utils::string::take(text, 4), "abcd");
    EXPECT_EQ(text, "ef");
    EXPECT_EQ(utils::string::take(text, 9), "ef");
    EXPECT_EQ(text, "");
}

TEST(Strings, ToIntFollowsStoiInBaseTen)
{
    struct Case
    {
        std::string_view text;
        std::optional<int> expected;
    };
    // Leading white space and a single sign are accepted, and reading stops at the first character
    // that is not a digit: "0x1f" gives 0. One past either limit gives no value, not the limit
    // itself. The lowest int is written as a subtraction because 2147483648 does not fit in an int
    // before the minus applies. The long row of zeros shows that the value counts, not the number
    // of digits.
    const Case cases[] = {
        { " 42abc", 42 },
        { "\t\n-17", -17 },
        { "+8", 8 },
        { "2147483647", 2147483647 },
        { "-2147483648", -2147483647 - 1 },
        { "0x1f", 0 },
        { "abc", std::nullopt },
        { "", std::nullopt },
        { "   ", std::nullopt },
        { "-", std::nullopt },
        { "+-5", std::nullopt },
        { "- 5", std::nullopt },
        { "99999999999", std::nullopt },
        { "2147483648", std::nullopt },
        { "-2147483649", std::nullopt },
        { "000000000000000000000000000001", 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utils::string::toInt(c.text), c.expected);
    }
}

TEST(Strings, ToInt64AndToDoubleRefuseWhatTheirTypeCannotHold)
{
    struct Case
    {
        std::string_view text;
        std::optional<std::int64_t> asInt64;
        std::optional<double> asDouble;
    };
    // The same text may suit one type and not the other: "-7.9e1x" is -7 as an integer, which
    // stops at the point, and -79 as a double. 2^63 is one too many for int64 but fine as a
    // double. An exponent that is too large gives no double, whereas the word "inf" gives
    // infinity. "0x10" must read as 0, not as the hexadecimal 16 that strtod would return.
    const Case cases[] = {
        { " 42abc", 42, 42.0 },
        { "-7.9e1x", -7, -79.0 },
        { "+8", 8, 8.0 },
        { "+-8", std::nullopt, std::nullopt },
        { ".5", std::nullopt, 0.5 },
        { "9223372036854775807", std::numeric_limits<std::int64_t>::max(), 9223372036854775807.0 },
        { "-9223372036854775808", std::numeric_limits<std::int64_t>::min(), -9223372036854775808.0 },
        { "9223372036854775808", std::nullopt, 9223372036854775808.0 },
        { "1e6666666666666666666666666666666666666640", 1, std::nullopt },
        { "-1e400", -1, std::nullopt },
        { "0x10", 0, 0.0 },
        { "inf", std::nullopt, std::numeric_limits<double>::infinity() },
        { "abc", std::nullopt, std::nullopt },
        { "", std::nullopt, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utils::string::toInt64(c.text), c.asInt64);
        EXPECT_EQ(utils::string::toDouble(c.text), c.asDouble);
    }
}

TEST(Strings, ToBoolTakesTheWordsOrANonZeroLeadingInteger)
{
    struct Case
    {
        std::string_view text;
        bool expected;
    };
    // Words match in either case and with spaces around them, but must match whole: "yess" is not
    // yes. Numbers go by their leading integer, so "0.5" is 0 and false. The long rows of zeros
    // differ in the last digit alone and must be told apart despite their length.
    const Case cases[] = {
        { "1", true },
        { "0", false },
        { " TRUE ", true },
        { "yes", true },
        { "yess", false },
        { "false", false },
        { "-2147483648", true },
        { "00000000000000000000000000000000000000000000", false },
        { "00000000000000000000000000000000000000000007", true },
        { "0.5", false },
        { "", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utils::string::toBool(c.text), c.expected);
    }
}

// Each malformed form at the edge of its range, beside the nearest well-formed character, and
// at the start, middle and end of a text: a check that stops early or reads on would show.
TEST(Strings, Utf8CheckRefusesEveryMalformedForm)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool valid;
    };
    // Text with a zero byte needs an explicit length, as the string constructor would otherwise
    // stop there. One literal is written in two parts because a hex escape takes in every hex
    // digit that follows, and the letter a is one. As an example of a limit, F4 90 80 80 decodes
    // to 0x100000 + 0x10000 = 0x110000, one past the last character.
    const Case cases[] = {
        { "empty", "", true },
        { "ASCII with a zero byte", std::string("a\0b", 3), true },
        { "the least two-byte character, U+0080", "\xC2\x80", true },
        { "the least three-byte character, U+0800", "\xE0\xA0\x80", true },
        { "the last before the surrogates, U+D7FF", "\xED\x9F\xBF", true },
        { "the first after the surrogates, U+E000", "\xEE\x80\x80", true },
        { "U+FFFF", "\xEF\xBF\xBF", true },
        { "the least four-byte character, U+10000", "\xF0\x90\x80\x80", true },
        { "the last character, U+10FFFF", "\xF4\x8F\xBF\xBF", true },
        { "overlong '?' (C0 BF)", "\xC0\xBF", false },
        { "overlong zero (C0 80)", "\xC0\x80", false },
        { "overlong U+007F (C1 BF)", "\xC1\xBF", false },
        { "overlong U+07FF in three bytes", "\xE0\x9F\xBF", false },
        { "overlong U+FFFF in four bytes", "\xF0\x8F\xBF\xBF", false },
        { "the first surrogate, U+D800", "\xED\xA0\x80", false },
        { "the last surrogate, U+DFFF", "\xED\xBF\xBF", false },
        { "a surrogate pair in six bytes", "\xED\xA0\xBD\xED\xB8\x80", false },
        { "U+110000", "\xF4\x90\x80\x80", false },
        { "a lead byte beyond F4", "\xF5\x80\x80\x80", false },
        { "a five-byte form", "\xF8\x88\x80\x80\x80", false },
        { "a six-byte form", "\xFC\x84\x80\x80\x80\x80", false },
        { "FE", "\xFE", false },
        { "FF", "\xFF", false },
        { "a lone continuation byte", "\x80", false },
        { "a continuation byte after ASCII", "a\xBF", false },
        { "a two-byte form cut short at the end", "ab\xC3", false },
        { "a three-byte form cut short at the end", "ab\xE2\x82", false },
        { "a four-byte form cut short at the end", "ab\xF0\x9F\x98", false },
        { "a four-byte form cut short by ASCII",
            "\xF0\x9F\x98"
            "a",
            false },
        { "a two-byte form whose second byte is ASCII", "\xC3\x28", false },
        { "a three-byte form whose last byte is a lead byte", "\xE2\x82\xC3\xA9", false },
        { "well-formed around a malformed middle", "caf\xC3\xA9 \xC0\xBF caf\xC3\xA9", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utils::string::isValidUtf8(c.bytes), c.valid);
        // The same inside text on both sides.
        EXPECT_EQ(utils::string::isValidUtf8("<a>" + c.bytes + "</a>"), c.valid);
    }
}

TEST(Strings, FromBytesDropsOnlyOneTrailingZero)
{
    const auto text = [](std::initializer_list<unsigned char> values)
    {
        std::vector<std::byte> b;
        for (auto v : values)
            b.push_back(std::byte { v });
        return utils::string::fromBytes(b);
    };
    // A single final zero is taken as a terminator. A zero in the middle is content, and of two
    // final zeros one stays.
    EXPECT_EQ(text({ 0x61, 0x62, 0x00 }), "ab");
    EXPECT_EQ(text({ 0x61, 0x00, 0x62 }), std::string("a\0b", 3));
    EXPECT_EQ(text({ 0x61, 0x00, 0x00 }), std::string("a\0", 2));
    EXPECT_EQ(text({}), "");
}

TEST(Strings, BytesOfTextWithAndWithoutTheTerminator)
{
    const std::string text = "ab";
    // The size counts the terminator: two letters and the zero make 3.
    const auto withZero = utils::string::asBytesNullTerminated(text);
    ASSERT_EQ(withZero.size(), 3u);
    EXPECT_EQ(withZero[2], std::byte { 0 });
    EXPECT_EQ(utils::string::asBytesWithoutNullTerminator(text).size(), 2u);
    // The round trip works because fromBytes() drops that one zero again.
    EXPECT_EQ(utils::string::fromBytes(withZero), text);
}

} // namespace

} // namespace stringsTests
