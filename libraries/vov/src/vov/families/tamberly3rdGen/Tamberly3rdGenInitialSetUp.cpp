#include "vov/ChannelFinders.h"
#include "vov/KnownProductIds.h"
#include "vov/behaviours/MixCoefficients.h"
#include "vov/conversions/MixerChannelParamsConversions.h"
#include "vov/description/AppSpaceMembers.h"
#include "vov/families/tamberly3rdGen/DefaultRoutings.h"
#include "vov/families/tamberly3rdGen/Tamberly3rdGenKdpDeviceStrategy.h"

#include "kdp/router/Router.h"
#include "pal/Device.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vov
{

namespace
{

namespace setUpMember
{
constexpr char magic[] = "appMagic";
constexpr char version[] = "appVersion";
constexpr char digitalInput[] = "inputAudioConfig";
constexpr char talkbackSource[] = "talkbackMixMixerSource";
constexpr char talkbackAttenuation[] = "talkbackMixOffset";
constexpr char splitOutputs[] = "appSplitToMono";
} // namespace setUpMember

// Playback and S/PDIF pairs reach the mixer as stereo channels, analogue and ADAT pairs as two
// mono ones.
bool splitsToMonoInTheMixer(std::string_view linkName)
{
    return linkName.find("USB") == std::string_view::npos && linkName.find("S/PDIF") == std::string_view::npos;
}

constexpr t4gmixer::ChannelParams silentMixerChannel { -128.0f, 0.0f, t4gmixer::Mute::off, t4gmixer::Solo::off,
    t4gmixer::Mute::off };

} // namespace

std::vector<int> getChannelsToTurnUp(const std::vector<Channel<SourceId>>& inputs, const MixerInputIndices& indices)
{
    std::vector<int> turnUp;
    for (const auto* name : { "Analogue 1", "Analogue 2", "USB 1", "USB 2" })
    {
        const auto input = findChannelByName(inputs, name);
        if (! input || ! input->getId().isValid())
            return {};
        const auto index = indices.toIndex(input->getId());
        if (! index)
            return {};
        turnUp.push_back(*index);
    }
    return turnUp;
}

int getNumChannelsPerMix(const ::kdp::AppSpace& appSpace)
{
    const auto shape = appSpace.getMemberArrayShape(appSpaceMember::mixerState);
    return shape && shape->size() == 2 ? (*shape)[1] : 0;
}

int getNumSplittableOutputs(const ::kdp::AppSpace& appSpace)
{
    const auto shape = appSpace.getMemberArrayShape(setUpMember::splitOutputs);
    return shape && shape->size() == 1 ? shape->front() : 0;
}

void initialiseRouterMixerDestinations(Pal::Device& device, const std::vector<Channel<DestinationId>>& outputs)
{
    std::vector<Channel<DestinationId>> mixerInputs;
    std::copy_if(outputs.begin(), outputs.end(), std::back_inserter(mixerInputs),
        [](const auto& output) { return output.getType() == ChannelType::mixer; });
    const auto isMixerInput = [&](std::uint16_t pin)
    {
        return std::any_of(mixerInputs.begin(), mixerInputs.end(),
            [&](const auto& input) { return input.getId().isValid() && input.getId().value() == pin; });
    };

    for (const auto buffer :
        { Pal::Device::DCP_ROUTER_BUFFER(0), Pal::Device::DCP_ROUTER_BUFFER(1), Pal::Device::DCP_ROUTER_BUFFER(2) })
    {
        auto routes = ::kdp::router::getRouter(device, buffer);
        auto words = routes.getRoutes();
        std::size_t next = 0;
        for (auto& route : words)
        {
            if (next == mixerInputs.size())
                break;
            if (isMixerInput(route.destinationPin()))
                route = ::kdp::router::Route(0, mixerInputs[next++].routerPin);
        }
        // A table whose read failed is refused here, before anything is written.
        routes.requireReadSucceeded();
        ::kdp::router::setRouter(device, buffer, ::kdp::router::Router(std::move(words)));
    }
}

std::map<MixId, Tamberly3rdGenKdpDeviceStrategy::MixState> Tamberly3rdGenKdpDeviceStrategy::getDefaultMixerState() const
{
    const auto columns = getNumChannelsPerMix(*appSpace);
    const std::vector<t4gmixer::ChannelParams> silentRow(
        static_cast<std::size_t>(std::max(columns, 0)), silentMixerChannel);
    std::map<MixId, MixState> state;
    for (std::size_t position = 0; position < mixes.size(); ++position)
        state.emplace(mixes[position].id, MixState { static_cast<int>(position), silentRow });

    const auto turnUp = getChannelsToTurnUp(inputs, mixerInputIndices.get());
    int turnedUpMixes = 0;
    for (auto& [mix, mixState] : state)
    {
        if (turnedUpMixes++ == 3)
            break;
        for (const auto index : turnUp)
            if (index >= 0 && index < columns)
                mixState.channels[static_cast<std::size_t>(index)].levelDb = 0.0f;
    }
    return state;
}

void Tamberly3rdGenKdpDeviceStrategy::performInitialDeviceSetUp()
{
    static constexpr std::uint32_t kd2Magic = 0x7E41B5C9;
    static constexpr int currentVersion = 1;
    static constexpr int rcaSpdif = 2;
    static constexpr int opticalSpdif = 1;
    static constexpr int defaultTalkbackSourceMixerIndex = 24;
    static constexpr int defaultTalkbackMixAttenuation = 18;

    (void)standaloneMode.set(*context, true);

    const auto magic = appSpace->get<std::uint32_t>(setUpMember::magic);
    if (! magic || *magic == kd2Magic)
        return;
    if (*magic != 0)
    {
        // Written by other software: its settings are left for the user to reset.
        factoryRestoreNeeded = true;
        return;
    }

    for (const auto& link : inputLinks)
        if (const auto field = findAppSpaceFieldForInputControl(link.getMainId(), "mixer-split-to-mono"))
            (void)appSpace->set<bool>(field->member, splitsToMonoInTheMixer(link.getName()), { field->index });
    for (const auto& link : outputLinks)
        if (const auto field = findAppSpaceFieldForOutputControl(link.getMainId(), "split-to-mono"))
            (void)appSpace->set<bool>(field->member, false, { field->index });

    const auto productId = getDevice().getProductId();
    initialiseRouterMixerDestinations(getDevice(), outputs);
    (void)setRoutings(getDefaultRoutings(productId, inputs, outputs));

    namespace products = KnownProductIds;
    switch (productId)
    {
        case products::Vorsten_Tarvo_Usb:
        case products::Vorsten_Ostvo_Usb:
        case products::VorstenPlus_Tarvo:
        case products::VorstenPlus_Ostvo:
            (void)appSpace->set<std::int32_t>(setUpMember::digitalInput, rcaSpdif);
            break;
        case products::Vorsten_Dalvo_Usb:
        case products::VorstenPlus_Dalvo:
            (void)appSpace->set<std::int32_t>(setUpMember::digitalInput, opticalSpdif);
            break;
        default:
            break;
    }

    for (const auto& [mix, state] : getDefaultMixerState())
    {
        const auto coefficients = calculateMixCoefficients(state.channels);
        (void)setMixCoefficients(getDevice(), mixIndexMap.at(mix), coefficients);
        (void)appSpace->set(appSpaceMember::mixerState, state.channels, { state.rowIndex });
    }

    if (appSpace->hasMember(setUpMember::talkbackSource))
        (void)appSpace->set<std::int32_t>(setUpMember::talkbackSource, defaultTalkbackSourceMixerIndex);
    if (appSpace->hasMember(setUpMember::talkbackAttenuation))
        (void)appSpace->set<std::int32_t>(setUpMember::talkbackAttenuation, defaultTalkbackMixAttenuation);

    (void)appSpace->set<std::uint32_t>(setUpMember::magic, kd2Magic);
    (void)appSpace->set<std::int32_t>(setUpMember::version, currentVersion);
    (void)appSpace->saveToFlashImmediate();
}

} // namespace vov
