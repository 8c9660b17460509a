#pragma once

// Whether written bytes are a sequence of whole OCP.1 PDUs: each starts with the sync byte and
// is at least a header long, and none runs past the end.

#include "aes70/Encoding.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace aes70::testing
{

inline bool are_whole_pdus(std::span<const std::uint8_t> written)
{
    std::size_t at = 0;
    while (at < written.size())
    {
        if (written.size() - at < 10 || written[at] != 0x3B)
            return false;
        const auto total = std::size_t { ocp1::read_u32(&written[at + 3]) } + 1;
        if (total < 10 || written.size() - at < total)
            return false;
        at += total;
    }
    return true;
}

} // namespace aes70::testing
