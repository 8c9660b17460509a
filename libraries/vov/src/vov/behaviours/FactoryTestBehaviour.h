#pragma once

// Front-panel activity that a device reports while it is in factory test: button-press
// counters, encoder turn counters, knob readings and the rotary switch, turned into hardware
// user-interface events. The readers and the click rule here are shared by every family that
// decodes these members; a family's own decoder chooses which members it follows.
//
// Runs on the device's task sequencer thread, where app-space changes are reported.

#include "vov/HardwareUserInterfaceEvent.h"
#include "vov/behaviours/Context.h"

#include "kdp/appspace/Value.h"
#include "kdp/appspace/ValueConverter.h"
#include "utils/Subscription.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace vov::kdp
{

namespace factoryTestMember
{
inline constexpr char buttonClicks[] = "buttonPressCounters";
inline constexpr char encoder[] = "encoderData";
inline constexpr char continuousPot[] = "contPotData";
inline constexpr char singlePot[] = "singlePotData";
inline constexpr char rotarySwitch[] = "rotarySwitchData";
} // namespace factoryTestMember

// The behaviour that watches a device's factory-test signals. It subscribes through the context
// when it is made; whoever keeps it only keeps it alive.
class FactoryTestBehaviour
{
public:
    virtual ~FactoryTestBehaviour() = default;
};

// For devices without factory-test signals: watches nothing.
class NotImplementedFactoryTestBehaviour final : public FactoryTestBehaviour
{
};

// The device's counters only ever grow while it runs; a counter that drops (reset) reports
// nothing until it climbs past the last count seen.
class ButtonClickCounts
{
public:
    // The clicks since the last count seen for the button.
    int update(ButtonId button, int count);

private:
    std::unordered_map<ButtonId, int> lastCounts;
};

// The turns made in each direction since the previous reading.
struct EncoderTurns
{
    int clockwise = 0;
    int anticlockwise = 0;

    friend bool operator==(const EncoderTurns&, const EncoderTurns&) = default;
};

// The device's counters are 8 bits wide and wrap.
EncoderTurns calculateTurnsSince(const EncoderTurns& previous, const EncoderTurns& current);

// Every reader takes a missing field, or one that is not a number, as 0.
ContinuousRotaryKnobAngleChanged readKnobAngleChange(const ::kdp::appspace::Value& value);
// Nothing unless the value is a record whose "bitmap" is an array.
std::optional<RotarySwitchPositionChanged> parseRotarySwitchPositionChange(const ::kdp::appspace::Value& value);
// The count of a "buttonPressCounters" element; 0 when it is no number.
int readButtonCount(const ::kdp::appspace::Value& value);

// Zeroes every counter, when the device has them; a failed write is of no consequence, the
// counters then only report late.
void resetButtonClickCounters(Context& context);

class ZeqZenthFactoryTestBehaviour : public FactoryTestBehaviour
{
public:
    explicit ZeqZenthFactoryTestBehaviour(Context& context);
    ZeqZenthFactoryTestBehaviour(const ZeqZenthFactoryTestBehaviour&) = delete;
    ZeqZenthFactoryTestBehaviour& operator=(const ZeqZenthFactoryTestBehaviour&) = delete;

    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);
    std::vector<ButtonClicked> updateButtonClickCount(ButtonId button, int count);

private:
    ButtonClickCounts clicks;
    // Undone when the behaviour goes: the callbacks hold its address.
    std::vector<utils::Subscription> subscriptions;
};

} // namespace vov::kdp

namespace kdp::appspace
{

template <>
struct ValueConverter<vov::kdp::EncoderTurns>
{
    static vov::kdp::EncoderTurns fromValue(const Value& value);
};

} // namespace kdp::appspace
