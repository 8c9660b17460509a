#pragma once

// Auto gain on single inputs: the device sets an input's preamp gain from what it hears. The
// host only starts and cancels a run through the input's "auto-gain" element, reads the
// outcome of the last run, and sets the level the device aims at. The state of a run lives in
// the device; every call reads it afresh.
//
// Built in place in their holders (their subscriptions refer to them) and owned by the device's
// task sequencer thread, like the context they run against.

#include "vov/AutoGain.h"
#include "vov/Identifiers.h"
#include "vov/Result.h"
#include "vov/behaviours/BehaviourHolders.h"
#include "vov/behaviours/Context.h"
#include "vov/behaviours/PropertyBehaviour.h"

#include "kdp/appspace/Value.h"
#include "utils/Level.h"

#include "utils/Subscription.h"
#include <vector>

namespace vov::kdp
{

// Starts (true) or cancels (false) auto gain on the inputs. One input with its own field is
// written alone; otherwise the whole in-progress member is written, the inputs taken in pairs
// of the channels with the control: a pair changes only when its first input is asked for.
Result<void> setAutoGainForChannels(Context& context, const std::vector<SourceId>& sources, bool running);

// The in-progress flags of the channels with the "auto-gain" control, each at its field's index.
// Fails when a field cannot be found or read, or when the fields do not cover the member's
// elements one for one: the array is written back over the whole member, and no element may go
// back that was not read from that very place.
Result<std::vector<::kdp::appspace::Value>> getAutoGainInProgressArray(Context& context);

class StandardSingleAutoGainBehaviour
{
public:
    explicit StandardSingleAutoGainBehaviour(Context& context);
    StandardSingleAutoGainBehaviour(const StandardSingleAutoGainBehaviour&) = delete;
    StandardSingleAutoGainBehaviour& operator=(const StandardSingleAutoGainBehaviour&) = delete;

    Result<void> start(Context& context, const std::vector<SourceId>& sources);
    Result<void> stop(Context& context, const std::vector<SourceId>& sources);
    Result<SingleAutoGainState> currentState(const Context& context, SourceId source) const;
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);

private:
    // Undone when the behaviour goes: the callbacks hold its address.
    std::vector<utils::Subscription> subscriptions;
};

// The device's exit status of a run as its outcome.
AutoGainResult toAutoGainResult(int exitStatus);

// "auto-gain-exit-status" of the input.
class StandardAutoGainResultBehaviour
{
public:
    Result<AutoGainResult> get(const Context& context, SourceId source) const;
};

// The mean target in whole decibels below full scale; the peak target follows it 6 dB higher,
// never above full scale. Kept in the device's flash.
class StandardAutoGainTargetLevelBehaviour
{
public:
    explicit StandardAutoGainTargetLevelBehaviour(Context& context);
    StandardAutoGainTargetLevelBehaviour(const StandardAutoGainTargetLevelBehaviour&) = delete;
    StandardAutoGainTargetLevelBehaviour& operator=(const StandardAutoGainTargetLevelBehaviour&) = delete;

    Result<void> set(Context& context, const utils::Level& level);
    Result<utils::Level> get(const Context& context) const;
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);

private:
    // Undone when the behaviour goes: the callbacks hold its address.
    std::vector<utils::Subscription> subscriptions;
};

} // namespace vov::kdp
