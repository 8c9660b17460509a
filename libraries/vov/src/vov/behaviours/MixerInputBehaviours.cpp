/*
 * Reads, changes and reports the settings of a single source in a mix: level, pan, mute, solo and
 * effective mute. A change loads the mix's whole row, edits the inputs the source feeds, and
 * passes the row on to be written as coefficients and stored. The setting structs know the fields,
 * the mixerChannel functions translate between sources and mixer inputs, and the behaviour classes
 * join the two. Notifications take the reverse route, from a changed row or element back to a mix
 * and source for the listener. The parameters behaviour applies several sources' settings in one
 * write.
 */
#include "vov/behaviours/MixerInputBehaviours.h"

#include "vov/behaviours/MixBusBehaviours.h"
#include "vov/behaviours/MixCoefficients.h"
#include "vov/conversions/MixerChannelParamsConversions.h"
#include "vov/description/AppSpaceMembers.h"
#include "vov/t4gmixer/MixSolver.h"

#include "kdp/AppSpace.h"

#include <cmath>
#include <cstddef>

namespace vov::kdp
{

// A gain that is infinite or NaN is stored as silence, so it never reaches the solver as a level.
float toMixerLevelDb(const utils::Level& level) noexcept
{
    if (! std::isfinite(level.toGain()))
        return utils::minusInfinityDecibels;
    return level.toDecibels();
}

utils::Level fromMixerLevelDb(float levelDb)
{
    return utils::Level::fromDecibels(levelDb, utils::minusInfinityDecibels);
}

namespace mixerSetting
{

namespace
{

// A comparison with a NaN counts as a change.
bool differs(float a, float b) noexcept
{
    return ! (a == b);
}

} // namespace

// Index must lie inside the row; at throws std::out_of_range otherwise.
void Level::change(std::vector<t4gmixer::ChannelParams>& row, int index, const Value& level)
{
    row.at(static_cast<std::size_t>(index)).levelDb = toMixerLevelDb(level);
}

Level::Value Level::read(const t4gmixer::ChannelParams& params)
{
    return fromMixerLevelDb(params.levelDb);
}

void Level::report(DeviceListener& listener, const t4gmixer::ChannelParams& before,
    const t4gmixer::ChannelParams& after, MixId mix, SourceId source)
{
    if (differs(before.levelDb, after.levelDb))
        listener.onMixerLevelChanged(mix, source, read(after));
}

void Pan::change(std::vector<t4gmixer::ChannelParams>& row, int index, const Value& pan)
{
    row.at(static_cast<std::size_t>(index)).pan = pan.value();
}

// A stored pan beyond the ends reads as the centre.
Pan::Value Pan::read(const t4gmixer::ChannelParams& params)
{
    return PanPosition::construct(params.pan).value_or(PanPosition {});
}

void Pan::report(DeviceListener& listener, const t4gmixer::ChannelParams& before, const t4gmixer::ChannelParams& after,
    MixId mix, SourceId source)
{
    if (differs(before.pan, after.pan))
        listener.onMixerPanChanged(mix, source, read(after));
}

// Unlike level and pan, the helper returns a complete row, which replaces the old one. For a
// linked pair this runs once per input, the second time on the result of the first.
void Mute::change(std::vector<t4gmixer::ChannelParams>& row, int index, const bool& muted)
{
    row = t4gmixer::withMuteApplied(row, index, t4gmixer::toMute(muted));
}

bool Mute::read(const t4gmixer::ChannelParams& params)
{
    return params.mute == t4gmixer::Mute::on;
}

void Mute::report(DeviceListener& listener, const t4gmixer::ChannelParams& before, const t4gmixer::ChannelParams& after,
    MixId mix, SourceId source)
{
    if (before.mute != after.mute)
        listener.onMixerMuteChanged(mix, source, read(after));
}

// Replaces the complete row in the same way as mute, so elements other than the one at index may
// differ afterwards.
void Solo::change(std::vector<t4gmixer::ChannelParams>& row, int index, const bool& soloed)
{
    row = t4gmixer::withSoloApplied(row, index, soloed ? t4gmixer::Solo::on : t4gmixer::Solo::off);
}

bool Solo::read(const t4gmixer::ChannelParams& params)
{
    return params.solo == t4gmixer::Solo::on;
}

void Solo::report(DeviceListener& listener, const t4gmixer::ChannelParams& before, const t4gmixer::ChannelParams& after,
    MixId mix, SourceId source)
{
    if (before.solo != after.solo)
        listener.onMixerSoloChanged(mix, source, read(after));
}

// Has no change function, so it cannot serve StandardMixerChannelBehaviour, whose set needs one.
// The effective mute gets a behaviour of its own with only get and notify.
struct EffectiveMute
{
    static bool read(const t4gmixer::ChannelParams& params) { return params.effectiveMute == t4gmixer::Mute::on; }

    static void report(DeviceListener& listener, const t4gmixer::ChannelParams& before,
        const t4gmixer::ChannelParams& after, MixId mix, SourceId source)
    {
        if (before.effectiveMute != after.effectiveMute)
            listener.onMixerEffectiveMuteChanged(mix, source, read(after));
    }
};

} // namespace mixerSetting

namespace
{

// The returned function refers to the context and must not outlive it; here it is used only for
// the duration of one notify call.
template <typename Setting>
mixerChannel::Report reportTo(Context& context)
{
    return [&context](const t4gmixer::ChannelParams& before, const t4gmixer::ChannelParams& after, MixId mix,
               SourceId source) { Setting::report(*context.listener(), before, after, mix, source); };
}

// The bus that a mix's coefficients are solved against: its left element. One that cannot be
// read is a bus at 0 dB, not muted.
t4gmixer::ChannelParams busForCoefficients(const Context& context, const metadata::StereoMixIndex& outputs)
{
    return mixBus::getElement(context, outputs.left).value_or(t4gmixer::ChannelParams {});
}

} // namespace

namespace mixerChannel
{

// Reads the element of the source's own input without looking at stereo links. The source must be
// routed to a mixer input and the mix must be in the device's list, because those two positions
// form the index into the stored state.
Result<t4gmixer::ChannelParams> get(const Context& context, const RoutingBehaviour& routing, MixId mix, SourceId source)
{
    const auto input = buildMixerInputIndices(context, routing).toIndex(source);
    if (! input)
        return result::error("No mixer input index");
    const auto position = findMixPosition(mix, context.device().getMixes());
    if (! position)
        return result::error("No mix index");
    auto params
        = context.device().appSpace().get<t4gmixer::ChannelParams>(appSpaceMember::mixerState, { *position, *input });
    if (! params)
        return result::error("Channel params not found in App Space");
    return *params;
}

Result<void> set(Context& context, Pal::Device& device, const RoutingBehaviour& routing,
    const MixerSplitToMonoBehaviour& splitToMono, MixId mix, SourceId source, const Change& change)
{
    const auto links = getActiveInputLinks(context, splitToMono);
    const auto indices = buildMixerInputIndices(context, routing);
    // With an active link this can yield both inputs of the pair, so the change below reaches each
    // of them. An empty result means that the source feeds no mixer input, and nothing is written.
    const auto inputs = indices.findIndicesForInput(source, links);
    if (inputs.empty())
        return result::error("No mixer input indices");

    auto& view = context.device();
    const auto mixes = view.getMixes();
    auto row = getMixState(view.appSpace(), mix, mixes);
    if (! row)
        return utils::unexpected(row.error());
    // The edits touch only the local row. Any error up to the final call leaves device and app
    // space unchanged.
    for (const auto input : inputs)
        change(*row, input);

    const auto mixIndexMap = view.getMixIndexMap();
    const auto outputs = mixIndexMap.find(mix);
    if (outputs == mixIndexMap.end())
        return result::error("No mix indices");
    // The links and indices found at the start are reused, so the pairs that were edited are also
    // the pairs that get balanced.
    return setDeviceMixerParams(view.appSpace(), device, mix, *row, busForCoefficients(context, outputs->second),
        indices, mixIndexMap, mixes, links);
}

// The number of indices tells what changed: { 2, 5 } is input 5 of the third mix, { 2 } is that
// mix's whole row. A change with no index or more than two is ignored.
void notify(Context& context, const Context::Device::AppspaceMemberChanged& change, const RoutingBehaviour& routing,
    const Report& report)
{
    if (change.indices.empty() || change.indices.size() > 2)
        return;
    const auto mixes = context.device().getMixes();
    const auto position = change.indices.front();
    // The device's mix list may be shorter than the stored state, so a position outside it has no
    // mix to report.
    if (position < 0 || static_cast<std::size_t>(position) >= mixes.size())
        return;
    const auto mix = mixes[static_cast<std::size_t>(position)].id;
    const auto indices = buildMixerInputIndices(context, routing);

    using ::kdp::appspace::ValueConverter;
    if (change.indices.size() == 2)
    {
        // An input that no source feeds is skipped, as there is nobody to name in the callback.
        if (const auto source = indices.fromIndex(change.indices[1]))
            report(ValueConverter<t4gmixer::ChannelParams>::fromValue(change.oldValue),
                ValueConverter<t4gmixer::ChannelParams>::fromValue(change.newValue), mix, *source);
        return;
    }

    const auto before = ValueConverter<std::vector<t4gmixer::ChannelParams>>::fromValue(change.oldValue);
    const auto after = ValueConverter<std::vector<t4gmixer::ChannelParams>>::fromValue(change.newValue);
    // Rows of different lengths cannot be paired element by element: nothing is reported.
    if (before.size() != after.size())
        return;
    // Each input is handed to the report, which compares its own field, so storing a full row
    // calls the listener only for inputs where that field differs.
    for (std::size_t input = 0; input < after.size(); ++input)
        if (const auto source = indices.fromIndex(static_cast<std::int32_t>(input)))
            report(before[input], after[input], mix, *source);
}

} // namespace mixerChannel

template <typename Setting>
StandardMixerChannelBehaviour<Setting>::StandardMixerChannelBehaviour(
    Context& context, Pal::Device& device, RoutingBehaviour routing, MixerSplitToMonoBehaviour& splitToMono)
    : device(device)
    , routing(std::move(routing))
    , splitToMono(splitToMono)
{
    // The routing holder is already in place here, which matters because notify needs it to turn
    // inputs into sources.
    subscription = context.device().subscribeToAppspaceMember(*this, appSpaceMember::mixerState);
}

// The value is captured by reference and applied to the row before mixerChannel::set returns.
template <typename Setting>
Result<void> StandardMixerChannelBehaviour<Setting>::set(
    Context& context, MixId mix, SourceId source, const Value& value)
{
    return mixerChannel::set(context, device, routing, splitToMono, mix, source,
        [&value](std::vector<t4gmixer::ChannelParams>& row, int index) { Setting::change(row, index, value); });
}

template <typename Setting>
auto StandardMixerChannelBehaviour<Setting>::get(const Context& context, MixId mix, SourceId source) const
    -> Result<Value>
{
    return mixerChannel::get(context, routing, mix, source).transform(&Setting::read);
}

template <typename Setting>
void StandardMixerChannelBehaviour<Setting>::notify(
    Context& context, const Context::Device::AppspaceMemberChanged& change) const
{
    mixerChannel::notify(context, change, routing, reportTo<Setting>(context));
}

// Settings not listed here have no definitions to link against, since the template's members are
// defined in this file.
template class StandardMixerChannelBehaviour<mixerSetting::Level>;
template class StandardMixerChannelBehaviour<mixerSetting::Pan>;
template class StandardMixerChannelBehaviour<mixerSetting::Mute>;
template class StandardMixerChannelBehaviour<mixerSetting::Solo>;

StandardMixerEffectiveMuteBehaviour::StandardMixerEffectiveMuteBehaviour(Context& context, RoutingBehaviour routing)
    : routing(std::move(routing))
{
    subscription = context.device().subscribeToAppspaceMember(*this, appSpaceMember::mixerState);
}

Result<bool> StandardMixerEffectiveMuteBehaviour::get(const Context& context, MixId mix, SourceId source) const
{
    return mixerChannel::get(context, routing, mix, source).transform(&mixerSetting::EffectiveMute::read);
}

// Listens to the same member as the other channel behaviours but reports only a difference in the
// effective mute, for instance when another source's solo changes it in the stored row.
void StandardMixerEffectiveMuteBehaviour::notify(
    Context& context, const Context::Device::AppspaceMemberChanged& change) const
{
    mixerChannel::notify(context, change, routing, reportTo<mixerSetting::EffectiveMute>(context));
}

StandardMixerParametersBehaviour::StandardMixerParametersBehaviour(
    Pal::Device& device, RoutingBehaviour routing, MixerSplitToMonoBehaviour& splitToMono)
    : device(device)
    , routing(std::move(routing))
    , splitToMono(splitToMono)
{
}

// Starts from the stored row, so sources absent from the parameters keep their settings. The row
// is written once at the end, and an error before that leaves everything as it was.
Result<void> StandardMixerParametersBehaviour::set(Context& context, MixId mix, const MixerParameters& parameters)
{
    auto& view = context.device();
    const auto mixes = view.getMixes();
    auto row = getMixState(view.appSpace(), mix, mixes);
    if (! row)
        return utils::unexpected(row.error());

    const auto indices = buildMixerInputIndices(context, routing);
    for (const auto& [source, settings] : parameters)
    {
        // A source without a mixer input is passed over without an error, unlike in
        // mixerChannel::set. If two entries lead to the same input, as members of a linked pair
        // may, the later one in iteration order wins.
        for (const auto input : indices.findIndicesForInput(source, getActiveInputLinks(context, splitToMono)))
        {
            auto& element = row->at(static_cast<std::size_t>(input));
            element.levelDb = toMixerLevelDb(settings.level);
            element.pan = settings.pan.value();
            element.mute = t4gmixer::toMute(settings.mute);
            element.solo = settings.solo ? t4gmixer::Solo::on : t4gmixer::Solo::off;
            // Taken as given by the caller. Mute and solo are assigned directly too, without the
            // row-wide helpers, so no other element is adjusted to match.
            element.effectiveMute = t4gmixer::toMute(settings.effectiveMute);
        }
    }

    const auto mixIndexMap = view.getMixIndexMap();
    const auto outputs = mixIndexMap.find(mix);
    if (outputs == mixIndexMap.end())
        return result::error("No mix indices");
    // The whole row goes out in one call, which gives one pair of coefficient writes and one save
    // however many sources were set.
    return setDeviceMixerParams(view.appSpace(), device, mix, *row, busForCoefficients(context, outputs->second),
        indices, mixIndexMap, mixes, getActiveInputLinks(context, splitToMono));
}

} // namespace vov::kdp
