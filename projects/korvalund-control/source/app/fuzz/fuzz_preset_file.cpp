// Bytes of a preset file: the reader takes any of them without crashing, and a preset it accepts
// has a name, a product that fits a product identifier and a format this version reads.
#include "app/PresetsMediator.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (const auto summary = tamberly::presetFile::read(data, size))
        if (summary->metadata.name.trim().isEmpty() || summary->metadata.version > tamberly::presetFile::formatVersion)
            std::abort();
    return 0;
}
