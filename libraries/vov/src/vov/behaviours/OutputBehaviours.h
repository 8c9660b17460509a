#pragma once

// The levels and mono split of the device's outputs, and talkback: the mixes it is routed to
// and the level of its source. The device keeps levels as whole decibels; the main output level
// rounds to the nearest one and an output's level cuts the fraction off, as the device's own
// controls do. Each behaviour reports the changes of what it serves through one listener call.
//
// Built in place in their holders (their subscriptions refer to them) and owned by the
// device's task sequencer thread, like the context they run against.

#include "vov/Identifiers.h"
#include "vov/Result.h"
#include "vov/ValueWrappers.h"
#include "vov/behaviours/BehaviourHolders.h"
#include "vov/behaviours/Context.h"
#include "vov/behaviours/PropertyBehaviour.h"

#include "utils/Level.h"
#include "utils/Subscription.h"

#include <cstdint>
#include <vector>

namespace vov::kdp
{

// "masterVolume": -127 to 0 dB.
class StandardMainOutputLevelBehaviour
{
public:
    explicit StandardMainOutputLevelBehaviour(Context& context);
    // The subscription holds this object's address: built in place, it never moves.
    StandardMainOutputLevelBehaviour(const StandardMainOutputLevelBehaviour&) = delete;
    StandardMainOutputLevelBehaviour& operator=(const StandardMainOutputLevelBehaviour&) = delete;

    Result<utils::Level> get(const Context& context) const;
    Result<void> set(Context& context, const utils::Level& level);
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);

private:
    utils::Subscription subscription;
};

// The "level" control of an output: -127 to 0 dB.
class StandardOutputLevelBehaviour
{
public:
    explicit StandardOutputLevelBehaviour(Context& context);
    // The subscription holds this object's address: built in place, it never moves.
    StandardOutputLevelBehaviour(const StandardOutputLevelBehaviour&) = delete;
    StandardOutputLevelBehaviour& operator=(const StandardOutputLevelBehaviour&) = delete;

    Result<utils::Level> get(const Context& context, DestinationId destination) const;
    Result<void> set(Context& context, DestinationId destination, const utils::Level& level);
    void notify(Context& context, const Context::Device::ChannelControlChanged& change);

private:
    utils::Subscription subscription;
};

// The "split-to-mono" control of an output; kept in the device's flash.
class StandardOutputSplitToMonoBehaviour
{
public:
    explicit StandardOutputSplitToMonoBehaviour(Context& context);
    // The subscription holds this object's address: built in place, it never moves.
    StandardOutputSplitToMonoBehaviour(const StandardOutputSplitToMonoBehaviour&) = delete;
    StandardOutputSplitToMonoBehaviour& operator=(const StandardOutputSplitToMonoBehaviour&) = delete;

    Result<bool> get(const Context& context, DestinationId destination) const;
    Result<void> set(Context& context, DestinationId destination, bool splitToMono);
    void notify(Context& context, const Context::Device::ChannelControlChanged& change);

private:
    utils::Subscription subscription;
};

// "talkbackOutputMap"; kept in the device's flash.
class StandardTalkbackDestinationsBehaviour
{
public:
    explicit StandardTalkbackDestinationsBehaviour(Context& context);
    // The subscription holds this object's address: built in place, it never moves.
    StandardTalkbackDestinationsBehaviour(const StandardTalkbackDestinationsBehaviour&) = delete;
    StandardTalkbackDestinationsBehaviour& operator=(const StandardTalkbackDestinationsBehaviour&) = delete;

    Result<std::vector<MixId>> get(const Context& context) const;
    // An empty list routes talkback nowhere. A mix that cannot be set writes nothing.
    Result<void> set(Context& context, const std::vector<MixId>& mixes);
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);

private:
    utils::Subscription subscription;
};

// "talkbackMixSourceOffset": the attenuation, 0 (full level) to 127 dB.
class StandardTalkbackSourceLevelBehaviour
{
public:
    explicit StandardTalkbackSourceLevelBehaviour(Context& context);
    // The subscription holds this object's address: built in place, it never moves.
    StandardTalkbackSourceLevelBehaviour(const StandardTalkbackSourceLevelBehaviour&) = delete;
    StandardTalkbackSourceLevelBehaviour& operator=(const StandardTalkbackSourceLevelBehaviour&) = delete;

    Result<ValueWithRange<utils::Level>> get(const Context& context) const;
    Result<void> set(Context& context, const utils::Level& level);
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);

private:
    utils::Subscription subscription;
};

// Whole decibels the way the two level controls store them, clamped to -127 to 0.
std::int32_t mainOutputLevelToStoredDecibels(const utils::Level& level);
std::int32_t outputLevelToStoredDecibels(const utils::Level& level);

} // namespace vov::kdp
