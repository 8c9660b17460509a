#pragma once

// The standard behaviours of a whole mix (its bus level and mute, kept in the app-space member
// "mixBusStates" and applied by rewriting the mix's coefficients), the mixer's split-to-mono
// switch of a stereo-linked pair of sources, and the bundle of every standard mixer behaviour
// that a family strategy places in its slots.
//
// Owned by the device's task sequencer thread, like the context they run against. The
// behaviours that subscribe are built in place inside their holders and never move.

#include "vov/Identifiers.h"
#include "vov/Result.h"
#include "vov/behaviours/BehaviourHolders.h"
#include "vov/behaviours/Context.h"
#include "vov/behaviours/MixerInputBehaviours.h"
#include "vov/t4gmixer/ChannelParams.h"

#include "utils/Level.h"
#include "utils/Subscription.h"

#include <cstdint>
#include <functional>

namespace Pal
{
class Device;
}

namespace vov::kdp
{

namespace mixBus
{

// The elements of "mixBusStates" at the mix's left and right mixer outputs. Only their level,
// mute and effective mute matter, and the coefficients are solved against the left one.
struct Params
{
    t4gmixer::ChannelParams left;
    t4gmixer::ChannelParams right;
};

using Change = std::function<void(Params&)>;
// The old and the new element, and the mix it belongs to.
using Report = std::function<void(const t4gmixer::ChannelParams&, const t4gmixer::ChannelParams&, MixId)>;

// One element of "mixBusStates", by mixer output index.
Result<t4gmixer::ChannelParams> getElement(const Context& context, std::uint32_t output);

Result<Params> get(const Context& context, MixId mix);

// Writes the left, then the right element, each followed by a deferred save, then rewrites the
// mix's coefficients from its unchanged "mixerState" row. A failure stops there: what was
// written stays written.
Result<void> set(Context& context, Pal::Device& device, const RoutingBehaviour& routing,
    const MixerSplitToMonoBehaviour& splitToMono, MixId mix, const Change& change);

// Calls the report for a change of an element that belongs to a mix; others are ignored.
void notify(Context& context, const Context::Device::AppspaceMemberChanged& change, const Report& report);

} // namespace mixBus

// One setting of a mix bus, as the behaviour's value type and as its fields of the elements.
template <typename Setting>
class StandardMixBusBehaviour
{
public:
    using Value = typename Setting::Value;

    // Subscribes to "mixBusStates". The split-to-mono behaviour must outlive this one.
    StandardMixBusBehaviour(
        Context& context, Pal::Device& device, RoutingBehaviour routing, MixerSplitToMonoBehaviour& splitToMono);
    StandardMixBusBehaviour(const StandardMixBusBehaviour&) = delete;
    StandardMixBusBehaviour& operator=(const StandardMixBusBehaviour&) = delete;

    Result<void> set(Context& context, MixId mix, const Value& value);
    Result<Value> get(const Context& context, MixId mix) const;
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change) const;

private:
    Pal::Device& device;
    RoutingBehaviour routing;
    MixerSplitToMonoBehaviour& splitToMono;
    utils::Subscription subscription;
};

// Each setting: its value type, its change of both bus elements, its reading, and the callback it
// sends when its field differs between an old and a new element.
namespace mixBusSetting
{

#define VOV_KDP_MIX_BUS_SETTING(Name, ValueType)                                                                       \
    struct Name                                                                                                        \
    {                                                                                                                  \
        using Value = ValueType;                                                                                       \
        static void change(mixBus::Params& params, const Value& value);                                                \
        static Value read(const mixBus::Params& params);                                                               \
        static void report(DeviceListener& listener, const t4gmixer::ChannelParams& before,                            \
            const t4gmixer::ChannelParams& after, MixId mix);                                                          \
    };

VOV_KDP_MIX_BUS_SETTING(Level, utils::Level)
VOV_KDP_MIX_BUS_SETTING(Mute, bool)

#undef VOV_KDP_MIX_BUS_SETTING

} // namespace mixBusSetting

using StandardMixLevelBehaviour = StandardMixBusBehaviour<mixBusSetting::Level>;
using StandardMixMuteBehaviour = StandardMixBusBehaviour<mixBusSetting::Mute>;

// The switch lives in the app-space field of each source's channel control
// "mixer-split-to-mono". Changing it rewrites no coefficients: the mix follows at its next write.
class StandardMixerSplitToMonoBehaviour
{
public:
    explicit StandardMixerSplitToMonoBehaviour(Context& context);
    StandardMixerSplitToMonoBehaviour(const StandardMixerSplitToMonoBehaviour&) = delete;
    StandardMixerSplitToMonoBehaviour& operator=(const StandardMixerSplitToMonoBehaviour&) = delete;

    Result<void> set(Context& context, SourceId source, bool split);
    Result<bool> get(const Context& context, SourceId source) const;
    void notify(Context& context, const Context::Device::ChannelControlChanged& change);

private:
    utils::Subscription subscription;
};

struct MixerBehaviours
{
    MixerLevelBehaviour mixerLevel;
    MixerPanBehaviour mixerPan;
    MixerMuteBehaviour mixerMute;
    MixerSoloBehaviour mixerSolo;
    MixerEffectiveMuteBehaviour mixerEffectiveMute;
    MixerParametersBehaviour mixerParameters;
    MixLevelBehaviour mixLevel;
    MixMuteBehaviour mixMute;
};

// Builds the behaviours in field order, which is the order in which they subscribe and so the
// order of their callbacks for one change. Every behaviour keeps a copy of the one routing
// holder; the split-to-mono behaviour must outlive them all.
MixerBehaviours makeStandardMixerBehaviours(
    Context& context, Pal::Device& device, RoutingBehaviour routing, MixerSplitToMonoBehaviour& splitToMono);

} // namespace vov::kdp
