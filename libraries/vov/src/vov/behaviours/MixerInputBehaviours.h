#pragma once

// The standard behaviours of one mixer input of one mix: level, pan, mute, solo, effective mute
// and the bulk write of many inputs. An input is named by the source routed into it; the
// settings live in the app-space member "mixerState", from which every write rederives the
// mix's hardware coefficients. A change addressed to either source of an active stereo link is
// applied to both inputs. No setter reports anything itself: the callbacks follow from the
// change reports of "mixerState".
//
// Owned by the device's task sequencer thread, like the context they run against. The
// behaviours that subscribe are built in place inside their holders and never move.

#include "vov/Identifiers.h"
#include "vov/MixerControls.h"
#include "vov/PanPosition.h"
#include "vov/Result.h"
#include "vov/behaviours/BehaviourHolders.h"
#include "vov/behaviours/Context.h"
#include "vov/t4gmixer/ChannelParams.h"

#include "utils/Level.h"
#include "utils/Subscription.h"

#include <functional>
#include <vector>

namespace Pal
{
class Device;
}

namespace vov::kdp
{

namespace mixerChannel
{

// Edits the row in place at one mixer input index.
using Change = std::function<void(std::vector<t4gmixer::ChannelParams>&, int)>;
// The old and the new element of one input, its mix and its source.
using Report = std::function<void(const t4gmixer::ChannelParams&, const t4gmixer::ChannelParams&, MixId, SourceId)>;

// The stored settings of one input; links play no part.
Result<t4gmixer::ChannelParams> get(
    const Context& context, const RoutingBehaviour& routing, MixId mix, SourceId source);

// Applies the change to the input, or to both inputs of its active link (first channel first),
// then writes coefficients and row. Nothing is written before every look-up has passed.
Result<void> set(Context& context, Pal::Device& device, const RoutingBehaviour& routing,
    const MixerSplitToMonoBehaviour& splitToMono, MixId mix, SourceId source, const Change& change);

// Calls the report for each input of a "mixerState" change that has a source on the device;
// a change naming an unknown mix or input is ignored.
void notify(Context& context, const Context::Device::AppspaceMemberChanged& change, const RoutingBehaviour& routing,
    const Report& report);

} // namespace mixerChannel

// One setting of a mixer input, as the behaviour's value type and as its field of the row.
template <typename Setting>
class StandardMixerChannelBehaviour
{
public:
    using Value = typename Setting::Value;

    // Subscribes to "mixerState". The split-to-mono behaviour must outlive this one.
    StandardMixerChannelBehaviour(
        Context& context, Pal::Device& device, RoutingBehaviour routing, MixerSplitToMonoBehaviour& splitToMono);
    StandardMixerChannelBehaviour(const StandardMixerChannelBehaviour&) = delete;
    StandardMixerChannelBehaviour& operator=(const StandardMixerChannelBehaviour&) = delete;

    Result<void> set(Context& context, MixId mix, SourceId source, const Value& value);
    Result<Value> get(const Context& context, MixId mix, SourceId source) const;
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change) const;

private:
    Pal::Device& device;
    RoutingBehaviour routing;
    MixerSplitToMonoBehaviour& splitToMono;
    utils::Subscription subscription;
};

// Each setting: its value type, its change of the row at one input, its reading of one
// element, and the callback it sends when its field differs between an old and a new element.
namespace mixerSetting
{

#define VOV_KDP_MIXER_SETTING(Name, ValueType)                                                                         \
    struct Name                                                                                                        \
    {                                                                                                                  \
        using Value = ValueType;                                                                                       \
        static void change(std::vector<t4gmixer::ChannelParams>& row, int index, const Value& value);                  \
        static Value read(const t4gmixer::ChannelParams& params);                                                      \
        static void report(DeviceListener& listener, const t4gmixer::ChannelParams& before,                            \
            const t4gmixer::ChannelParams& after, MixId mix, SourceId source);                                         \
    };

VOV_KDP_MIXER_SETTING(Level, utils::Level)
VOV_KDP_MIXER_SETTING(Pan, PanPosition)
VOV_KDP_MIXER_SETTING(Mute, bool)
VOV_KDP_MIXER_SETTING(Solo, bool)

#undef VOV_KDP_MIXER_SETTING

} // namespace mixerSetting

using StandardMixerLevelBehaviour = StandardMixerChannelBehaviour<mixerSetting::Level>;
using StandardMixerPanBehaviour = StandardMixerChannelBehaviour<mixerSetting::Pan>;
using StandardMixerMuteBehaviour = StandardMixerChannelBehaviour<mixerSetting::Mute>;
using StandardMixerSoloBehaviour = StandardMixerChannelBehaviour<mixerSetting::Solo>;

// Read-only: an effective mute follows from mutes and solos and is never set on its own.
class StandardMixerEffectiveMuteBehaviour
{
public:
    StandardMixerEffectiveMuteBehaviour(Context& context, RoutingBehaviour routing);
    StandardMixerEffectiveMuteBehaviour(const StandardMixerEffectiveMuteBehaviour&) = delete;
    StandardMixerEffectiveMuteBehaviour& operator=(const StandardMixerEffectiveMuteBehaviour&) = delete;

    Result<bool> get(const Context& context, MixId mix, SourceId source) const;
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change) const;

private:
    RoutingBehaviour routing;
    utils::Subscription subscription;
};

// Writes many inputs of one mix in one go. The caller's mutes, solos and effective mutes are
// stored as given; sources not routed into the mixer are skipped.
class StandardMixerParametersBehaviour
{
public:
    // The split-to-mono behaviour must outlive this one.
    StandardMixerParametersBehaviour(
        Pal::Device& device, RoutingBehaviour routing, MixerSplitToMonoBehaviour& splitToMono);

    Result<void> set(Context& context, MixId mix, const MixerParameters& parameters);

private:
    Pal::Device& device;
    RoutingBehaviour routing;
    MixerSplitToMonoBehaviour& splitToMono;
};

// A level as the row stores it, and back: the row's floor of -128 dB is silence, and a gain
// that is not a finite number is silence too rather than a level no integer field can hold.
float toMixerLevelDb(const utils::Level& level) noexcept;
utils::Level fromMixerLevelDb(float levelDb);

} // namespace vov::kdp
