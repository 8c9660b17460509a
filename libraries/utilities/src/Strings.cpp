#include "utils/Strings.h"

#include <charconv>
#include <limits>

namespace utils::string
{

std::pair<std::string_view, std::string_view> splitOnce(std::string_view text, char separator) noexcept
{
    const auto position = text.find(separator);
    if (position == std::string_view::npos)
        return { text, {} };
    return { text.substr(0, position), text.substr(position + 1) };
}

std::pair<std::string_view, std::string_view> splitAt(std::string_view text, std::size_t position) noexcept
{
    const auto first = text.substr(0, position);
    return { first, text.substr(first.size()) };
}

std::string_view take(std::string_view& text, std::size_t count) noexcept
{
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

SplitRange lines(std::string_view text) noexcept
{
    return split(text, '\n');
}

std::optional<int> toInt(std::string_view text) noexcept
{
    constexpr std::string_view whiteSpace = " \t\n\v\f\r";
    const auto start = text.find_first_not_of(whiteSpace);
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);

    bool negative = false;
    if (text.front() == '+' || text.front() == '-')
    {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The sign has been taken: from_chars must see digits only, or "+-5" would convert.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;

    unsigned long long magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    (void)end;
    if (error != std::errc {})
        return std::nullopt;
    constexpr auto maximum = static_cast<unsigned long long>(std::numeric_limits<int>::max());
    if (magnitude > maximum + (negative ? 1 : 0))
        return std::nullopt;
    const auto value = static_cast<long long>(magnitude);
    return static_cast<int>(negative ? -value : value);
}

std::string fromBytes(std::span<const std::byte> bytes)
{
    if (! bytes.empty() && bytes.back() == std::byte { 0 })
        bytes = bytes.first(bytes.size() - 1);
    return { reinterpret_cast<const char*>(bytes.data()), bytes.size() };
}

std::span<const std::byte> asBytesNullTerminated(const std::string& text) noexcept
{
    return { reinterpret_cast<const std::byte*>(text.c_str()), text.size() + 1 };
}

std::span<const std::byte> asBytesWithoutNullTerminator(std::string_view text) noexcept
{
    return { reinterpret_cast<const std::byte*>(text.data()), text.size() };
}

} // namespace utils::string
