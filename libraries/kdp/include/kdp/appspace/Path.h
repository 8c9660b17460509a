#pragma once

// A member path names a place in the app space: a member, then struct fields, named bits and
// array elements below it, as in "mixerState[2][5].pan".

#include "utils/Error.h"
#include "utils/Expected.h"

#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kdp::appspace
{

namespace token
{
struct Dot
{
    friend bool operator==(Dot, Dot) { return true; }
};
struct LeftBracket
{
    friend bool operator==(LeftBracket, LeftBracket) { return true; }
};
struct RightBracket
{
    friend bool operator==(RightBracket, RightBracket) { return true; }
};
} // namespace token

// An identifier is a view into the text being parsed.
using Token = std::variant<std::string_view, std::int32_t, token::Dot, token::LeftBracket, token::RightBracket>;

#define KDP_PATH_PARSE_ERRORS(X)                                                                                       \
    X(ExpectedIdentifier, "Expected identifier")                                                                       \
    X(ExpectedIndex, "Expected index")                                                                                 \
    X(ExpectedSegmentSeparator, "Expected segment separator")                                                          \
    X(ExpectedRightBracket, "Expected right bracket")                                                                  \
    X(IndexOverflow, "Index overflow")                                                                                 \
    X(TokenStreamExhausted, "Token stream exhausted")

struct UnexpectedToken
{
    char character;
    friend bool operator==(const UnexpectedToken&, const UnexpectedToken&) = default;
};

#define KDP_DECLARE_PATH_ERROR(type, text)                                                                             \
    struct type                                                                                                        \
    {                                                                                                                  \
        static constexpr std::string_view message = text;                                                              \
        friend constexpr bool operator==(type, type) noexcept { return true; }                                         \
    };
KDP_PATH_PARSE_ERRORS(KDP_DECLARE_PATH_ERROR)
#undef KDP_DECLARE_PATH_ERROR

using TokeniserError = std::variant<UnexpectedToken, IndexOverflow, TokenStreamExhausted>;
using ParseError = std::variant<UnexpectedToken, ExpectedIdentifier, ExpectedIndex, ExpectedSegmentSeparator,
    ExpectedRightBracket, IndexOverflow, TokenStreamExhausted>;

class Path
{
public:
    // A member, field or bit name. Its own type, so that joining two names makes a path rather
    // than a longer name.
    struct Identifier : std::string
    {
        Identifier() = default;
        explicit Identifier(std::string text)
            : std::string(std::move(text))
        {
        }
        explicit Identifier(std::string_view text)
            : std::string(text)
        {
        }
        explicit Identifier(const char* text)
            : std::string(text)
        {
        }
        const std::string& text() const noexcept { return *this; }
    };
    using Index = std::int32_t;
    using Segment = std::variant<Identifier, Index>;

    explicit Path(Identifier identifier);
    explicit Path(std::vector<Segment> segments);

    static utils::expected<Path, ParseError> parse(std::string_view text);

    // Throws std::bad_variant_access when the first segment is an index; an empty path reads as
    // the empty name.
    const Identifier& front() const;
    // An empty path throws std::out_of_range.
    const Segment& back() const;
    std::optional<Path> parent() const;
    std::string toString() const;

    const std::vector<Segment>& segments() const noexcept { return pathSegments; }
    std::size_t size() const noexcept { return pathSegments.size(); }

    friend bool operator==(const Path&, const Path&) = default;

private:
    std::vector<Segment> pathSegments;
};

std::string format_as(const UnexpectedToken& error);
#define KDP_DECLARE_FORMAT_AS(type, text) std::string format_as(const type& error);
KDP_PATH_PARSE_ERRORS(KDP_DECLARE_FORMAT_AS)
#undef KDP_DECLARE_FORMAT_AS
std::string format_as(const TokeniserError& error);
std::string format_as(const ParseError& error);

// "failed to parse path: " and the error's message, as a std::runtime_error.
utils::Error toError(const ParseError& error);

class Tokeniser
{
public:
    explicit Tokeniser(std::string_view text) noexcept
        : remaining(text)
    {
    }

    utils::expected<Token, TokeniserError> nextToken();
    bool isExhausted() const noexcept { return remaining.empty(); }

private:
    std::string_view remaining;
};

namespace state
{
struct Start
{
};
struct AfterSegment
{
};
struct ExpectingIdentifier
{
};
struct ExpectingIndex
{
};
struct ExpectingRightBracket
{
};
} // namespace state

using ParserState = std::variant<state::Start, state::AfterSegment, state::ExpectingIdentifier, state::ExpectingIndex,
    state::ExpectingRightBracket>;

class Parser
{
public:
    using Result = utils::expected<void, ParseError>;

    // One transition: may append a segment and move to another state.
    Result operator()(const ParserState& state, const Token& token);

    const ParserState& state() const noexcept { return current; }
    std::vector<Path::Segment>& segments() noexcept { return collected; }

    // The result once the text is used up, decided by the state reached.
    utils::expected<Path, ParseError> finish() &&;

private:
    ParserState current = state::Start {};
    std::vector<Path::Segment> collected;
};

struct GetIndexVisitor
{
    std::optional<int> operator()(const Path::Identifier&) const noexcept { return std::nullopt; }
    std::optional<int> operator()(Path::Index index) const noexcept { return index; }
};

std::ostream& operator<<(std::ostream& stream, const Path& path);

Path operator+(const Path::Identifier& a, const Path::Identifier& b);
Path operator+(const Path& path, const Path::Identifier& identifier);
Path operator+(const Path& path, const Path::Segment& segment);
Path operator+(const Path& path, const std::vector<int>& indices);
Path operator+(const Path& path, int index);

template <typename T>
concept PathErrorType = std::is_same_v<T, UnexpectedToken> || std::is_same_v<T, ExpectedIdentifier> || std::is_same_v<T,
    ExpectedIndex> || std::is_same_v<T, ExpectedSegmentSeparator> || std::is_same_v<T,
    ExpectedRightBracket> || std::is_same_v<T, IndexOverflow> || std::is_same_v<T,
    TokenStreamExhausted> || std::is_same_v<T, TokeniserError> || std::is_same_v<T, ParseError>;

} // namespace kdp::appspace

template <>
struct fmt::formatter<kdp::appspace::Path> : fmt::formatter<std::string_view>
{
    template <typename FormatContext>
    auto format(const kdp::appspace::Path& path, FormatContext& context) const
    {
        const auto text = path.toString();
        return fmt::formatter<std::string_view>::format(text, context);
    }
};

template <>
struct fmt::formatter<kdp::appspace::Path::Identifier> : fmt::formatter<std::string_view>
{
    template <typename FormatContext>
    auto format(const kdp::appspace::Path::Identifier& identifier, FormatContext& context) const
    {
        return fmt::formatter<std::string_view>::format(identifier.text(), context);
    }
};

template <typename T>
requires kdp::appspace::PathErrorType<T>
struct fmt::formatter<T> : fmt::formatter<std::string_view>
{
    template <typename FormatContext>
    auto format(const T& error, FormatContext& context) const
    {
        const auto text = format_as(error);
        return fmt::formatter<std::string_view>::format(text, context);
    }
};
