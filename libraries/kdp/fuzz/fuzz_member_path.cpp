// Any text parses to a path that writes back and parses again to the same path, or fails with
// one of the parse errors.
#include "kdp/appspace/Path.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using kdp::appspace::Path;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto path = Path::parse(text);
    if (! path)
    {
        if (kdp::appspace::toError(path.error()).what().empty())
            std::abort();
        return 0;
    }
    const auto written = path->toString();
    const auto again = Path::parse(written);
    if (! again || *again != *path || again->toString() != written || written.size() > text.size())
        std::abort();
    if (const auto parent = path->parent(); parent && parent->size() + 1 != path->size())
        std::abort();
    return 0;
}
