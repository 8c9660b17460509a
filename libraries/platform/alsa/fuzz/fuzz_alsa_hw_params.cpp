// The text of a stream's hw_params file in /proc/asound.

#include "pal/AlsaAudioDeviceService.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto rate = Pal::parseAlsaHwParamsRate({ reinterpret_cast<const char*>(data), size });
    if (rate && (*rate <= 0 || *rate > 10'000'000))
        __builtin_trap();
    return 0;
}
