// The fourth generation's mixer and direct monitoring. Every mix but one is the standard mixer
// behaviours'; the direct monitor mix is the device's own, which it plays in mono or in stereo
// from two coefficient sets that the host keeps ready in the app space.

#include "vov/families/tamberly4thGen/Tamberly4thGenKdpDeviceStrategy.h"

#include "vov/ChannelFinders.h"
#include "vov/behaviours/MixCoefficients.h"
#include "vov/behaviours/MixerInputBehaviours.h"
#include "vov/conversions/MixerChannelParamsConversions.h"
#include "vov/description/AppSpaceMembers.h"
#include "vov/families/tamberly4thGen/DeviceModes.h"

#include "kdp/AppSpace.h"
#include "utils/Vector.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vov
{

namespace
{

using ::kdp::appspace::indexOfFirstElement;

// Unity gain in the device's fixed-point coefficients.
constexpr float directMixUnity = 8192.0f;
// The largest value written, equal to a gain just under 8.0, or about +18 dB above unity.
constexpr std::int32_t directMixLargestCoefficient = 65535;

// The bus with which every direct-monitor coefficient set is solved: 0 dB, nothing muted.
constexpr t4gmixer::ChannelParams directMixBus {};

// The gain is scaled so that 1.0 becomes 8192 and 0.5 becomes 4096, and fractions are cut off, not
// rounded. The result lies between 0 and 65535.
std::int32_t toFixedPointCoefficient(float coefficient)
{
    const float scaled = t4gmixer::silentUnlessFinite(coefficient) * directMixUnity;
    // Written as a negated comparison so that a NaN would also give 0, along with zero and
    // negative gains.
    if (! (scaled > 0.0f))
        return 0;
    // The limit is applied before the conversion to an integer: a gain of 8.0 scales to 65536 and
    // is held at 65535.
    if (scaled >= static_cast<float>(directMixLargestCoefficient))
        return directMixLargestCoefficient;
    return static_cast<std::int32_t>(scaled);
}

bool isDirectMonitorOn(std::int32_t value)
{
    return value == 1 || value == 2;
}

// These are the numbers stored in the app space. getDirectMonitor casts them straight back, so the
// enumerators must keep the values 0, 1 and 2. A value that is neither stereo nor mono is stored
// as off.
std::int32_t directMonitorNumber(DirectMonitor value)
{
    switch (value)
    {
        case DirectMonitor::stereo:
            return 2;
        case DirectMonitor::mono:
            return 1;
        default:
            return 0;
    }
}

// The mode uses the same numbers as the combined direct monitor state, which lets
// setDirectMonitorMode write one number to both members.
std::int32_t directMonitorModeNumber(DirectMonitorMode mode)
{
    return mode == DirectMonitorMode::stereo ? 2 : 1;
}

auto directMonitorFeatureMissing(const char* member)
{
    return result::error<tamberly4thGen::FeatureNotSupportedOnDevice>(member);
}

// One template serves sources and destinations. Both channels must exist under exactly these names
// and have valid ids; a device with only one of them yields no pair.
template <typename ChannelType, typename Id>
std::optional<std::pair<Id, Id>> findUsbPair(const std::vector<ChannelType>& channels)
{
    const auto first = findChannelByName(channels, "USB 1");
    const auto second = findChannelByName(channels, "USB 2");
    if (! first || ! second || ! first->getId().isValid() || ! second->getId().isValid())
        return std::nullopt;
    return std::pair { first->getId(), second->getId() };
}

} // namespace

// The direct monitor mix is recognised by its exact name alone. The result is a copy, so it stays
// usable after the caller's list is gone.
std::optional<Mix> findDirectMix(const std::vector<Mix>& mixes)
{
    const auto found
        = std::find_if(mixes.begin(), mixes.end(), [](const Mix& mix) { return mix.getName() == "Direct Monitor"; });
    if (found == mixes.end())
        return std::nullopt;
    return *found;
}

// The member is addressed by side first and then by mixer input, with 0 for left and 1 for right.
// The writes stop at the first failure, which leaves the earlier inputs already updated.
Result<void> setFixedPointMixerCoefficients(::kdp::AppSpace& appSpace, const std::string& member,
    const std::vector<t4gmixer::StereoChannelCoefficients>& coefficients)
{
    for (std::size_t i = 0; i < coefficients.size(); ++i)
    {
        const auto input = static_cast<int>(i);
        if (auto left = appSpace.set(member, toFixedPointCoefficient(coefficients[i].left), { 0, input }); ! left)
            return left;
        if (auto right = appSpace.set(member, toFixedPointCoefficient(coefficients[i].right), { 1, input }); ! right)
            return right;
    }
    return {};
}

// Every input is at -128 dB, panned to the centre, with no mute or solo set, so the silence comes
// from the level alone. A negative count gives an empty mix instead of a huge allocation.
std::vector<t4gmixer::ChannelParams> createEmptyMix(int inputs)
{
    const t4gmixer::ChannelParams silent { -128.0f, 0.0f, t4gmixer::Mute::off, t4gmixer::Solo::off,
        t4gmixer::Mute::off };
    return std::vector<t4gmixer::ChannelParams>(static_cast<std::size_t>(std::max(inputs, 0)), silent);
}

std::optional<std::pair<SourceId, SourceId>> findUsbSourceIds(const std::vector<Channel<SourceId>>& sources)
{
    return findUsbPair<Channel<SourceId>, SourceId>(sources);
}

std::optional<std::pair<DestinationId, DestinationId>> findUsbDestinationIds(
    const std::vector<Channel<DestinationId>>& destinations)
{
    return findUsbPair<Channel<DestinationId>, DestinationId>(destinations);
}

// The routings are taken by value, so the caller's own list is untouched. What feeds the first
// destination then feeds the second and the other way round; if either is not routed, there is no
// result at all, not a half-made swap.
std::optional<Routings> withDestinationsSwapped(Routings routings, std::pair<DestinationId, DestinationId> destinations)
{
    // Only the first routing to a destination is found, and an invalid destination matches
    // nothing, even a routing that has an invalid destination itself.
    const auto firstTo = [&](const DestinationId& destination)
    {
        return std::find_if(routings.begin(), routings.end(),
            [&](const Routing& routing)
            { return destination.isValid() && DestinationId(routing.destination) == destination; });
    };
    const auto a = firstTo(destinations.first);
    const auto b = firstTo(destinations.second);
    if (a == routings.end() || b == routings.end())
        return std::nullopt;
    // The destinations trade places while the sources stay put, so the order of the list follows
    // the sources.
    std::swap(a->destination, b->destination);
    return routings;
}

void updatePreviouslySelectedDirectMonitorMode(::kdp::AppSpace& appSpace, DirectMonitorMode mode)
{
    (void)appSpace.set(
        appSpaceMember::previouslySelectedDirectMonitorMode, directMonitorModeNumber(mode), indexOfFirstElement);
    (void)appSpace.saveToFlashDeferred();
}

// Both the app space member and a mix of the right name are needed. Without the member, even a mix
// with that name goes through the standard mixer behaviours.
bool Tamberly4thGenKdpDeviceStrategy::isDirectMonitorMix(MixId mix) const
{
    if (! appSpace->hasMember(appSpaceMember::directMonitor))
        return false;
    const auto direct = findDirectMix(specification.getMixes());
    return direct && direct->id == mix;
}

// These are the links without those split to mono in the mixer. They drive the balance of the
// coefficients, while finding mixer inputs and pairing mono sources uses the full list from
// getInputLinks.
Result<std::vector<SourceLink>> Tamberly4thGenKdpDeviceStrategy::getActiveInputLinks() const
{
    auto links = getInputLinks();
    if (! links)
        return links;
    return kdp::withoutLinksSplitToMono(getContext(), getBehaviours().mixerSplitToMono, std::move(*links));
}

// Only the level is filled in. The other fields stay empty, and setDirectMonitorMix leaves the
// parameters behind empty fields alone.
Result<void> Tamberly4thGenKdpDeviceStrategy::setMixerLevel(MixId mix, SourceId source, const utils::Level& level)
{
    if (! isDirectMonitorMix(mix))
        return CompositeBehaviourStrategy::setMixerLevel(mix, source, level);
    return setDirectMonitorMix(mix, source, { .level = level });
}

Result<void> Tamberly4thGenKdpDeviceStrategy::setMixerPan(MixId mix, SourceId source, PanPosition pan)
{
    if (! isDirectMonitorMix(mix))
        return CompositeBehaviourStrategy::setMixerPan(mix, source, pan);
    // The mode decides the pans of the mono inputs; a device without modes takes them as set.
    if (getDirectMonitorMode())
        return result::error("Pan cannot be explicitly set for mixes that have stereo and mono modes");
    return setDirectMonitorMix(mix, source, { .pan = pan });
}

// With a mode, the pan is worked out from the source's place among the mono pairs and is not read
// from the stored mix. Without one, the standard behaviour answers.
Result<PanPosition> Tamberly4thGenKdpDeviceStrategy::getMixerPan(MixId mix, SourceId source) const
{
    if (isDirectMonitorMix(mix))
        if (const auto mode = getDirectMonitorMode())
            return getDirectMixPanPosition(source, *mode);
    return CompositeBehaviourStrategy::getMixerPan(mix, source);
}

Result<void> Tamberly4thGenKdpDeviceStrategy::setMixerMute(MixId mix, SourceId source, bool muted)
{
    if (! isDirectMonitorMix(mix))
        return CompositeBehaviourStrategy::setMixerMute(mix, source, muted);
    return setDirectMonitorMix(mix, source, { .mute = muted });
}

Result<void> Tamberly4thGenKdpDeviceStrategy::setMixerSolo(MixId mix, SourceId source, bool soloed)
{
    if (! isDirectMonitorMix(mix))
        return CompositeBehaviourStrategy::setMixerSolo(mix, source, soloed);
    return setDirectMonitorMix(mix, source, { .solo = soloed });
}

// Each source is a full write of its own, with coefficients and storage. A failure stops the loop,
// and the sources before it keep their new settings.
Result<void> Tamberly4thGenKdpDeviceStrategy::setMixerParameters(MixId mix, const MixerParameters& parameters)
{
    if (! isDirectMonitorMix(mix))
        return CompositeBehaviourStrategy::setMixerParameters(mix, parameters);
    // The pans of the direct monitor mix follow its mode, so the given pans are not used.
    for (const auto& [source, input] : parameters)
    {
        const DirectMixChannelParams change {
            .level = input.level, .mute = input.mute, .solo = input.solo, .effectiveMute = input.effectiveMute
        };
        if (auto written = setDirectMonitorMix(mix, source, change); ! written)
            return written;
    }
    return {};
}

// The central path for a change to the direct monitor mix: read the stored row, alter it, solve
// it, save both coefficient sets, send the running mix to the device and store the row last. A
// failure on the way leaves the stored row as it was.
Result<void> Tamberly4thGenKdpDeviceStrategy::setDirectMonitorMix(
    MixId mix, SourceId source, const DirectMixChannelParams& change)
{
    const auto mixes = specification.getMixes();
    const auto direct = findDirectMix(mixes);
    if (! direct)
        return result::error("No direct monitor mix");
    // This position is the index under which the row is stored in the mixer state at the end.
    const auto directPosition = findMixPosition(direct->id, mixes);
    if (! directPosition)
        return result::error("No mix index");
    if (! findMixPosition(mix, mixes))
        return result::error("Invalid MixId");
    const auto indices = getCachedMixerInputIndices();
    // A linked source can map to more than one mixer input, and the change is then applied to all
    // of them. Failing to read the links counts as having none.
    const auto inputs = indices.findIndicesForInput(source, getInputLinks().value_or(std::vector<SourceLink> {}));
    if (inputs.empty())
        return result::error("Source not routed to mixer");

    auto row = getMixState(*appSpace, mix, mixes);
    if (! row)
        return utils::unexpected(row.error());
    // The pans are derived afresh from the current mode before the change is applied, so pans
    // stored under the other mode do not survive.
    if (getDirectMonitorMode())
        *row = withUpdatedPansForDirect(*row, mix);
    // All indices are checked before the first edit, so the loop below cannot fail halfway through
    // the row.
    for (const auto input : inputs)
        if (input < 0 || static_cast<std::size_t>(input) >= row->size())
            return result::error("mixer input {} is outside the mix of {} inputs", input, row->size());
    for (const auto input : inputs)
    {
        // This reference serves the level and pan only. The mute and solo steps replace the whole
        // row and may leave it dangling, which is why the last step looks the element up again.
        auto& params = row->at(static_cast<std::size_t>(input));
        if (change.level)
            params.levelDb = kdp::toMixerLevelDb(*change.level);
        if (change.pan)
            params.pan = change.pan->value();
        // The whole row is passed and replaced because muting one input may bear on the derived
        // state of others.
        if (change.mute)
            *row = t4gmixer::withMuteApplied(*row, input, t4gmixer::toMute(*change.mute));
        if (change.solo)
            *row = t4gmixer::withSoloApplied(*row, input, *change.solo ? t4gmixer::Solo::on : t4gmixer::Solo::off);
        // Given last, so that it wins over what the mute and solo rules derived.
        if (change.effectiveMute)
            row->at(static_cast<std::size_t>(input)).effectiveMute = t4gmixer::toMute(*change.effectiveMute);
    }

    // The balance goes into the coefficients only. The row that is stored later keeps its own
    // pans, so the balance is not applied a second time on the next change.
    const auto activeLinks = getActiveInputLinks().value_or(std::vector<SourceLink> {});
    const auto coefficients
        = t4gmixer::solveMixCoefficients(withUpdatedBalanceCoefficients(*row, indices, activeLinks), directMixBus);
    // The device switches between these sets by itself; a failure here leaves the running mix alone.
    (void)saveDirectMonitorMixerCoefficientsInAppSpace(*row);
    // With direct monitoring off, nothing is sent to the mixer. The change is still stored, and
    // the sets saved above already contain it.
    if (getDirectMonitorEnabled().value_or(false))
    {
        const auto mixIndexMap = specification.getMixIndexMap();
        const auto outputs = mixIndexMap.find(direct->id);
        if (outputs == mixIndexMap.end())
            return result::error("map::at:  key not found");
        // A mixer that did not take the coefficients must not be stored as playing them.
        if (auto written = setMixCoefficients(StrategyParts::device, outputs->second, coefficients); ! written)
            return written;
    }

    if (! appSpace->hasMember(appSpaceMember::mixerState))
        return result::error("No mixer state in App Space");
    // The row must be exactly as long as the app space expects, otherwise it is not stored.
    const auto count = getNumberOfChannelsInMix(*appSpace);
    if (! count)
        return utils::unexpected(count.error());
    if (static_cast<std::size_t>(*count) != row->size())
        return result::error("Mix size does not match App Space");
    if (auto stored = appSpace->set(appSpaceMember::mixerState, *row, { *directPosition }); ! stored)
        return stored;
    // The flash save is deferred, so a run of fader movements does not ask for an immediate write
    // each time.
    return appSpace->saveToFlashDeferred();
}

// The same row is solved twice, once with mono pairs centred and once with them spread, whatever
// mode is active. Both sets have to be refreshed on every change, or the mode that is not playing
// would come back with old levels.
Result<void> Tamberly4thGenKdpDeviceStrategy::saveDirectMonitorMixerCoefficientsInAppSpace(
    const std::vector<t4gmixer::ChannelParams>& row)
{
    const auto activeLinks = getActiveInputLinks().value_or(std::vector<SourceLink> {});
    const auto indices = getCachedMixerInputIndices();
    const std::pair<const char*, MonoChannelPairPanning> sets[] = {
        { appSpaceMember::monoDirectMonitorMixCoeffs, MonoChannelPairPanning::centred },
        { appSpaceMember::stereoDirectMonitorMixCoeffs, MonoChannelPairPanning::spread },
    };
    for (const auto& [member, panning] : sets)
    {
        // A device may have one of the sets, both or neither; a missing one is skipped and is not
        // an error.
        if (! appSpace->hasMember(member))
            continue;
        // The pairs are panned first and the linked channels balanced afterwards, so the balance
        // works on the final pans.
        const auto balanced
            = withUpdatedBalanceCoefficients(withMonoChannelPairsPanned(panning, row), indices, activeLinks);
        if (auto written
            = setFixedPointMixerCoefficients(*appSpace, member, t4gmixer::solveMixCoefficients(balanced, directMixBus));
            ! written)
            return written;
    }
    return {};
}

// Sources that belong to a link are removed and the rest keep the device's order. That order
// matters, as it decides which sources form a pair and which of the two goes left.
std::vector<Channel<SourceId>> Tamberly4thGenKdpDeviceStrategy::getMonoSources() const
{
    auto sources = getContext().device().getSources();
    const auto links = getInputLinks().value_or(std::vector<SourceLink> {});
    std::erase_if(
        sources, [&](const Channel<SourceId>& source) { return findChannelLink(source.getId(), links).has_value(); });
    return sources;
}

// Spread puts the first source of a pair at -1 and the second at 1; centred puts both at 0. Linked
// sources keep the pans they had, and the given row is not modified.
std::vector<t4gmixer::ChannelParams> Tamberly4thGenKdpDeviceStrategy::withMonoChannelPairsPanned(
    MonoChannelPairPanning panning, const std::vector<t4gmixer::ChannelParams>& row) const
{
    auto panned = row;
    const auto monoSources = getMonoSources();
    const auto links = getInputLinks().value_or(std::vector<SourceLink> {});
    const auto indices = getCachedMixerInputIndices();
    const bool spread = panning == MonoChannelPairPanning::spread;
    // False when the source feeds other than exactly one mixer input.
    const auto setPan = [&](SourceId source, float pan)
    {
        const auto inputs = indices.findIndicesForInput(source, links);
        if (inputs.size() != 1)
            return false;
        // An index outside the row is skipped but still counts as success, so the partner is
        // panned all the same.
        if (inputs.front() >= 0 && static_cast<std::size_t>(inputs.front()) < panned.size())
            panned[static_cast<std::size_t>(inputs.front())].pan = pan;
        return true;
    };
    utils::vector::iteratePairwise(monoSources.begin(), monoSources.end(),
        [&](const Channel<SourceId>& first, const Channel<SourceId>& second)
        {
            // The second source is left alone if the first does not feed exactly one mixer input.
            if (setPan(first.getId(), spread ? -1.0f : 0.0f))
                setPan(second.getId(), spread ? 1.0f : 0.0f);
        });
    return panned;
}

// Other mixes come back unchanged. For the direct monitor mix, anything but a readable stereo mode
// gives centred pairs, which includes a device without modes.
std::vector<t4gmixer::ChannelParams> Tamberly4thGenKdpDeviceStrategy::withUpdatedPansForDirect(
    const std::vector<t4gmixer::ChannelParams>& row, MixId mix) const
{
    if (! isDirectMonitorMix(mix))
        return row;
    const auto mode = getDirectMonitorMode();
    const bool stereo = mode && *mode == DirectMonitorMode::stereo;
    return withMonoChannelPairsPanned(stereo ? MonoChannelPairPanning::spread : MonoChannelPairPanning::centred, row);
}

// This follows the pan rule of withMonoChannelPairsPanned, so a change to one belongs in the other
// too; otherwise the pan reported would differ from the one heard.
PanPosition Tamberly4thGenKdpDeviceStrategy::getDirectMixPanPosition(SourceId source, DirectMonitorMode mode) const
{
    const bool stereo = mode == DirectMonitorMode::stereo;
    // Centre is the answer for a source that is in no pair, such as a linked one.
    float pan = 0.0f;
    const auto monoSources = getMonoSources();
    utils::vector::iteratePairwise(monoSources.begin(), monoSources.end(),
        [&](const Channel<SourceId>& first, const Channel<SourceId>& second)
        {
            if (first.getId() == source)
                pan = stereo ? -1.0f : 0.0f;
            else if (second.getId() == source)
                pan = stereo ? 1.0f : 0.0f;
        });
    // Dereferencing without a check relies on the pan being -1, 0 or 1 here.
    return *PanPosition::construct(pan);
}

// Linked sources are left out because their pans do not depend on the mode. The mode is a
// parameter, so the pans announced match the change being handled and not a later reading.
void Tamberly4thGenKdpDeviceStrategy::notifyListenersOfUpdatedDirectMonitorPanPositions(DirectMonitorMode mode)
{
    const auto direct = findDirectMix(specification.getMixes());
    if (! direct)
        return;
    for (const auto& source : getMonoSources())
        notifyListeners(&DeviceListener::onMixerPanChanged, direct->id, source.getId(),
            getDirectMixPanPosition(source.getId(), mode));
}

// Switching on also remembers the mode, so a later setDirectMonitorEnabled(true) returns to it.
// Switching off leaves the remembered mode alone, which is what makes that return possible.
Result<void> Tamberly4thGenKdpDeviceStrategy::setDirectMonitor(DirectMonitor value)
{
    if (! appSpace->hasMember(appSpaceMember::directMonitor))
        return directMonitorFeatureMissing(appSpaceMember::directMonitor);
    const auto number = directMonitorNumber(value);
    if (auto written = appSpace->set(appSpaceMember::directMonitor, number, indexOfFirstElement); ! written)
        return written;
    if (isDirectMonitorOn(number) && appSpace->hasMember(appSpaceMember::previouslySelectedDirectMonitorMode))
    {
        if (auto remembered
            = appSpace->set(appSpaceMember::previouslySelectedDirectMonitorMode, number, indexOfFirstElement);
            ! remembered)
            return remembered;
        (void)appSpace->saveToFlashDeferred();
    }
    return {};
}

Result<DirectMonitor> Tamberly4thGenKdpDeviceStrategy::getDirectMonitor() const
{
    if (! appSpace->hasMember(appSpaceMember::directMonitor))
        return directMonitorFeatureMissing(appSpaceMember::directMonitor);
    const auto number = appSpace->get<std::int32_t>(appSpaceMember::directMonitor, indexOfFirstElement);
    // A value that cannot be read counts as off, whereas one that reads as a number outside 0 to 2
    // is an error.
    if (! number)
        return DirectMonitor::off;
    if (*number < 0 || *number > 2)
        return result::error("Invalid value in app space field: {}", appSpaceMember::directMonitor);
    return static_cast<DirectMonitor>(*number);
}

Result<void> Tamberly4thGenKdpDeviceStrategy::setDirectMonitorEnabled(bool enabled)
{
    if (! appSpace->hasMember(appSpaceMember::directMonitor))
        return directMonitorFeatureMissing(appSpaceMember::directMonitor);
    if (! enabled)
        return setDirectMonitor(DirectMonitor::off);
    // A remembered number that is no mode would switch direct monitoring on as something else.
    const auto remembered
        = appSpace->get<std::int32_t>(appSpaceMember::previouslySelectedDirectMonitorMode, indexOfFirstElement);
    // A remembered 2 switches on stereo. A remembered 0, a 7 or an unreadable value falls back to
    // 1, which is mono.
    const auto mode = remembered && isDirectMonitorOn(*remembered) ? *remembered : 1;
    // This writes the member directly and not through setDirectMonitor, so a fallback to mono is
    // not stored as the user's chosen mode.
    return appSpace->set(appSpaceMember::directMonitor, mode, indexOfFirstElement);
}

Result<bool> Tamberly4thGenKdpDeviceStrategy::getDirectMonitorEnabled() const
{
    if (! appSpace->hasMember(appSpaceMember::directMonitor))
        return directMonitorFeatureMissing(appSpaceMember::directMonitor);
    const auto value = getDirectMonitor();
    // Past the check for the member there is no error result: an invalid stored number reads as
    // not enabled.
    return value && *value != DirectMonitor::off;
}

// The mode is remembered even while direct monitoring is off, and then takes effect when it is
// next switched on.
Result<void> Tamberly4thGenKdpDeviceStrategy::setDirectMonitorMode(DirectMonitorMode mode)
{
    if (! appSpace->hasMember(appSpaceMember::previouslySelectedDirectMonitorMode))
        return directMonitorFeatureMissing(appSpaceMember::previouslySelectedDirectMonitorMode);
    const auto number = directMonitorModeNumber(mode);
    if (auto remembered
        = appSpace->set(appSpaceMember::previouslySelectedDirectMonitorMode, number, indexOfFirstElement);
        ! remembered)
        return remembered;
    (void)appSpace->saveToFlashDeferred();
    // A running direct monitor changes mode at once.
    if (getDirectMonitorEnabled().value_or(false))
        return appSpace->set(appSpaceMember::directMonitor, number, indexOfFirstElement);
    return {};
}

// Only a device that has the member for the remembered mode has modes at all, and other methods
// here use a failure of this one as the sign that it has none.
Result<DirectMonitorMode> Tamberly4thGenKdpDeviceStrategy::getDirectMonitorMode() const
{
    if (! appSpace->hasMember(appSpaceMember::previouslySelectedDirectMonitorMode))
        return directMonitorFeatureMissing(appSpaceMember::previouslySelectedDirectMonitorMode);
    // The running state is asked first and the remembered mode second. With 1 and 2 stored the
    // mode is mono; with 0 and 2, direct monitoring is off and the mode is stereo.
    for (const auto* member : { appSpaceMember::directMonitor, appSpaceMember::previouslySelectedDirectMonitorMode })
    {
        const auto number = appSpace->get<std::int32_t>(member, indexOfFirstElement);
        if (number && isDirectMonitorOn(*number))
            return static_cast<DirectMonitorMode>(*number);
    }
    return result::error("Invalid value in app space field: {}", appSpaceMember::previouslySelectedDirectMonitorMode);
}

} // namespace vov
