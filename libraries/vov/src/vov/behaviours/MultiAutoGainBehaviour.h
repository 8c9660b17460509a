#pragma once

// The device's multi-channel auto gain: a state machine in the device that the user takes from
// selecting inputs to listening to them and showing the results. The host moves it only by
// writing a signal, with a bitmap of inputs beforehand where one is needed, and follows it by
// reading its state and the inputs it works on. Bit p of a bitmap is the source at position p
// of the device's source list; only the first eight sources can be expressed.
//
// Built in place in its holder (its subscriptions refer to it) and owned by the device's task
// sequencer thread, like the context it runs against.

#include "vov/AutoGain.h"
#include "vov/Channel.h"
#include "vov/Identifiers.h"
#include "vov/Result.h"
#include "vov/behaviours/BehaviourHolders.h"
#include "vov/behaviours/Context.h"
#include "vov/behaviours/PropertyBehaviour.h"
#include "vov/description/AppSpaceMembers.h"

#include "kdp/appspace/Type.h"

#include "utils/Subscription.h"
#include <cstdint>
#include <vector>

namespace vov::kdp
{

namespace members
{
// Element 0 of each.
inline constexpr char signalBuffer[] = "magSendSignalBuffer";
inline constexpr char channelsBuffer[] = "magNewChannelsBuffer";
inline constexpr char state[] = "magCurrentState";
inline constexpr const char* channels = appSpaceMember::multiAutoGainChannels;
} // namespace members

// What the host tells the state machine.
enum class Signal : std::int32_t
{
    cancel = 0,
    // Only when the machine is not selecting already.
    enterSelection = 1,
    // After a new selection went to the channels buffer.
    channelsSelected = 2,
    // On the selection the device holds.
    start = 3,
    // On the channels just written to the channels buffer.
    startWithChannels = 4,
};

namespace multiAutoGain
{

// The state of the machine's state key; idle for keys it does not know.
MultiAutoGainState idToState(const ::kdp::appspace::EnumKeys& keys);
// The sources of the set bits among the low eight, in bit order; a bit beyond the list is none.
std::vector<SourceId> bitmapToChannels(int bitmap, const std::vector<Channel<SourceId>>& sources);

} // namespace multiAutoGain

Result<void> setSignalBuffer(Signal signal, Context& context);
// Sources missing from the list or beyond its eighth position are left out.
Result<void> setChannelsBuffer(const std::vector<SourceId>& sources, Context& context);

class StandardMultiAutoGainBehaviour
{
public:
    explicit StandardMultiAutoGainBehaviour(Context& context);
    StandardMultiAutoGainBehaviour(const StandardMultiAutoGainBehaviour&) = delete;
    StandardMultiAutoGainBehaviour& operator=(const StandardMultiAutoGainBehaviour&) = delete;

    // A selection without channels only makes sure the machine is selecting.
    Result<void> start(Context& context, const multiAutoGain::Command& command);
    Result<void> stop(Context& context);
    Result<multiAutoGain::CurrentState> currentState(const Context& context) const;
    // A state is reported only when its value changes, not on every key the machine passes.
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);

private:
    // Undone when the behaviour goes: the callbacks hold its address.
    std::vector<utils::Subscription> subscriptions;
};

} // namespace vov::kdp
