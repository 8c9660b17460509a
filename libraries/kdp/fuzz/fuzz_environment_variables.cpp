// Any "App_Env" content decodes without fault, only into variables that can be stored, and
// what decodes survives a rewrite unchanged.
#include "kdp/EnvironmentVariables.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* first = reinterpret_cast<const std::byte*>(data);
    const auto variables = kdp::EnvironmentVariables::deserialise({ first, first + size });
    for (const auto& [key, value] : variables.getAll())
        if (! kdp::isValidKey(key) || ! kdp::isValidValue(value))
            std::abort();
    if (! (kdp::EnvironmentVariables::deserialise(variables.serialise()) == variables))
        std::abort();
    return 0;
}
