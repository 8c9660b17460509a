#pragma once

// The position of a source in a stereo mix.

#include <cmath>
#include <optional>

namespace vov
{

// -1 is fully left, 0 the centre, +1 fully right; nothing outside can be built.
class PanPosition
{
public:
    constexpr PanPosition() noexcept = default;

    // Nothing for a number outside -1 to +1 or for NaN.
    static std::optional<PanPosition> construct(float position) noexcept
    {
        // NaN fails this comparison and is refused with the out-of-range numbers.
        if (! (std::abs(position) <= 1.0f))
            return std::nullopt;
        return PanPosition { position };
    }

    constexpr float value() const noexcept { return position; }

    friend constexpr bool operator==(PanPosition, PanPosition) = default;

private:
    constexpr explicit PanPosition(float position) noexcept
        : position(position)
    {
    }

    float position = 0.0f;
};

} // namespace vov
