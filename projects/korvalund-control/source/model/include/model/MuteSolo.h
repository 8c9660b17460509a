#pragma once

// The two-state switches of a mixer channel and a mix bus, stored as words.

#include <juce_core/juce_core.h>

#include <cstdint>

namespace tamberly
{

// A switch whose states are the traits' State, off (0) and on (1), stored as the traits' words.
template <typename Traits>
class TwoStateSwitch
{
public:
    using State = typename Traits::State;

    constexpr TwoStateSwitch() noexcept = default;
    constexpr TwoStateSwitch(State state) noexcept
        : state(state)
    {
    }
    constexpr TwoStateSwitch(bool isOn) noexcept
        : state(fromBool(isOn))
    {
    }

    constexpr State getState() const noexcept { return state; }
    constexpr explicit operator bool() const noexcept { return toBool(state); }

    static constexpr bool toBool(State value) noexcept { return value == Traits::on; }
    static constexpr State fromBool(bool isOn) noexcept { return isOn ? Traits::on : Traits::off; }

    static juce::String toValueTreeString(const TwoStateSwitch& value)
    {
        return value ? Traits::onText : Traits::offText;
    }
    // Only the exact word of the on state reads as on; every other text as off.
    static TwoStateSwitch fromValueTreeString(const juce::String& text) { return text == Traits::onText; }

    friend constexpr bool operator==(const TwoStateSwitch&, const TwoStateSwitch&) = default;

private:
    State state = Traits::off;
};

struct MuteTraits
{
    enum class State : std::int32_t
    {
        unmuted = 0,
        muted = 1,
    };
    static constexpr State off = State::unmuted;
    static constexpr State on = State::muted;
    static constexpr const char* offText = "unmuted";
    static constexpr const char* onText = "muted";
};

struct SoloTraits
{
    enum class State : std::int32_t
    {
        unsoloed = 0,
        soloed = 1,
    };
    static constexpr State off = State::unsoloed;
    static constexpr State on = State::soloed;
    static constexpr const char* offText = "unsoloed";
    static constexpr const char* onText = "soloed";
};

using Mute = TwoStateSwitch<MuteTraits>;
using Solo = TwoStateSwitch<SoloTraits>;

namespace mute
{
constexpr bool toBool(Mute::State state) noexcept
{
    return Mute::toBool(state);
}
constexpr Mute::State fromBool(bool isMuted) noexcept
{
    return Mute::fromBool(isMuted);
}
} // namespace mute

namespace solo
{
constexpr bool toBool(Solo::State state) noexcept
{
    return Solo::toBool(state);
}
constexpr Solo::State fromBool(bool isSoloed) noexcept
{
    return Solo::fromBool(isSoloed);
}
} // namespace solo

} // namespace tamberly
