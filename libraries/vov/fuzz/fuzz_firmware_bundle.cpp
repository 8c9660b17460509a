// Whatever bytes arrive as a firmware bundle, reading them gives either an error or components
// whose images are non-empty: never a crash, never an unchecked image.
#include "vov/FirmwareBundle.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto bundle = vov::firmwareUpdate::Bundle::deserialise(
        std::span<const std::byte>(reinterpret_cast<const std::byte*>(data), size));
    if (! bundle)
        return 0;
    if (bundle->components.empty())
        std::abort();
    for (const auto& component : bundle->components)
    {
        if (component.image.empty() || component.name.empty() || component.segment.name.empty())
            std::abort();
        (void)vov::firmwareUpdate::describeConditions(component.conditions);
    }
    return 0;
}
