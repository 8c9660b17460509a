// Firmware bundles are ZIP archives from outside: any bytes either read or fail with an error
// value, and what reads survives a round trip through writeZip.
#include "utils/Zip.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto contents = utils::readZip(std::span(reinterpret_cast<const std::byte*>(data), size));
    if (! contents)
        return 0;
    const auto archive = utils::writeZip(*contents);
    if (! archive)
    {
        // Only names that an entry written by us cannot hold may fail.
        if (! std::holds_alternative<utils::FailedToWriteFile>(archive.error()))
            std::abort();
        return 0;
    }
    if (utils::readZip(*archive) != contents)
        std::abort();
    return 0;
}
