/*
 * Turns changes of three factory-test members into user-interface events. update chooses a decoder
 * by member name, and the decoder compares the reading with what is stored for that button or knob
 * before replacing it. The result therefore depends on the order of the calls, and one object must
 * see the whole run of a device's changes.
 */
#include "vov/families/tamberly4thGen/FactoryTest.h"

#include <cstdint>

namespace vov::tamberly4thGen
{

BoundedRotaryKnobPositionChanged readKnobPositionChange(const ::kdp::appspace::Value& value)
{
    // A missing field counts as 0, so a value without potId is taken as knob 0 and shares that
    // knob's stored position.
    return { value.field<std::int32_t>("potId").value_or(0), 0, 4095,
        value.field<std::int32_t>("currentWiper").value_or(0) };
}

std::vector<HardwareUserInterfaceEvent> FactoryTest::updateButtonClickCount(ButtonId button, int count)
{
    // Parentheses pick the constructor that takes a count: a result of 2 gives two equal events, 0
    // gives none. The cast needs a count that is not negative.
    return std::vector<HardwareUserInterfaceEvent>(
        static_cast<std::size_t>(clicks.update(button, count)), ButtonClicked { button });
}

std::optional<HardwareUserInterfaceEvent> FactoryTest::updateRotaryKnobPosition(const ::kdp::appspace::Value& newValue)
{
    const auto event = readKnobPositionChange(newValue);
    // try_emplace leaves an existing entry alone, so a knob's first reading is stored and
    // reported. Positions 100, 100, 101 give events for the first and third.
    const auto [last, isNew] = positions.try_emplace(event.knob, event.position);
    if (! isNew)
    {
        if (last->second == event.position)
            return std::nullopt;
        last->second = event.position;
    }
    return event;
}

std::optional<HardwareUserInterfaceEvent> FactoryTest::updateRotaryKnobAngle(const ::kdp::appspace::Value& newValue)
{
    const auto event = readKnobAngleChange(newValue);
    const ContinuousPotPositionInformation information { event.angle, event.wiper1, event.wiper2, event.direction };
    const auto [last, isNew] = angles.try_emplace(event.knob, information);
    if (! isNew)
    {
        // Only the angle counts: the wipers and the direction change with it. A NaN never
        // compares equal, so it is always reported.
        if (last->second.angle == event.angle)
            return std::nullopt;
        last->second = information;
    }
    return event;
}

std::vector<HardwareUserInterfaceEvent> FactoryTest::update(
    const std::string& member, const std::vector<int>& indices, const ::kdp::appspace::Value& newValue)
{
    using namespace vov::kdp::factoryTestMember;
    std::vector<HardwareUserInterfaceEvent> events;
    const auto add = [&](std::optional<HardwareUserInterfaceEvent> event)
    {
        if (event)
            events.push_back(std::move(*event));
    };
    if (member == continuousPot)
        add(updateRotaryKnobAngle(newValue));
    else if (member == singlePot)
        add(updateRotaryKnobPosition(newValue));
    else if (member == buttonClicks && ! indices.empty())
        events = updateButtonClickCount(indices.front(), vov::kdp::readButtonCount(newValue));
    return events;
}

} // namespace vov::tamberly4thGen
