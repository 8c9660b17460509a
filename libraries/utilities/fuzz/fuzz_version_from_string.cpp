// Versions come from devices and files: any text parses or gives no version, and a parsed
// version's normalised text parses back to it.
#include "utils/Version.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto version = utils::Version::fromString(text);
    if (version && utils::Version::fromString(utils::NormalisedVersionString(*version)) != version)
        std::abort();
    return 0;
}
