// Bytes of a settings file: the reader takes any of them without crashing, and what it restores
// into a model is written out so that reading it back restores the same.
#include "app/SettingsFile.h"

#include "testsupport/FuzzMessageThread.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    testsupport::becomeMessageThread();
    using namespace tamberly;
    const auto read = SettingsFile::parse(data, size).value_or(juce::ValueTree {});

    Model first;
    SettingsFile::restore(read, first);
    const auto written = SettingsFile::createTree(first, {});

    Model second;
    SettingsFile::restore(written, second);
    if (! SettingsFile::createTree(second, {}).isEquivalentTo(written))
        std::abort();
    return 0;
}
