/*
 * Reads and writes the mixer, direct monitoring, gain lumbrel colours and meter levels of a
 * third-generation Tamberly device. Per-source and per-mix calls go to the behaviour objects held
 * in mixer, which receive the shared context, while direct monitoring and the lumbrel colours are
 * app-space members read through appSpace and written with writeThenSaveLater. Clearing routes
 * also involves the mixer: the affected mixer channels are reset before the routes go. A change of
 * the direct monitor member comes in through onDirectMonitorChanged, which reads it again and
 * tells the listeners.
 */
#include "vov/Exception.h"
#include "vov/KnownProductIds.h"
#include "vov/behaviours/MixCoefficients.h"
#include "vov/families/tamberly3rdGen/Tamberly3rdGenKdpDeviceStrategy.h"
#include "vov/metering/MeterLevels.h"

#include "kdp/router/Router.h"
#include "pal/Device.h"

#include <cstdint>
#include <string>

namespace vov
{

namespace
{

namespace mixerMember
{
// One member serves two views: setDirectMonitorEnabled writes it as a bool and
// setDirectMonitorMode as a byte, so a write through either one changes what the other reads.
constexpr char directMonitor[] = "enableDirectMonitor";
} // namespace mixerMember

// What a source whose route into the mixer goes is left with in every mix.
const MixerChannelParameters& clearedMixerChannel()
{
    static const MixerChannelParameters cleared { false, false, false, utils::Level(0.0f), PanPosition() };
    return cleared;
}

std::string gainLumbrelMember(GainLumbrelState state)
{
    // The states and the stored names use different words: low is the good-signal colour and high
    // the pre-clip one. With no default case, a compiler can warn when a new state has no name
    // here.
    switch (state)
    {
        case GainLumbrelState::clip:
            return "clipLumbrelColour";
        case GainLumbrelState::low:
            return "goodSignalLumbrelColour";
        case GainLumbrelState::high:
            return "preClipLumbrelColour";
    }
    return {};
}

} // namespace

// Copies field by field from the strategy's own mix records and keeps their order, so a field
// added to Mix has to be added here too.
Result<std::vector<Mix>> Tamberly3rdGenKdpDeviceStrategy::getMixes() const
{
    std::vector<Mix> converted;
    converted.reserve(mixes.size());
    for (const auto& mix : mixes)
        converted.push_back(Mix { mix.id, mix.name, mix.leftSource, mix.rightSource });
    return converted;
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setMixerLevel(MixId mix, SourceId source, const utils::Level& level)
{
    return mixer.mixerLevel.set(*context, mix, source, level);
}

Result<utils::Level> Tamberly3rdGenKdpDeviceStrategy::getMixerLevel(MixId mix, SourceId source) const
{
    return mixer.mixerLevel.get(*context, mix, source);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setMixerPan(MixId mix, SourceId source, PanPosition pan)
{
    return mixer.mixerPan.set(*context, mix, source, pan);
}

Result<PanPosition> Tamberly3rdGenKdpDeviceStrategy::getMixerPan(MixId mix, SourceId source) const
{
    return mixer.mixerPan.get(*context, mix, source);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setMixerMute(MixId mix, SourceId source, bool muted)
{
    return mixer.mixerMute.set(*context, mix, source, muted);
}

Result<bool> Tamberly3rdGenKdpDeviceStrategy::getMixerMute(MixId mix, SourceId source) const
{
    return mixer.mixerMute.get(*context, mix, source);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setMixerSolo(MixId mix, SourceId source, bool soloed)
{
    return mixer.mixerSolo.set(*context, mix, source, soloed);
}

Result<bool> Tamberly3rdGenKdpDeviceStrategy::getMixerSolo(MixId mix, SourceId source) const
{
    return mixer.mixerSolo.get(*context, mix, source);
}

Result<bool> Tamberly3rdGenKdpDeviceStrategy::getMixerEffectiveMute(MixId mix, SourceId source) const
{
    // Comes from a behaviour of its own; it is not worked out here from getMixerMute and
    // getMixerSolo.
    return mixer.mixerEffectiveMute.get(*context, mix, source);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setMixerParameters(MixId mix, const MixerParameters& parameters)
{
    return mixer.mixerParameters.set(*context, mix, parameters);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setMixLevel(MixId mix, const utils::Level& level)
{
    return mixer.mixLevel.set(*context, mix, level);
}

Result<utils::Level> Tamberly3rdGenKdpDeviceStrategy::getMixLevel(MixId mix) const
{
    return mixer.mixLevel.get(*context, mix);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setMixMute(MixId mix, bool muted)
{
    return mixer.mixMute.set(*context, mix, muted);
}

Result<bool> Tamberly3rdGenKdpDeviceStrategy::getMixMute(MixId mix) const
{
    return mixer.mixMute.get(*context, mix);
}

Result<std::vector<SourceLink>> Tamberly3rdGenKdpDeviceStrategy::getActiveInputLinks() const
{
    return kdp::getActiveInputLinks(*context, mixerSplitToMono);
}

// Works in two steps: withUpdatedBalanceCoefficients adjusts the channel parameters with the input
// indices and active links, then solveMixCoefficients runs on the adjusted list. The solver is
// given no links itself, so the balance step has to come first.
std::vector<t4gmixer::StereoChannelCoefficients> Tamberly3rdGenKdpDeviceStrategy::calculateMixCoefficients(
    const std::vector<t4gmixer::ChannelParams>& channels) const
{
    const auto indices = mixerInputIndices.get();
    // If the links can't be read, the calculation goes on with an empty list, as if no inputs were
    // linked, and still returns coefficients.
    const auto links = getActiveInputLinks().value_or(std::vector<SourceLink> {});
    return t4gmixer::solveMixCoefficients(
        withUpdatedBalanceCoefficients(channels, indices, links), t4gmixer::ChannelParams {});
}

// The indices have to be read before they are reset, because they tell which of the routed sources
// reach the mixer; sources without an index are skipped. If routes for three sources are cleared
// and two of them have an index, each mix is sent two cleared channels.
Result<void> Tamberly3rdGenKdpDeviceStrategy::clearRoutings(const Routings& routings)
{
    const auto indices = mixerInputIndices.get();
    for (const auto& mix : mixes)
    {
        MixerParameters cleared;
        // A source routed to several destinations turns up more than once; insert_or_assign still
        // leaves it a single entry.
        for (const auto& routing : routings)
            if (indices.toIndex(SourceId(routing.source)))
                cleared.insert_or_assign(SourceId(routing.source), clearedMixerChannel());
        (void)mixer.mixerParameters.set(*context, mix.id, cleared);
    }
    mixerInputIndices.reset();
    return routing.clearRouting.set(*context, routings);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setDirectMonitorEnabled(bool on)
{
    return writeThenSaveLater(mixerMember::directMonitor, on);
}

Result<bool> Tamberly3rdGenKdpDeviceStrategy::getDirectMonitorEnabled() const
{
    return appSpace->get<bool>(mixerMember::directMonitor);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setDirectMonitorMode(DirectMonitorMode mode)
{
    return writeThenSaveLater(mixerMember::directMonitor, static_cast<std::uint8_t>(mode));
}

Result<DirectMonitorMode> Tamberly3rdGenKdpDeviceStrategy::getDirectMonitorMode() const
{
    // Asked before the read, so other products get an error and not a mono or stereo answer made
    // from their on/off value.
    if (getDevice().getProductId() != KnownProductIds::Tamberly_Gen3_Duon)
        return result::error("Direct monitor mode not supported on this device");
    // Only 2 reads as stereo. Other values, 0 included, read as mono, so the mode alone doesn't
    // tell whether direct monitoring is on.
    return appSpace->get<std::uint8_t>(mixerMember::directMonitor)
        .transform([](std::uint8_t value) { return value == 2 ? DirectMonitorMode::stereo : DirectMonitorMode::mono; });
}

// Both getters look at the same member, so one change can lead to two callbacks. Where the mode
// isn't supported its getter returns an error and just the enabled callback goes out.
void Tamberly3rdGenKdpDeviceStrategy::onDirectMonitorChanged()
{
    if (const auto enabled = getDirectMonitorEnabled())
        notifyListeners(&DeviceListener::onDirectMonitorEnabledChanged, *enabled);
    if (const auto mode = getDirectMonitorMode())
        notifyListeners(&DeviceListener::onDirectMonitorModeChanged, *mode);
}

Result<bool> Tamberly3rdGenKdpDeviceStrategy::getPhantomPowerForChannel(SourceId input) const
{
    // On the Pimo only the first input in the list is passed on; asking about another one gives an
    // error, not false. With an empty input list the check is skipped and the behaviour decides.
    if (getDevice().getProductId() == KnownProductIds::Tamberly_Gen3_Pimo && ! inputs.empty()
        && inputs.front().getId() != input)
        return result::error<ControlNotSupportedOnChannel>("phantom power");
    return phantomPower.get(*context, input);
}

Result<void> Tamberly3rdGenKdpDeviceStrategy::setGainLumbrelColour(GainLumbrelState state, GainLumbrelColour colour)
{
    // One bit per colour: red 1, green 2, blue 4. Red and blue together give 1 | 4 = 5.
    const auto byte = static_cast<std::uint8_t>((colour.red ? 1 : 0) | (colour.green ? 2 : 0) | (colour.blue ? 4 : 0));
    return writeThenSaveLater(gainLumbrelMember(state), byte);
}

Result<GainLumbrelColour> Tamberly3rdGenKdpDeviceStrategy::getGainLumbrelColour(GainLumbrelState state) const
{
    return appSpace->get<std::uint8_t>(gainLumbrelMember(state))
        .transform(
            [](std::uint8_t byte) {
                // Bits above the lowest three are ignored, so 13 reads the same as 5: red and blue
                // on, green off.
                return GainLumbrelColour { (byte & 1) != 0, (byte & 2) != 0, (byte & 4) != 0 };
            });
}

Result<std::vector<MeterLevel>> Tamberly3rdGenKdpDeviceStrategy::getMeterLevels() const
{
    // A device that reports no peaks is turned away before the router is queried or levels are
    // read.
    if (getDevice().numPeaks() == 0)
        return result::error("Device does not support metering");
    const auto label = makeMeterLevelsBasedOnRouterLayout(::kdp::router::getRouter(getDevice()), inputs, outputs);
    return levelsToMeterLevels(getLevelsFromDevice(getDevice()), label);
}

} // namespace vov
