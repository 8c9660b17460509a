/*
 * Decides whether a preset name can serve as a file name, and finds a numbered variant when a name
 * is taken. Both measure the name in UTF-8 bytes against the same maximum.
 */
#include "model/PresetName.h"

#include <string>

namespace tamberly::presetName
{

utils::Result<void> check(const juce::String& name)
{
    const auto refuse = [](const std::string& reason) { return utils::unexpected(utils::error(reason)); };
    if (name.trim().isEmpty())
        return refuse("a preset needs a name");
    if (name.getNumBytesAsUTF8() > static_cast<size_t>(maximumBytes))
        return refuse("a preset name is too long for a file name: it may take " + std::to_string(maximumBytes)
            + " bytes, where a plain Latin letter takes 1, an accented one 2, a Chinese, Japanese or Korean character 3"
              " and an emoji 4");
    if (name.containsAnyOf("/\\"))
        return refuse("a preset name may not contain a path separator");
    if (name.contains(".."))
        return refuse("a preset name may not contain \"..\"");
    // A leading dot would hide the file, and the folder's own temporary files start with one.
    if (name.startsWithChar('.'))
        return refuse("a preset name may not start with a dot");
    // Refuses the ranges 0x00 to 0x1f and 0x7f to 0x9f; 0xa0 and above pass, so accented letters
    // are allowed.
    for (auto character = name.getCharPointer(); ! character.isEmpty(); ++character)
        if (const auto code = *character; code < 0x20 || (code >= 0x7f && code < 0xa0))
            return refuse("a preset name may not contain control characters");
    return {};
}

std::optional<juce::String> findFreeName(
    const juce::String& name, const std::function<bool(const juce::String&)>& isTaken)
{
    if (! isTaken(name))
        return name;
    // Numbering starts at 2 because the plain name counts as the first. The upper bound ends the
    // search even if isTaken keeps answering true.
    for (int number = 2; number <= 9999; ++number)
    {
        const auto suffix = " " + juce::String(number);
        // Each number starts again from the full name. With a limit of 10 bytes, "abcdefghij"
        // loses two letters to make room and becomes "abcdefgh 2".
        auto base = name;
        while (base.isNotEmpty() && (base + suffix).getNumBytesAsUTF8() > static_cast<size_t>(maximumBytes))
            base = base.dropLastCharacters(1);
        if (const auto candidate = base.trimEnd() + suffix; ! isTaken(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace tamberly::presetName
