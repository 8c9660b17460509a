#pragma once

// Events of the device's front panel: buttons, knobs and switches.

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace vov
{

// The index of the button in the device's array of button-press counters.
using ButtonId = std::int32_t;
// The knob's "potId" as the device reports it.
using RotaryKnobId = std::int32_t;

enum class RotationDirection : std::int32_t
{
    anticlockwise = 0,
    clockwise = 1,
};

struct ButtonClicked
{
    ButtonId button;

    friend bool operator==(const ButtonClicked&, const ButtonClicked&) = default;
};

struct BoundedRotaryKnobPositionChanged
{
    RotaryKnobId knob;
    std::int32_t minimum;
    std::int32_t maximum;
    std::int32_t position;

    friend bool operator==(const BoundedRotaryKnobPositionChanged&, const BoundedRotaryKnobPositionChanged&) = default;
};

struct ContinuousRotaryKnobAngleChanged
{
    RotaryKnobId knob;
    // Radians.
    float angle;
    std::int32_t wiper1;
    std::int32_t wiper2;
    // None when the knob did not move along its arc.
    std::optional<RotationDirection> direction;

    friend bool operator==(const ContinuousRotaryKnobAngleChanged&, const ContinuousRotaryKnobAngleChanged&) = default;
};

struct RotarySwitchPositionChanged
{
    // One per element of the device's bitmap, in its order; an element whose lowest bit is
    // set gives `set`.
    enum class Pin : std::int32_t
    {
        set = 0,
        clear = 1,
    };

    std::int32_t switchId;
    std::int32_t position;
    std::vector<Pin> pins;

    friend bool operator==(const RotarySwitchPositionChanged&, const RotarySwitchPositionChanged&) = default;
};

struct RotaryKnobTurned
{
    RotaryKnobId knob;
    RotationDirection direction;
    std::int32_t turns;

    friend bool operator==(const RotaryKnobTurned&, const RotaryKnobTurned&) = default;
};

// The alternatives' order is the variant's index.
using HardwareUserInterfaceEvent = std::variant<ButtonClicked, BoundedRotaryKnobPositionChanged,
    ContinuousRotaryKnobAngleChanged, RotarySwitchPositionChanged, RotaryKnobTurned>;

} // namespace vov
