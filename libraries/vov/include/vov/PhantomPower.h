#pragma once

// Phantom power of devices whose inputs share it in two banks.

#include <cstdint>

namespace vov
{

// The bank index: 0 is the first bank, 1 the second.
using ChannelBank = std::uint32_t;

struct PhantomPowerBank
{
    bool bank1;
    bool bank2;

    friend bool operator==(const PhantomPowerBank&, const PhantomPowerBank&) = default;
};

} // namespace vov
