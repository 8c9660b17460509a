#pragma once

// Four-part versions (major, minor, patch, build) and their normalised text.

#include <compare>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace utils
{

struct Version
{
    int major = 0;
    int minor = 0;
    int patch = 0;
    int build = 0;

    // Strict parsing: "1.2" is 1.2.0.0 and "1.2.3-beta" is 1.2.3.0 (trailing characters of a
    // part and parts beyond the fourth are ignored), but a part that is present and empty or
    // not a number ("1..2", ".5", "x.1") gives no version. The empty text is 0.0.0.0.
    static std::optional<Version> fromString(std::string_view text);

    friend constexpr auto operator<=>(const Version&, const Version&) noexcept = default;
};

// A version as text with all four numbers, such as "1.2.0.0".
class NormalisedVersionString : public std::string
{
public:
    explicit NormalisedVersionString(const Version& version);
};

std::ostream& operator<<(std::ostream& stream, const Version& version);

} // namespace utils
