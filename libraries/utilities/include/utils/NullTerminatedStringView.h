#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace utils::string
{

// A view of text that is known to be followed by a zero byte, so that it can be handed to
// interfaces that take zero-terminated text. Built only from sources that guarantee it.
class NullTerminatedStringView
{
public:
    constexpr NullTerminatedStringView() noexcept = default;
    constexpr NullTerminatedStringView(const char* text) noexcept
        : text(text != nullptr ? text : "")
        , length(std::char_traits<char>::length(this->text))
    {
    }
    NullTerminatedStringView(const std::string& s) noexcept
        : text(s.c_str())
        , length(s.size())
    {
    }

    constexpr const char* c_str() const noexcept { return text; }
    constexpr const char* data() const noexcept { return text; }
    constexpr std::size_t size() const noexcept { return length; }
    constexpr bool empty() const noexcept { return length == 0; }
    constexpr std::string_view view() const noexcept { return { text, length }; }
    constexpr operator std::string_view() const noexcept { return view(); }

    friend constexpr bool operator==(NullTerminatedStringView a, NullTerminatedStringView b) noexcept
    {
        return a.view() == b.view();
    }

private:
    const char* text = "";
    std::size_t length = 0;
};

} // namespace utils::string
