// Device metadata arrives as a zlib stream: whatever the bytes, decompress returns within its
// limit, and what it returns survives a round trip through compress.
#include "utils/Compression.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Small enough that a stream inflating far beyond it costs the fuzzer no time.
    constexpr std::size_t limit = 1 << 20;
    const std::span input(reinterpret_cast<const std::byte*>(data), size);
    const auto inflated = utils::decompress(input, limit);
    if (inflated.size() > limit)
        std::abort();
    if (inflated.empty())
        return 0;
    if (utils::decompress(utils::compress(inflated)) != inflated)
        std::abort();
    return 0;
}
