// Any text must survive the trip through an Error and a log record unchanged up to its first NUL.
#include "utils/Error.h"
#include "utils/Log.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto e = utils::error(text);
    if (e.what() != text.substr(0, text.find('\0')))
        std::abort();
    const utils::string::NullTerminatedStringView view(text);
    if (view.size() != text.size() || view.c_str()[view.size()] != '\0')
        std::abort();
    utils::log::warning("kdp", view);
    return 0;
}
