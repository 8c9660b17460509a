/*
 * Slices, parses and checks text, and converts between strings and bytes. Splitting is lazy: the
 * iterator cuts one piece per step off the text that remains. The number parsers skip leading
 * white space, ignore whatever follows the number, and give nullopt when nothing converts or the
 * value is out of range. Views returned from here point into the caller's text, which must outlive
 * them.
 */
#include "utils/Strings.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace utils::string
{

std::pair<std::string_view, std::string_view> splitOnce(std::string_view text, char separator) noexcept
{
    // A missing separator and a trailing one look alike to the caller: "a" and "a;" split at ';'
    // both give "a" and an empty second half.
    const auto position = text.find(separator);
    if (position == std::string_view::npos)
        return { text, {} };
    return { text.substr(0, position), text.substr(position + 1) };
}

std::pair<std::string_view, std::string_view> splitAt(std::string_view text, std::size_t position) noexcept
{
    // substr cuts the count down to what is there, so a position past the end gives the whole text
    // and an empty rest. Using first.size() below, not position, keeps the second substr from
    // throwing.
    const auto first = text.substr(0, position);
    return { first, text.substr(first.size()) };
}

std::string_view take(std::string_view& text, std::size_t count) noexcept
{
    // The pieces are views into the underlying characters, so moving text forward leaves first
    // intact.
    const auto [first, rest] = splitAt(text, count);
    text = rest;
    return first;
}

SplitRange::iterator::iterator(std::string_view text, char separator) noexcept
    : separator(separator)
{
    if (! text.empty())
        advance(text);
}

void SplitRange::iterator::advance(std::string_view text) noexcept
{
    const auto [first, remainder] = splitOnce(text, separator);
    // Both halves are empty for a lone separator, which ends the iteration. Split at ';', "a;;b"
    // gives "a", "" and "b", but "a;" and "a;;" give only "a".
    atEnd = first.empty() && remainder.empty();
    piece = first;
    rest = remainder;
}

SplitRange::iterator& SplitRange::iterator::operator++() noexcept
{
    if (rest.empty())
        atEnd = true;
    else
        advance(rest);
    return *this;
}

SplitRange split(std::string_view text, char separator) noexcept
{
    return { text, separator };
}

// Only '\n' separates, so the '\r' of a "\r\n" ending stays at the end of its line.
SplitRange lines(std::string_view text) noexcept
{
    return split(text, '\n');
}

namespace
{
constexpr std::string_view whiteSpace = " \t\n\v\f\r";

std::string_view withoutLeadingWhiteSpace(std::string_view text) noexcept
{
    const auto start = text.find_first_not_of(whiteSpace);
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// The sign and the magnitude of the integer that starts the text, as std::stoll reads it.
std::optional<std::pair<bool, unsigned long long>> readSignedMagnitude(std::string_view text) noexcept
{
    text = withoutLeadingWhiteSpace(text);
    bool negative = false;
    if (! text.empty() && (text.front() == '+' || text.front() == '-'))
    {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The sign has been taken: from_chars must see digits only, or "+-5" would convert.
    if (text.empty() || ! isDigit(text.front()))
        return std::nullopt;
    unsigned long long magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    (void)end;
    // A digit is known to come first, so the only error left is a number too large for unsigned
    // long long. Trailing text is no error: "42px" reads as 42.
    if (error != std::errc {})
        return std::nullopt;
    return std::pair { negative, magnitude };
}

template <typename Int>
std::optional<Int> toSigned(std::string_view text) noexcept
{
    const auto read = readSignedMagnitude(text);
    if (! read)
        return std::nullopt;
    const auto [negative, magnitude] = *read;
    constexpr auto maximum = static_cast<unsigned long long>(std::numeric_limits<Int>::max());
    // The negative side reaches one further: for int, 2147483648 is accepted with a minus sign and
    // refused without one.
    if (magnitude > maximum + (negative ? 1 : 0))
        return std::nullopt;
    // The minimum has no positive counterpart in Int, so it is returned directly; every other
    // magnitude is cast first and then negated.
    if (negative)
        return magnitude == maximum + 1 ? std::numeric_limits<Int>::min()
                                        : static_cast<Int>(-static_cast<Int>(magnitude));
    return static_cast<Int>(magnitude);
}
} // namespace

std::optional<int> toInt(std::string_view text) noexcept
{
    return toSigned<int>(text);
}

std::optional<std::int64_t> toInt64(std::string_view text) noexcept
{
    return toSigned<std::int64_t>(text);
}

std::optional<double> toDouble(std::string_view text) noexcept
{
    text = withoutLeadingWhiteSpace(text);
    // from_chars takes a minus sign but no plus sign, and a sign followed by another must fail.
    if (! text.empty() && text.front() == '+')
    {
        text.remove_prefix(1);
        if (! text.empty() && text.front() == '-')
            return std::nullopt;
    }
    double value = 0.0;
    // from_chars ignores the locale, so the decimal separator is '.' everywhere. "1.5dB" reads as
    // 1.5, while "1e999" is out of range and gives nullopt.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc {} || end == text.data())
        return std::nullopt;
    return value;
}

// True for "true" and "yes" in either case, with white space around them ignored, and for text
// that starts with a non-zero integer. "-2" and "007x" are true; "0x1", "on" and empty text are
// false.
bool toBool(std::string_view text) noexcept
{
    text = withoutLeadingWhiteSpace(text);
    const auto end = text.find_last_not_of(whiteSpace);
    const auto word = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
    // Only the word from the text is lowered, by ASCII rules, so expected must be given in lower
    // case.
    const auto isWord = [word](std::string_view expected)
    {
        return word.size() == expected.size()
            && std::equal(word.begin(), word.end(), expected.begin(),
                [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b; });
    };
    if (isWord("true") || isWord("yes"))
        return true;
    if (! text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    // The number is never converted: the first non-zero digit decides, so a run of digits of any
    // length can't overflow.
    for (const auto c : text)
    {
        if (! isDigit(c))
            return false;
        if (c != '0')
            return true;
    }
    return false;
}

bool isValidUtf8(std::string_view text) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p < end)
    {
        const unsigned lead = *p++;
        if (lead < 0x80)
            continue;
        // The second byte's range shuts out the overlong forms (E0, F0), the surrogates (ED) and
        // what lies beyond U+10FFFF (F4); every other continuation byte is 80 to BF.
        std::size_t following = 0;
        unsigned low = 0x80;
        unsigned high = 0xBF;
        // Two-byte leads start at C2, since C0 and C1 could only begin overlong forms. Those two,
        // stray continuation bytes and F5 upwards match no branch and fail.
        if (lead >= 0xC2 && lead <= 0xDF)
            following = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            following = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            following = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        else
            return false;
        // The length test must come first: it guarantees that the second byte exists before *p is
        // read.
        if (static_cast<std::size_t>(end - p) < following || *p < low || *p > high)
            return false;
        // The second byte has passed its range, so the loop steps over it and checks the rest. In
        // E2 82 AC, 82 is judged by the range and AC here.
        for (++p, --following; following > 0; ++p, --following)
            if ((*p & 0xC0) != 0x80)
                return false;
    }
    return true;
}

std::string fromBytes(std::span<const std::byte> bytes)
{
    // Drops a single trailing zero byte, the one asBytesNullTerminated includes; earlier zero
    // bytes stay in the string.
    if (! bytes.empty() && bytes.back() == std::byte { 0 })
        bytes = bytes.first(bytes.size() - 1);
    return { reinterpret_cast<const char*>(bytes.data()), bytes.size() };
}

std::span<const std::byte> asBytesNullTerminated(const std::string& text) noexcept
{
    // The extra byte is the terminator that c_str() guarantees. The span borrows the string's
    // buffer and is void once the string is changed or destroyed.
    return { reinterpret_cast<const std::byte*>(text.c_str()), text.size() + 1 };
}

std::span<const std::byte> asBytesWithoutNullTerminator(std::string_view text) noexcept
{
    return { reinterpret_cast<const std::byte*>(text.data()), text.size() };
}

} // namespace utils::string
