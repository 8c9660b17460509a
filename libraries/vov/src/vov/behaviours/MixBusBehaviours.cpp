/*
 * Reads, changes and reports the level and mute of a whole mix, handles the split-to-mono switch
 * of a source, and assembles the bundle of mixer behaviours. A bus setting is changed on a local
 * copy of the mix's left and right elements; the coefficients solved from that copy go to the
 * hardware first, and then the elements are stored. The setting structs supply the field access,
 * while the class template supplies the shared path for set, get and notify. Stored changes come
 * back through the subscriptions and become listener callbacks there, so the setters call no
 * listener themselves.
 */
#include "vov/behaviours/MixBusBehaviours.h"

#include "vov/behaviours/MixCoefficients.h"
#include "vov/conversions/MixerChannelParamsConversions.h"
#include "vov/description/AppSpaceMembers.h"

#include "kdp/AppSpace.h"

#include <utility>
#include <variant>

namespace vov::kdp
{

namespace
{

constexpr char mixerSplitToMonoControl[] = "mixer-split-to-mono";

// The cast relies on the caller: set first reads the mix through get, where getElement refuses an
// output that does not fit an int. The save is requested only once the element is stored.
Result<void> writeElement(Context& context, std::uint32_t output, const t4gmixer::ChannelParams& element)
{
    auto& appSpace = context.device().appSpace();
    if (auto written = appSpace.set(appSpaceMember::mixBusStates, element, { static_cast<int>(output) }); ! written)
        return written;
    return appSpace.saveToFlashDeferred();
}

} // namespace

namespace mixBus
{

// Output 2147483648, for example, would turn negative in the cast, so it is refused before the app
// space is asked.
Result<t4gmixer::ChannelParams> getElement(const Context& context, std::uint32_t output)
{
    // Output indices come from the description; one beyond an index the app space can name is
    // no element.
    if (! std::in_range<int>(output))
        return result::error("Mixer output index out of range");
    return context.device().appSpace().get<t4gmixer::ChannelParams>(
        appSpaceMember::mixBusStates, { static_cast<int>(output) });
}

Result<Params> get(const Context& context, MixId mix)
{
    const auto mixIndexMap = context.device().getMixIndexMap();
    const auto outputs = mixIndexMap.find(mix);
    if (outputs == mixIndexMap.end())
        return result::error("No mix indices");
    const auto left = getElement(context, outputs->second.left);
    const auto right = getElement(context, outputs->second.right);
    // Both sides must be readable. One general message replaces whatever error the app space gave
    // for either of them.
    if (! left || ! right)
        return result::error("Could not retrieve mix bus params");
    return Params { *left, *right };
}

// Works on the copy that get returns, so an error before the first write leaves hardware and app
// space as they were. The first failing write ends the sequence and earlier ones are kept: if the
// right element fails, the coefficients and the left element are already out.
Result<void> set(Context& context, Pal::Device& device, const RoutingBehaviour& routing,
    const MixerSplitToMonoBehaviour& splitToMono, MixId mix, const Change& change)
{
    auto params = get(context, mix);
    if (! params)
        return utils::unexpected(params.error());
    change(*params);

    auto& view = context.device();
    const auto mixIndexMap = view.getMixIndexMap();
    const auto outputs = mixIndexMap.find(mix);
    if (outputs == mixIndexMap.end())
        return result::error("No mix indices");
    // The coefficients go first: a failed write must not be stored and saved as the mix's settings.
    const auto row = getMixState(view.appSpace(), mix, view.getMixes());
    if (! row)
        return utils::unexpected(row.error());
    // The solver receives only the left element as the bus, so the left element's fields decide
    // the gains of both outputs.
    if (auto written = writeMixCoefficients(device, outputs->second, *row, params->left,
            buildMixerInputIndices(context, routing), getActiveInputLinks(context, splitToMono));
        ! written)
        return written;
    if (auto written = writeElement(context, outputs->second.left, params->left); ! written)
        return written;
    return writeElement(context, outputs->second.right, params->right);
}

void notify(Context& context, const Context::Device::AppspaceMemberChanged& change, const Report& report)
{
    if (change.indices.empty())
        return;
    const auto output = change.indices.front();
    for (const auto& [mix, outputs] : context.device().getMixIndexMap())
    {
        // The map holds unsigned outputs and the change a signed index. A plain == would convert
        // -1 to 4294967295, whereas cmp_equal never matches a negative index.
        if (std::cmp_equal(outputs.left, output) || std::cmp_equal(outputs.right, output))
        {
            using ::kdp::appspace::ValueConverter;
            report(ValueConverter<t4gmixer::ChannelParams>::fromValue(change.oldValue),
                ValueConverter<t4gmixer::ChannelParams>::fromValue(change.newValue), mix);
            // The first mix in map order that owns the output gets the report. Because set stores
            // the two elements separately, one new level can arrive here once per output, for the
            // same mix.
            return;
        }
    }
}

} // namespace mixBus

namespace mixBusSetting
{

// Both sides get the same value, which lets read look at the left one alone.
void Level::change(mixBus::Params& params, const Value& level)
{
    const auto levelDb = toMixerLevelDb(level);
    params.left.levelDb = levelDb;
    params.right.levelDb = levelDb;
}

Level::Value Level::read(const mixBus::Params& params)
{
    return fromMixerLevelDb(params.left.levelDb);
}

void Level::report(
    DeviceListener& listener, const t4gmixer::ChannelParams& before, const t4gmixer::ChannelParams& after, MixId mix)
{
    // A comparison with a NaN counts as a change.
    if (! (before.levelDb == after.levelDb))
        listener.onMixLevelChanged(mix, fromMixerLevelDb(after.levelDb));
}

// The bus's effective mute is what silences the mix, so both always move together.
void Mute::change(mixBus::Params& params, const bool& muted)
{
    const auto mute = t4gmixer::toMute(muted);
    for (auto* element : { &params.left, &params.right })
    {
        element->mute = mute;
        element->effectiveMute = mute;
    }
}

// Uses the mute field, not the effective mute, and report compares the same field: a change of the
// effective mute alone sends no callback.
bool Mute::read(const mixBus::Params& params)
{
    return params.left.mute == t4gmixer::Mute::on;
}

void Mute::report(
    DeviceListener& listener, const t4gmixer::ChannelParams& before, const t4gmixer::ChannelParams& after, MixId mix)
{
    if (before.mute != after.mute)
        listener.onMixMuteChanged(mix, after.mute == t4gmixer::Mute::on);
}

} // namespace mixBusSetting

template <typename Setting>
StandardMixBusBehaviour<Setting>::StandardMixBusBehaviour(
    Context& context, Pal::Device& device, RoutingBehaviour routing, MixerSplitToMonoBehaviour& splitToMono)
    : device(device)
    , routing(std::move(routing))
    , splitToMono(splitToMono)
{
    // Comes after the members are initialised, since the registration hands out this object's
    // address for later calls to notify.
    subscription = context.device().subscribeToAppspaceMember(*this, appSpaceMember::mixBusStates);
}

// The lambda refers to the caller's value, which lasts long enough because mixBus::set applies the
// change before it returns.
template <typename Setting>
Result<void> StandardMixBusBehaviour<Setting>::set(Context& context, MixId mix, const Value& value)
{
    return mixBus::set(context, device, routing, splitToMono, mix,
        [&value](mixBus::Params& params) { Setting::change(params, value); });
}

// An error from mixBus::get passes through transform untouched; Setting::read runs only on
// success.
template <typename Setting>
auto StandardMixBusBehaviour<Setting>::get(const Context& context, MixId mix) const -> Result<Value>
{
    return mixBus::get(context, mix).transform(&Setting::read);
}

template <typename Setting>
void StandardMixBusBehaviour<Setting>::notify(
    Context& context, const Context::Device::AppspaceMemberChanged& change) const
{
    mixBus::notify(context, change,
        [&context](const t4gmixer::ChannelParams& before, const t4gmixer::ChannelParams& after, MixId mix)
        { Setting::report(*context.listener(), before, after, mix); });
}

// The template's members are defined in this source file, so code elsewhere can link only against
// the settings instantiated here. A new setting needs its own line.
template class StandardMixBusBehaviour<mixBusSetting::Level>;
template class StandardMixBusBehaviour<mixBusSetting::Mute>;

StandardMixerSplitToMonoBehaviour::StandardMixerSplitToMonoBehaviour(Context& context)
{
    subscription = context.device().subscribeToChannelControl(*this, mixerSplitToMonoControl);
}

// The description decides which member and index hold the switch. A source without such a field
// fails at the lookup, before anything is written or saved.
Result<void> StandardMixerSplitToMonoBehaviour::set(Context& context, SourceId source, bool split)
{
    const auto field = context.device().getAppSpaceFieldForChannelControl(source, mixerSplitToMonoControl);
    if (! field)
        return utils::unexpected(field.error());
    auto& appSpace = context.device().appSpace();
    if (auto written = appSpace.set(field->member, split, { field->index }); ! written)
        return written;
    return appSpace.saveToFlashDeferred();
}

Result<bool> StandardMixerSplitToMonoBehaviour::get(const Context& context, SourceId source) const
{
    return context.device()
        .getAppSpaceFieldForChannelControl(source, mixerSplitToMonoControl)
        .and_then([&](const ::kdp::metadata::AppSpaceField& field)
            { return context.device().appSpace().get<bool>(field.member, { field.index }); });
}

// Changes on a channel that is not a source are ignored. A value that cannot be converted to bool
// is reported as false.
void StandardMixerSplitToMonoBehaviour::notify(Context& context, const Context::Device::ChannelControlChanged& change)
{
    const auto* source = std::get_if<SourceId>(&change.channel);
    if (source == nullptr)
        return;
    context.listener()->onMixerSplitToMonoChanged(*source, change.value.to<bool>().value_or(false));
}

// Each holder is constructed directly in its field, so the addresses given out while subscribing
// stay valid. The parameters behaviour takes no context because it does not subscribe, and the
// effective mute takes no device because it only reads.
MixerBehaviours makeStandardMixerBehaviours(
    Context& context, Pal::Device& device, RoutingBehaviour routing, MixerSplitToMonoBehaviour& splitToMono)
{
    // Braced initialisation runs in the written order, which is the subscription order.
    return MixerBehaviours {
        MixerLevelBehaviour(std::in_place_type<StandardMixerLevelBehaviour>, context, device, routing, splitToMono),
        MixerPanBehaviour(std::in_place_type<StandardMixerPanBehaviour>, context, device, routing, splitToMono),
        MixerMuteBehaviour(std::in_place_type<StandardMixerMuteBehaviour>, context, device, routing, splitToMono),
        MixerSoloBehaviour(std::in_place_type<StandardMixerSoloBehaviour>, context, device, routing, splitToMono),
        MixerEffectiveMuteBehaviour(std::in_place_type<StandardMixerEffectiveMuteBehaviour>, context, routing),
        MixerParametersBehaviour(std::in_place_type<StandardMixerParametersBehaviour>, device, routing, splitToMono),
        MixLevelBehaviour(std::in_place_type<StandardMixLevelBehaviour>, context, device, routing, splitToMono),
        MixMuteBehaviour(std::in_place_type<StandardMixMuteBehaviour>, context, device, routing, splitToMono),
    };
}

} // namespace vov::kdp
