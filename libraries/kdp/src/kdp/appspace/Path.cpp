#include "kdp/appspace/Path.h"

#include "utils/Variant.h"

#include <fmt/format.h>

#include <limits>
#include <stdexcept>

namespace kdp::appspace
{

namespace
{
// The C locale's classes, written out so that no locale and no byte above 0x7F can change them.
constexpr bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

constexpr bool isLetter(char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool isIdentifierStart(char c) noexcept
{
    return isLetter(c) || c == '_';
}

constexpr bool isIdentifierPart(char c) noexcept
{
    return isIdentifierStart(c) || isDigit(c);
}

using Identifier = std::string_view;
using Index = std::int32_t;
} // namespace

Path::Path(Identifier identifier)
{
    pathSegments.emplace_back(std::move(identifier));
}

Path::Path(std::vector<Segment> segments)
    : pathSegments(std::move(segments))
{
}

utils::expected<Path, ParseError> Path::parse(std::string_view text)
{
    if (text.empty())
        return utils::unexpected(ParseError(ExpectedIdentifier {}));
    Tokeniser tokeniser(text);
    Parser parser;
    while (! tokeniser.isExhausted())
    {
        auto token = tokeniser.nextToken();
        if (! token)
            return utils::unexpected(std::visit([](auto e) { return ParseError(e); }, token.error()));
        if (auto step = parser(parser.state(), *token); ! step)
            return utils::unexpected(step.error());
    }
    return std::move(parser).finish();
}

const Path::Identifier& Path::front() const
{
    static const Identifier none;
    if (pathSegments.empty())
        return none;
    return std::get<Identifier>(pathSegments.front());
}

const Path::Segment& Path::back() const
{
    if (pathSegments.empty())
        throw std::out_of_range("empty path");
    return pathSegments.back();
}

std::optional<Path> Path::parent() const
{
    if (pathSegments.size() < 2)
        return std::nullopt;
    return Path(std::vector<Segment>(pathSegments.begin(), pathSegments.end() - 1));
}

std::string Path::toString() const
{
    std::string text;
    if (pathSegments.empty())
        return text;
    text = std::get<Identifier>(pathSegments.front());
    for (auto segment = pathSegments.begin() + 1; segment != pathSegments.end(); ++segment)
    {
        if (const auto* identifier = std::get_if<Identifier>(&*segment))
        {
            text += '.';
            text += *identifier;
        }
        else
        {
            text += '[';
            text += std::to_string(std::get<Index>(*segment));
            text += ']';
        }
    }
    return text;
}

std::string format_as(const UnexpectedToken& error)
{
    return fmt::format("Unexpected token '{}'", error.character);
}

#define KDP_DEFINE_FORMAT_AS(type, text)                                                                               \
    std::string format_as(const type&)                                                                                 \
    {                                                                                                                  \
        return std::string(text);                                                                                      \
    }
KDP_PATH_PARSE_ERRORS(KDP_DEFINE_FORMAT_AS)
#undef KDP_DEFINE_FORMAT_AS

std::string format_as(const TokeniserError& error)
{
    return std::visit([](const auto& e) { return format_as(e); }, error);
}

std::string format_as(const ParseError& error)
{
    return std::visit([](const auto& e) { return format_as(e); }, error);
}

utils::Error toError(const ParseError& error)
{
    return utils::error(std::runtime_error(fmt::format("failed to parse path: {}", format_as(error))));
}

utils::expected<Token, TokeniserError> Tokeniser::nextToken()
{
    if (remaining.empty())
        return utils::unexpected(TokeniserError(TokenStreamExhausted {}));

    const char first = remaining.front();
    if (isDigit(first))
    {
        constexpr Index largest = std::numeric_limits<Index>::max();
        Index value = 0;
        std::size_t length = 0;
        for (; length < remaining.size() && isDigit(remaining[length]); ++length)
        {
            const Index digit = remaining[length] - '0';
            if (value > (largest - digit) / 10)
                return utils::unexpected(TokeniserError(IndexOverflow {}));
            value = value * 10 + digit;
        }
        remaining.remove_prefix(length);
        return Token(value);
    }
    if (isIdentifierStart(first))
    {
        std::size_t length = 1;
        while (length < remaining.size() && isIdentifierPart(remaining[length]))
            ++length;
        const auto identifier = remaining.substr(0, length);
        remaining.remove_prefix(length);
        return Token(identifier);
    }
    remaining.remove_prefix(1);
    switch (first)
    {
        case '.':
            return Token(token::Dot {});
        case '[':
            return Token(token::LeftBracket {});
        case ']':
            return Token(token::RightBracket {});
        default:
            return utils::unexpected(TokeniserError(UnexpectedToken { first }));
    }
}

Parser::Result Parser::operator()(const ParserState& state, const Token& token)
{
    // Each state accepts one kind of token (AfterSegment two) and answers every other with its
    // own error.
    const auto transition = utils::variant::Visitor {
        [this](state::Start, Identifier identifier) -> Result
        {
            collected.emplace_back(Path::Identifier(identifier));
            current = state::AfterSegment {};
            return {};
        },
        [](state::Start, const auto&) -> Result { return utils::unexpected(ParseError(ExpectedIdentifier {})); },
        [this](state::AfterSegment, token::Dot) -> Result
        {
            current = state::ExpectingIdentifier {};
            return {};
        },
        [this](state::AfterSegment, token::LeftBracket) -> Result
        {
            current = state::ExpectingIndex {};
            return {};
        },
        [](state::AfterSegment, const auto&) -> Result
        { return utils::unexpected(ParseError(ExpectedSegmentSeparator {})); },
        [this](state::ExpectingIdentifier, Identifier identifier) -> Result
        {
            collected.emplace_back(Path::Identifier(identifier));
            current = state::AfterSegment {};
            return {};
        },
        [](state::ExpectingIdentifier, const auto&) -> Result
        { return utils::unexpected(ParseError(ExpectedIdentifier {})); },
        [this](state::ExpectingIndex, Index index) -> Result
        {
            collected.emplace_back(index);
            current = state::ExpectingRightBracket {};
            return {};
        },
        [](state::ExpectingIndex, const auto&) -> Result { return utils::unexpected(ParseError(ExpectedIndex {})); },
        [this](state::ExpectingRightBracket, token::RightBracket) -> Result
        {
            current = state::AfterSegment {};
            return {};
        },
        [](state::ExpectingRightBracket, const auto&) -> Result
        { return utils::unexpected(ParseError(ExpectedRightBracket {})); },
    };
    return std::visit(transition, state, token);
}

utils::expected<Path, ParseError> Parser::finish() &&
{
    return std::visit(
        utils::variant::Visitor {
            [this](state::AfterSegment) -> utils::expected<Path, ParseError> { return Path(std::move(collected)); },
            [](state::ExpectingIndex) -> utils::expected<Path, ParseError>
            { return utils::unexpected(ParseError(ExpectedIndex {})); },
            [](state::ExpectingRightBracket) -> utils::expected<Path, ParseError>
            { return utils::unexpected(ParseError(ExpectedRightBracket {})); },
            [](const auto&) -> utils::expected<Path, ParseError>
            { return utils::unexpected(ParseError(ExpectedIdentifier {})); },
        },
        current);
}

std::ostream& operator<<(std::ostream& stream, const Path& path)
{
    return stream << path.toString();
}

Path operator+(const Path::Identifier& a, const Path::Identifier& b)
{
    return Path(std::vector<Path::Segment> { a, b });
}

Path operator+(const Path& path, const Path::Identifier& identifier)
{
    return path + Path::Segment(identifier);
}

Path operator+(const Path& path, const Path::Segment& segment)
{
    auto segments = path.segments();
    segments.push_back(segment);
    return Path(std::move(segments));
}

Path operator+(const Path& path, const std::vector<int>& indices)
{
    auto segments = path.segments();
    segments.insert(segments.end(), indices.begin(), indices.end());
    return Path(std::move(segments));
}

Path operator+(const Path& path, int index)
{
    return path + Path::Segment(index);
}

} // namespace kdp::appspace
