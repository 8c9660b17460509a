/*
 * Turns changes of a device's factory-test members into user-interface events for the context's
 * listener. Construction zeroes the button counters and then subscribes to four members; from then
 * on each reported change reaches notify, which picks a reader by member name and sends what it
 * yields. Encoder turns come from the old and new value carried by the change itself, while button
 * clicks are measured against counts remembered per button.
 */
#include "vov/behaviours/FactoryTestBehaviour.h"

#include "kdp/AppSpace.h"

#include <cstdint>

namespace vov::kdp
{

namespace
{

std::int32_t readInt(const ::kdp::appspace::Value& value, std::string_view field)
{
    return value.field<std::int32_t>(field).value_or(0);
}

void send(Context& context, const HardwareUserInterfaceEvent& event)
{
    context.listener()->onHardwareUserInterfaceEvent(event);
}

} // namespace

int ButtonClickCounts::update(ButtonId button, int count)
{
    // A button not seen before gets an entry of 0, so its first count is reported in full: a first
    // count of 3 gives 3 clicks, and a following 5 gives 2.
    auto& last = lastCounts[button];
    // The remembered count stays as it is here, and the result is never negative, which matters
    // because updateButtonClickCount uses it as a vector size.
    if (count <= last)
        return 0;
    const int clicks = count - last;
    last = count;
    return clicks;
}

EncoderTurns calculateTurnsSince(const EncoderTurns& previous, const EncoderTurns& current)
{
    const auto since = [](int before, int now)
    {
        const int difference = now - before;
        // A counter that wrapped gives a negative difference: from 250 to 4 is -246, and adding
        // 256 gives 10 turns. Equal readings give 0, so a full round of 256 between two readings
        // cannot be seen.
        return difference < 0 ? difference + 256 : difference;
    };
    return { since(previous.clockwise, current.clockwise), since(previous.anticlockwise, current.anticlockwise) };
}

ContinuousRotaryKnobAngleChanged readKnobAngleChange(const ::kdp::appspace::Value& value)
{
    constexpr float radiansPerDegree = 0.017453292f;
    const auto arc = readInt(value, "arclength");
    // Stays empty when the arc length is 0, as the sign of the arc is the only hint of direction.
    std::optional<RotationDirection> direction;
    if (arc > 0)
        direction = RotationDirection::clockwise;
    else if (arc < 0)
        direction = RotationDirection::anticlockwise;
    // The polar angle is read in whole degrees and sent in radians: 180 becomes about 3.1416.
    return { readInt(value, "potId"), static_cast<float>(readInt(value, "polar")) * radiansPerDegree,
        readInt(value, "wiper1"), readInt(value, "wiper2"), direction };
}

std::optional<RotarySwitchPositionChanged> parseRotarySwitchPositionChange(const ::kdp::appspace::Value& value)
{
    const auto bitmap = value.field<::kdp::appspace::ArrayValue>("bitmap");
    if (! bitmap)
        return std::nullopt;
    RotarySwitchPositionChanged change { 0, readInt(value, "pos"), {} };
    // Pins keep the order of the bitmap's elements; an element that does not convert to a bool
    // counts as clear.
    for (const auto& element : *bitmap)
        change.pins.push_back(element.value.to<bool>().value_or(false) ? RotarySwitchPositionChanged::Pin::set
                                                                       : RotarySwitchPositionChanged::Pin::clear);
    return change;
}

int readButtonCount(const ::kdp::appspace::Value& value)
{
    return value.to<std::int32_t>().value_or(0);
}

void resetButtonClickCounters(Context& context)
{
    auto& appSpace = context.device().appSpace();
    if (appSpace.hasMember(factoryTestMember::buttonClicks))
        (void)::kdp::appspace::fillArray(appSpace, factoryTestMember::buttonClicks, std::int32_t(0));
}

ZeqZenthFactoryTestBehaviour::ZeqZenthFactoryTestBehaviour(Context& context)
{
    // Zeroing comes first because the click counts of a new behaviour also start at 0 for every
    // button.
    resetButtonClickCounters(context);
    for (const auto* member : { factoryTestMember::buttonClicks, factoryTestMember::rotarySwitch,
             factoryTestMember::encoder, factoryTestMember::continuousPot })
        subscriptions.push_back(context.device().subscribeToAppspaceMember(*this, member));
}

void ZeqZenthFactoryTestBehaviour::notify(Context& context, const Context::Device::AppspaceMemberChanged& change)
{
    if (change.member == factoryTestMember::encoder)
    {
        using Converter = ::kdp::appspace::ValueConverter<EncoderTurns>;
        // Both readings come with the change, so no earlier encoder state is kept here. One change
        // can report turns in both directions, the clockwise ones first.
        const auto turns
            = calculateTurnsSince(Converter::fromValue(change.oldValue), Converter::fromValue(change.newValue));
        if (turns.clockwise > 0)
            send(context, RotaryKnobTurned { 0, RotationDirection::clockwise, turns.clockwise });
        if (turns.anticlockwise > 0)
            send(context, RotaryKnobTurned { 0, RotationDirection::anticlockwise, turns.anticlockwise });
    }
    else if (change.member == factoryTestMember::continuousPot)
        send(context, readKnobAngleChange(change.newValue));
    else if (change.member == factoryTestMember::rotarySwitch)
    {
        if (auto position = parseRotarySwitchPositionChange(change.newValue))
            send(context, std::move(*position));
    }
    else if (change.member == factoryTestMember::buttonClicks && ! change.indices.empty())
        for (const auto& click : updateButtonClickCount(change.indices.front(), readButtonCount(change.newValue)))
            send(context, click);
}

std::vector<ButtonClicked> ZeqZenthFactoryTestBehaviour::updateButtonClickCount(ButtonId button, int count)
{
    // One event per click: a count that rises by 3 gives three equal events, and a count that has
    // not risen gives an empty list.
    return std::vector<ButtonClicked>(static_cast<std::size_t>(clicks.update(button, count)), ButtonClicked { button });
}

} // namespace vov::kdp

namespace kdp::appspace
{

vov::kdp::EncoderTurns ValueConverter<vov::kdp::EncoderTurns>::fromValue(const Value& value)
{
    return { value.field<std::int32_t>("clockwiseRotations").value_or(0),
        value.field<std::int32_t>("anticlockwiseRotations").value_or(0) };
}

} // namespace kdp::appspace
