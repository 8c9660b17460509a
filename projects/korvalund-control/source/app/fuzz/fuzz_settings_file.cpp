// Bytes of a settings file: the reader takes any of them without crashing, and what it restores
// into a model is written out so that reading it back restores the same.
#include "app/SettingsFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tamberly;
    const auto read = SettingsFile::parse(data, size);

    Model first;
    SettingsFile::restore(read, first);
    const auto written = SettingsFile::createTree(first, {});

    Model second;
    SettingsFile::restore(written, second);
    if (! SettingsFile::createTree(second, {}).isEquivalentTo(written))
        std::abort();
    return 0;
}
