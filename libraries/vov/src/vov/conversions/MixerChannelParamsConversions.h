#pragma once

// The app-space record of one mixer input, in either layout that the firmware declares:
// nested (the three states are bits of a named bit set "muteStates") or flat (three bool
// fields). Reads accept both without looking at the declared type; writes produce exactly the
// fields that the member's declared struct has.

#include "vov/t4gmixer/ChannelParams.h"

#include "kdp/appspace/Type.h"
#include "kdp/appspace/Value.h"
#include "kdp/appspace/ValueConverter.h"
#include "utils/Error.h"

#include <cstdint>
#include <vector>

namespace kdp::appspace
{

// The stored pan, -128 full left to 127 full right, as a position from -1 to +1 with two
// decimals, and back. Both 0 and -1 are the centre; the centre is written as 0.
float panFromStored(std::int32_t stored);
std::int32_t panToStored(float pan);

template <>
struct ValueConverter<t4gmixer::ChannelParams>
{
    // Never fails: a missing level is -128 dB, a missing pan the centre, a missing state off.
    static t4gmixer::ChannelParams fromValue(const Value& value);
};

template <>
struct ValueConverter<std::vector<t4gmixer::ChannelParams>>
{
    // A value that is no array reads as the empty list.
    static std::vector<t4gmixer::ChannelParams> fromValue(const Value& value);
};

// Fails, writing nothing, unless the member is declared as a struct.
template <>
utils::Result<Value> serialise<t4gmixer::ChannelParams>(const t4gmixer::ChannelParams& params, const Type& type);

} // namespace kdp::appspace
