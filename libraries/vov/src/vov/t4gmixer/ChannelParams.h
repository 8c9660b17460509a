#pragma once

#include <cstdint>

namespace t4gmixer
{

// Only 1 counts as muted or soloed.
enum class Mute : std::int32_t
{
    off = 0,
    on = 1,
};

enum class Solo : std::int32_t
{
    off = 0,
    on = 1,
};

// One mixer input of one mix in the user's terms; also the settings of a mix bus itself.
struct ChannelParams
{
    float levelDb = 0.0f;
    // -1 full left, 0 centre, +1 full right.
    float pan = 0.0f;
    Mute mute = Mute::off;
    Solo solo = Solo::off;
    // Silent in the mix: muted itself, or not soloed while another input of the mix is.
    Mute effectiveMute = Mute::off;

    friend bool operator==(const ChannelParams&, const ChannelParams&) = default;
};

} // namespace t4gmixer
