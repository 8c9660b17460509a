#include "model/PresetName.h"

namespace tamberly::presetName
{

utils::Result<void> check(const juce::String& name)
{
    const auto refuse = [](const char* reason) { return utils::unexpected(utils::error(reason)); };
    if (name.trim().isEmpty())
        return refuse("a preset needs a name");
    if (name.length() > maximumLength)
        return refuse("a preset name may have at most 100 characters");
    if (name.containsAnyOf("/\\"))
        return refuse("a preset name may not contain a path separator");
    if (name.contains(".."))
        return refuse("a preset name may not contain \"..\"");
    // A leading dot would hide the file, and the folder's own temporary files start with one.
    if (name.startsWithChar('.'))
        return refuse("a preset name may not start with a dot");
    for (auto character = name.getCharPointer(); ! character.isEmpty(); ++character)
        if (const auto code = *character; code < 0x20 || (code >= 0x7f && code < 0xa0))
            return refuse("a preset name may not contain control characters");
    return {};
}

} // namespace tamberly::presetName
