/*
 * Looks up a direct monitor mode by its text; unknown text gives nullopt.
 */
#include "vov/MixerControls.h"

namespace vov::directMonitorMode
{

std::optional<DirectMonitorMode> fromString(const std::string& text)
{
    return findValue(directMonitorModeStringMap, text);
}

} // namespace vov::directMonitorMode
