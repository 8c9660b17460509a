/*
 * Finds the mode whose mapped name equals the text exactly; other text gives nullopt.
 */
#include "vov/MixerControls.h"

namespace vov::directMonitorMode
{

std::optional<DirectMonitorMode> fromString(const std::string& text)
{
    for (const auto& [mode, name] : directMonitorModeStringMap)
        if (name == text)
            return mode;
    return std::nullopt;
}

} // namespace vov::directMonitorMode
