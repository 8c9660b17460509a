#pragma once

// Text helpers over std::string_view: splitting (lazily, without copies), integer conversion,
// the UTF-8 check and the bridge between text and bytes.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace utils::string
{

// The text before and after the first separator; without one, the whole text and an empty view.
std::pair<std::string_view, std::string_view> splitOnce(std::string_view text, char separator) noexcept;

// The first min(position, size) characters and the rest.
std::pair<std::string_view, std::string_view> splitAt(std::string_view text, std::size_t position) noexcept;

// Removes the first min(count, size) characters from `text` and returns them.
std::string_view take(std::string_view& text, std::size_t count) noexcept;

// The pieces of a text between separators, computed as the range is walked. Adjacent
// separators give empty pieces, except that the text's last separator adds no empty last
// piece, nor does the separator just before it: "a,b,,c" gives a, b, "", c; "a,," gives a;
// "a,,," gives a and "".
class SplitRange
{
public:
    class iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string_view*;
        using reference = const std::string_view&;

        iterator() noexcept = default;

        reference operator*() const noexcept { return piece; }
        pointer operator->() const noexcept { return &piece; }
        iterator& operator++() noexcept;
        iterator operator++(int) noexcept
        {
            auto old = *this;
            ++*this;
            return old;
        }

        friend bool operator==(const iterator& a, const iterator& b) noexcept
        {
            if (a.atEnd || b.atEnd)
                return a.atEnd == b.atEnd;
            return a.piece.data() == b.piece.data() && a.piece.size() == b.piece.size();
        }

    private:
        friend class SplitRange;
        iterator(std::string_view text, char separator) noexcept;
        void advance(std::string_view text) noexcept;

        std::string_view piece;
        std::string_view rest;
        char separator = 0;
        bool atEnd = true;
    };

    SplitRange(std::string_view text, char separator) noexcept
        : text(text)
        , separator(separator)
    {
    }

    iterator begin() const noexcept { return { text, separator }; }
    iterator end() const noexcept { return {}; }

private:
    std::string_view text;
    char separator;
};

SplitRange split(std::string_view text, char separator) noexcept;
SplitRange lines(std::string_view text) noexcept;

// Decimal conversion as std::stoi does it in base 10 (leading white space and one sign
// allowed, trailing characters ignored); empty when no digits start the text or the value
// does not fit an int.
std::optional<int> toInt(std::string_view text) noexcept;
std::optional<std::int64_t> toInt64(std::string_view text) noexcept;

// Decimal floating-point conversion as std::stod does it (leading white space and one sign
// allowed, "inf" and "nan" taken, trailing characters ignored, no hexadecimal form); empty when
// no number starts the text or its value is beyond a double.
std::optional<double> toDouble(std::string_view text) noexcept;

// Text read as a flag the way stored settings have always been read: "true" or "yes" in any case
// (white space around them allowed), or an integer at the start that is not 0, however long its
// digit run.
bool toBool(std::string_view text) noexcept;

// Whether the bytes are UTF-8 in the strict form: no overlong encoding, no surrogate, nothing above
// U+10FFFF and no sequence cut short. Outside text passes it before any reader sees it: laxer
// checks let "C0 BF" through, which the framework's readers decode as "?" while every check
// before them saw a letter. Linear in the size; zero bytes count as characters.
bool isValidUtf8(std::string_view text) noexcept;

// The bytes as text, minus one trailing zero byte; other zero bytes are kept.
std::string fromBytes(std::span<const std::byte> bytes);

// The text's bytes including the terminating zero.
std::span<const std::byte> asBytesNullTerminated(const std::string& text) noexcept;
std::span<const std::byte> asBytesWithoutNullTerminator(std::string_view text) noexcept;

} // namespace utils::string
