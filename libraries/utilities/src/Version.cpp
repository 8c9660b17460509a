/*
 * Converts versions between dotted text and four integers; streaming goes through the normalised
 * string, so both give the same text.
 */
#include "utils/Version.h"

#include "utils/Strings.h"

namespace utils
{

std::optional<Version> Version::fromString(std::string_view text)
{
    Version version;
    int* const parts[] = { &version.major, &version.minor, &version.patch, &version.build };
    auto rest = text;
    // Text may end early: "1.2" sets major and minor, and the remaining parts keep their initial
    // values. Whatever follows a fourth part is not looked at.
    for (auto* part : parts)
    {
        const auto [piece, remainder] = string::splitOnce(rest, '.');
        rest = remainder;
        // A part counts as present when it or anything after it is.
        if (piece.empty() && remainder.empty())
            break;
        const auto number = string::toInt(piece);
        if (! number)
            return std::nullopt;
        *part = *number;
    }
    return version;
}

NormalisedVersionString::NormalisedVersionString(const Version& version)
    : std::string(std::to_string(version.major) + "." + std::to_string(version.minor) + "."
        + std::to_string(version.patch) + "." + std::to_string(version.build))
{
}

std::ostream& operator<<(std::ostream& stream, const Version& version)
{
    return stream << static_cast<const std::string&>(NormalisedVersionString(version));
}

} // namespace utils
