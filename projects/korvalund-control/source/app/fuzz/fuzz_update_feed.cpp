// Bytes of an update feed as the network hands them over: the reader takes any of them without
// crashing or hanging, and every entry it offers names a version, a web address, a positive size
// and a signature, so a check never downloads from anything else.
#include "app/FeedUpdater.h"

#include "utils/Version.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto entries = autoUpdate::parseFeed(data, size);
    if (! entries)
        return 0;
    for (const auto& entry : *entries)
    {
        const auto scheme = entry.url.getScheme();
        if (! utils::Version::fromString(entry.version.toStdString()) || (scheme != "https" && scheme != "http")
            || entry.size <= 0 || entry.signature.isEmpty())
            std::abort();
    }
    return 0;
}
