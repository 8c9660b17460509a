#pragma once

// The fourth generation's factory-test decoder. Its strategy's change handling feeds it the
// members it knows and sends what it returns; knob readings that repeat the last one for the
// same knob are dropped, as these devices report every wiper jitter.
//
// Owned by the strategy; runs on the device's task sequencer thread.

#include "vov/HardwareUserInterfaceEvent.h"
#include "vov/behaviours/FactoryTestBehaviour.h"

#include "kdp/appspace/Value.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace vov::tamberly4thGen
{

using vov::kdp::readKnobAngleChange;

// Bounded knobs report a 12-bit wiper position.
BoundedRotaryKnobPositionChanged readKnobPositionChange(const ::kdp::appspace::Value& value);

class FactoryTest
{
public:
    // The angle event without its knob.
    struct ContinuousPotPositionInformation
    {
        float angle;
        std::int32_t wiper1;
        std::int32_t wiper2;
        std::optional<RotationDirection> direction;
    };

    std::vector<HardwareUserInterfaceEvent> updateButtonClickCount(ButtonId button, int count);
    std::optional<HardwareUserInterfaceEvent> updateRotaryKnobPosition(const ::kdp::appspace::Value& newValue);
    std::optional<HardwareUserInterfaceEvent> updateRotaryKnobAngle(const ::kdp::appspace::Value& newValue);

    // The events of one change of a member, for the members this decoder follows; nothing for
    // the others. A counter change without an element index names no button and sends nothing.
    std::vector<HardwareUserInterfaceEvent> update(
        const std::string& member, const std::vector<int>& indices, const ::kdp::appspace::Value& newValue);

private:
    vov::kdp::ButtonClickCounts clicks;
    std::unordered_map<RotaryKnobId, std::int32_t> positions;
    std::unordered_map<RotaryKnobId, ContinuousPotPositionInformation> angles;
};

} // namespace vov::tamberly4thGen
