#pragma once

// The two-state switches of a mixer channel and a mix bus, stored as words.

#include <juce_core/juce_core.h>

#include <cstdint>

namespace tamberly
{

class Mute
{
public:
    enum class State : std::int32_t
    {
        unmuted = 0,
        muted = 1,
    };

    constexpr Mute() noexcept = default;
    constexpr Mute(State state) noexcept
        : state(state)
    {
    }
    constexpr Mute(bool isMuted) noexcept
        : state(isMuted ? State::muted : State::unmuted)
    {
    }

    constexpr State getState() const noexcept { return state; }
    constexpr explicit operator bool() const noexcept { return state == State::muted; }

    // "muted" or "unmuted"; only the exact word "muted" reads as muted.
    static juce::String toValueTreeString(const Mute& mute);
    static Mute fromValueTreeString(const juce::String& text);

    friend constexpr bool operator==(const Mute&, const Mute&) = default;

private:
    State state = State::unmuted;
};

class Solo
{
public:
    enum class State : std::int32_t
    {
        unsoloed = 0,
        soloed = 1,
    };

    constexpr Solo() noexcept = default;
    constexpr Solo(State state) noexcept
        : state(state)
    {
    }
    constexpr Solo(bool isSoloed) noexcept
        : state(isSoloed ? State::soloed : State::unsoloed)
    {
    }

    constexpr State getState() const noexcept { return state; }
    constexpr explicit operator bool() const noexcept { return state == State::soloed; }

    // "soloed" or "unsoloed"; only the exact word "soloed" reads as soloed.
    static juce::String toValueTreeString(const Solo& solo);
    static Solo fromValueTreeString(const juce::String& text);

    friend constexpr bool operator==(const Solo&, const Solo&) = default;

private:
    State state = State::unsoloed;
};

namespace mute
{
constexpr bool toBool(Mute::State state) noexcept { return state == Mute::State::muted; }
constexpr Mute::State fromBool(bool isMuted) noexcept { return isMuted ? Mute::State::muted : Mute::State::unmuted; }
} // namespace mute

namespace solo
{
constexpr bool toBool(Solo::State state) noexcept { return state == Solo::State::soloed; }
constexpr Solo::State fromBool(bool isSoloed) noexcept
{
    return isSoloed ? Solo::State::soloed : Solo::State::unsoloed;
}
} // namespace solo

} // namespace tamberly
