/*
 * Covers the text form of app-space paths, names joined by dots and indices in brackets, from the
 * tokeniser through the parser to the finished Path and back to text. The parser moves between
 * states token by token, and a failure comes back as a typed error value, not an exception. The
 * remaining tests cover joining, taking the parent, formatting and the edge cases of a path
 * without segments.
 */
#include "kdp/appspace/Path.h"

#include <gtest/gtest.h>

#include <sstream>

namespace pathTests
{

using namespace kdp::appspace;

namespace
{
using Segments = std::vector<Path::Segment>;
// Returns a Segment so that names and plain ints can be mixed in one braced list.
Path::Segment id(const char* text)
{
    return Path::Identifier(text);
}
} // namespace

TEST(Path, ParsesTheTextForm)
{
    struct Case
    {
        const char* text;
        Segments segments;
        const char* written;
    };
    // Writing a path normalises it: the leading zeros of "a[007]" are lost, since the index is
    // kept as the number 7. 2147483647 is the largest index accepted.
    const Case cases[] = {
        { "outputVol[3]", { id("outputVol"), 3 }, "outputVol[3]" },
        { "mixerState[2][5].pan", { id("mixerState"), 2, 5, id("pan") }, "mixerState[2][5].pan" },
        { "_x9.y_[0]", { id("_x9"), id("y_"), 0 }, "_x9.y_[0]" },
        { "a[007]", { id("a"), 7 }, "a[7]" },
        { "a[2147483647]", { id("a"), 2147483647 }, "a[2147483647]" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto path = Path::parse(c.text);
        // Stops the test if parsing failed, because the lines below dereference the result.
        ASSERT_TRUE(path);
        EXPECT_EQ(path->segments(), c.segments);
        EXPECT_EQ(path->toString(), c.written);
    }
}

TEST(Path, RefusesMalformedTextWithTheRightError)
{
    struct Case
    {
        // A std::string and not a char pointer, so that the row with an embedded zero byte keeps
        // all three characters.
        std::string text;
        ParseError error;
        const char* message;
    };
    // A character that no token can start with is refused by itself, so "a[-1]" reports '-' and
    // not a missing index. Errors name a single byte, so only the first byte of a two-byte
    // character appears. In "3a" the digit is a valid token in the wrong place, hence the missing
    // identifier.
    const Case cases[] = {
        { "", ExpectedIdentifier {}, "Expected identifier" },
        { "[1]", ExpectedIdentifier {}, "Expected identifier" },
        { "3a", ExpectedIdentifier {}, "Expected identifier" },
        { "a.", ExpectedIdentifier {}, "Expected identifier" },
        { "a.1", ExpectedIdentifier {}, "Expected identifier" },
        { "a..b", ExpectedIdentifier {}, "Expected identifier" },
        { "a[", ExpectedIndex {}, "Expected index" },
        { "a[x]", ExpectedIndex {}, "Expected index" },
        { "a[1", ExpectedRightBracket {}, "Expected right bracket" },
        { "a[1x]", ExpectedRightBracket {}, "Expected right bracket" },
        { "a]", ExpectedSegmentSeparator {}, "Expected segment separator" },
        { "a[1]b", ExpectedSegmentSeparator {}, "Expected segment separator" },
        { "a b", UnexpectedToken { ' ' }, "Unexpected token ' '" },
        { "a[-1]", UnexpectedToken { '-' }, "Unexpected token '-'" },
        { "a\xc3\xa9", UnexpectedToken { '\xc3' }, "Unexpected token '\xc3'" },
        { std::string("a\0b", 3), UnexpectedToken { '\0' }, nullptr },
        { "a[2147483648]", IndexOverflow {}, "Index overflow" },
        { "a[99999999999999999999]", IndexOverflow {}, "Index overflow" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto path = Path::parse(c.text);
        ASSERT_FALSE(path);
        EXPECT_EQ(path.error(), c.error);
        // The zero-byte row has no message, as a C string could not hold one containing that byte;
        // its error value is still checked above.
        if (c.message != nullptr)
        {
            EXPECT_EQ(format_as(path.error()), c.message);
            EXPECT_EQ(fmt::format("{}", path.error()), c.message);
            EXPECT_EQ(toError(path.error()).what(), std::string("failed to parse path: ") + c.message);
        }
    }
}

TEST(Path, TokeniserReportsExhaustionAndParserFollowsItsTable)
{
    Tokeniser tokeniser("ab.");
    EXPECT_EQ(tokeniser.nextToken(), Token(std::string_view("ab")));
    EXPECT_EQ(tokeniser.nextToken(), Token(token::Dot {}));
    // Running out of text is an error value too, so a loop over the tokens needs no separate end
    // token.
    EXPECT_EQ(tokeniser.nextToken(), utils::unexpected(TokeniserError(TokenStreamExhausted {})));
    EXPECT_EQ(format_as(TokenStreamExhausted {}), "Token stream exhausted");

    Parser parser;
    // The state is passed in with the token, so a test can start from a state without feeding the
    // tokens that lead there.
    EXPECT_TRUE(parser(state::Start {}, std::string_view("a")));
    EXPECT_TRUE(std::holds_alternative<state::AfterSegment>(parser.state()));
    // An index is only valid inside brackets, so one that directly follows a segment is refused.
    EXPECT_EQ(
        parser(state::AfterSegment {}, Path::Index(1)), utils::unexpected(ParseError(ExpectedSegmentSeparator {})));
    EXPECT_TRUE(parser(state::AfterSegment {}, token::LeftBracket {}));
    // Continues from the state the left bracket led to; closing it at once is refused, which rules
    // out "a[]".
    EXPECT_EQ(parser(parser.state(), token::RightBracket {}), utils::unexpected(ParseError(ExpectedIndex {})));
}

TEST(Path, ParentAndJoining)
{
    // A single segment has no parent, so an empty path is not returned for it.
    EXPECT_EQ(Path(Path::Identifier("a")).parent(), std::nullopt);
    // An index counts as a segment of its own, so the parent of "a.b[2]" is "a.b" and not "a".
    EXPECT_EQ(Path::parse("a.b[2]")->parent()->toString(), "a.b");
    EXPECT_EQ((Path::Identifier("a") + Path::Identifier("b")).toString(), "a.b");
    const Path a(Path::Identifier("a"));
    // Each int becomes one index, in order; an empty vector adds nothing.
    EXPECT_EQ((a + std::vector<int> { 2, 5 }).toString(), "a[2][5]");
    EXPECT_EQ((a + std::vector<int> {}).toString(), "a");
    EXPECT_EQ((a + 7).toString(), "a[7]");
    EXPECT_EQ((a + Path::Segment(Path::Identifier("x"))).toString(), "a.x");
    // Joining returns a new path, so the operand is still "a" after all the uses above.
    EXPECT_EQ(a.toString(), "a");
    // Gives the index of an index segment and an empty optional for a name.
    EXPECT_EQ(std::visit(GetIndexVisitor {}, (a + 7).back()), 7);
    EXPECT_EQ(std::visit(GetIndexVisitor {}, a.back()), std::nullopt);
}

TEST(Path, FormatsWithWidthAndStreams)
{
    const auto path = *Path::parse("a[1]");
    // Width and precision act on the text form: "a[1]" has 4 characters, so a width of 6 adds two
    // spaces, and a precision of 2 cuts it to "a[".
    EXPECT_EQ(fmt::format("[{:>6}]", path), "[  a[1]]");
    EXPECT_EQ(fmt::format("{:.2}", path), "a[");
    std::ostringstream stream;
    stream << path;
    EXPECT_EQ(stream.str(), "a[1]");
}

TEST(Path, EmptyPathIsHarmless)
{
    const Path empty(Segments {});
    EXPECT_EQ(empty.toString(), "");
    // On an empty path front() gives an empty name while back() throws, so the two cannot be
    // guarded in the same way.
    EXPECT_EQ(empty.front(), "");
    EXPECT_THROW(empty.back(), std::out_of_range);
    // front() answers with a name, so a path that starts with an index throws here. Parsed text
    // cannot lead to this, because "[1]" is refused.
    EXPECT_THROW(Path(Segments { 1 }).front(), std::bad_variant_access);
}

} // namespace pathTests
