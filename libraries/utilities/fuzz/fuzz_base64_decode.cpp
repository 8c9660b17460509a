// Any text either decodes or names the offending character or length; what decodes
// re-encodes to something that decodes to the same bytes.
#include "utils/Base64.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto decoded = utils::base64::decode(text);
    if (! decoded)
    {
        if (const auto* length = std::get_if<utils::base64::InvalidLength>(&decoded.error()))
        {
            if (length->length != size || size % 4 == 0)
                std::abort();
        }
        else if (text.find(std::get<utils::base64::InvalidCharacter>(decoded.error()).character) == text.npos)
            std::abort();
        return 0;
    }
    if (decoded->size() > size / 4 * 3)
        std::abort();
    const auto again = utils::base64::decode(utils::base64::encode(*decoded));
    if (! again || *again != *decoded)
        std::abort();
    return 0;
}
