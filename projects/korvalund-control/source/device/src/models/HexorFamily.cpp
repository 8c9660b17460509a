#include "HexorFamily.h"

namespace tamberly::hexorFamily
{

using namespace virtualModel;
using vov::ChannelType;

Tables buildTables(int analogueInputs)
{
    const int n = analogueInputs;
    Tables t;
    t.sources = channelRuns<vov::SourceId>({
        { "Analogue", 1, n, 0x80, ChannelType::analogue },
        { "S/PDIF", 1, 2, 0x180, ChannelType::spdif },
        { "ADAT", 1, 8, 0x200, ChannelType::adat },
        { "USB", 1, 20, 0x600, ChannelType::host },
        { "Mixer", 1, 12, 0x300, ChannelType::mixer },
    });
    t.mixes = resolveMixes(t.sources,
        {
            { "Mix A", "Mixer 1", "Mixer 2" },
            { "Mix B", "Mixer 3", "Mixer 4" },
            { "Mix C", "Mixer 5", "Mixer 6" },
            { "Mix D", "Mixer 7", "Mixer 8" },
            { "Mix E", "Mixer 9", "Mixer 10" },
            { "Mix F", "Mixer 11", "Mixer 12" },
        });
    t.clocks = fourthGenClocks({ "S/PDIF", "ADAT" });

    appendLinkRun(t.defaultInputLinks, t.sources, "Analogue", 1, n - 1);
    appendLinkRun(t.defaultInputLinks, t.sources, "ADAT", 1, 7);
    appendLinkRun(t.defaultInputLinks, t.sources, "USB", 1, 19);
    appendLinkRun(t.defaultInputLinks, t.sources, "S/PDIF", 1, 1);

    // The host recording channels skip the two numbers after the analogue inputs' own: the
    // loopback pair carries those identifiers and stands after "USB 18".
    t.destinations = channelRuns<vov::DestinationId>({ { "Monitor", 1, 4, 0x80, ChannelType::analogue } });
    const auto tail = channelRuns<vov::DestinationId>({
        { "S/PDIF", 1, 2, 0x180, ChannelType::spdif },
        { "ADAT", 1, 8, 0x200, ChannelType::adat },
        { "USB", 1, n, 0x600, ChannelType::host },
        { "USB", n + 3, 18, 0x600 + n + 2, ChannelType::host },
        { "Loopback", 1, 2, 0x600 + n, ChannelType::host },
        { "Mixer", 1, 32 + n, 0x300, ChannelType::mixer },
    });
    const auto headphones = channels<vov::DestinationId>({
        { 0x84, ChannelType::headphones, "Headphone 1L", "1L" },
        { 0x85, ChannelType::headphones, "Headphone 1R", "1R" },
        { 0x86, ChannelType::headphones, "Headphone 2L", "2L" },
        { 0x87, ChannelType::headphones, "Headphone 2R", "2R" },
    });
    t.destinations.insert(t.destinations.end(), headphones.begin(), headphones.end());
    t.destinations.insert(t.destinations.end(), tail.begin(), tail.end());

    t.defaultOutputLinks = resolveLinks(t.destinations,
        {
            { "Monitor 1", "Monitor 2", "Monitor 1 - 2", "1 - 2" },
            { "Monitor 3", "Monitor 4", "Monitor 3 - 4", "3 - 4" },
            { "Headphone 1L", "Headphone 1R", "Headphones 1", "1" },
            { "Headphone 2L", "Headphone 2R", "Headphones 2", "2" },
            { "Loopback 1", "Loopback 2", "Loopback", "" },
        });
    appendLinkRun(t.defaultOutputLinks, t.destinations, "S/PDIF", 1, 1);
    appendLinkRun(t.defaultOutputLinks, t.destinations, "ADAT", 1, 7);

    // Blocks 1 and 2 (inputs to the host and to the mixer) and the start of block 3 are shared by
    // both routings; the "Loopback" pair is fed twice in each, as the hardware's tables are.
    const auto inputRoutes = [&](vov::Routings& routes)
    {
        appendRouteRun(routes, t.sources, t.destinations, "Analogue", 1, n, "USB", 1);
        appendRouteRun(routes, t.sources, t.destinations, "S/PDIF", 1, 2, "Loopback", 1);
        appendRouteRun(routes, t.sources, t.destinations, "ADAT", 1, 8, "USB", 11);
        appendRouteRun(routes, t.sources, t.destinations, "Analogue", 1, n, "Mixer", 1);
        appendRouteRun(routes, t.sources, t.destinations, "S/PDIF", 1, 2, "Mixer", 9);
        appendRouteRun(routes, t.sources, t.destinations, "ADAT", 1, 8, "Mixer", 11);
    };
    const auto mixAToHeadphonesAndFirstMonitors = std::initializer_list<RouteRow> {
        { "Mixer 1", "Headphone 1L" },
        { "Mixer 2", "Headphone 1R" },
        { "Mixer 1", "Headphone 2L" },
        { "Mixer 2", "Headphone 2R" },
        { "Mixer 1", "Monitor 1" },
        { "Mixer 2", "Monitor 2" },
    };
    const auto append = [&](vov::Routings& routes, std::initializer_list<RouteRow> rows)
    {
        const auto resolved = resolveRoutes(t.sources, t.destinations, rows);
        routes.insert(routes.end(), resolved.begin(), resolved.end());
    };

    inputRoutes(t.defaultRoutings);
    appendRouteRun(t.defaultRoutings, t.sources, t.destinations, "USB", 1, 10, "Mixer", 19);
    append(t.defaultRoutings, mixAToHeadphonesAndFirstMonitors);
    appendRouteRun(t.defaultRoutings, t.sources, t.destinations, "USB", 3, 4, "Monitor", 3);
    appendRouteRun(t.defaultRoutings, t.sources, t.destinations, "USB", 5, 6, "S/PDIF", 1);
    appendRouteRun(t.defaultRoutings, t.sources, t.destinations, "USB", 7, 14, "ADAT", 1);
    appendRouteRun(t.defaultRoutings, t.sources, t.destinations, "USB", 1, 2, "Loopback", 1);

    vov::Routings allEnabled;
    inputRoutes(allEnabled);
    appendRouteRun(allEnabled, t.sources, t.destinations, "USB", 1, 6, "Mixer", 19);
    append(allEnabled, mixAToHeadphonesAndFirstMonitors);
    append(allEnabled,
        {
            { "Mixer 1", "Monitor 3" },
            { "Mixer 2", "Monitor 4" },
            { "Mixer 1", "Loopback 1" },
            { "Mixer 2", "Loopback 2" },
            { "Mixer 1", "ADAT 1" },
            { "Mixer 2", "ADAT 2" },
            { "Mixer 1", "ADAT 3" },
            { "Mixer 2", "ADAT 4" },
            { "Mixer 1", "ADAT 5" },
            { "Mixer 2", "ADAT 6" },
            { "Mixer 1", "ADAT 7" },
            { "Mixer 2", "ADAT 8" },
            { "Mixer 1", "S/PDIF 1" },
            { "Mixer 2", "S/PDIF 2" },
        });
    t.allEnabledRoutings = std::move(allEnabled);

    t.defaultMonitorGroups = resolveMonitorGroups(t.sources, t.destinations,
        {
            { vov::MonitorGroup::main, "Monitor 1", "Mixer 1" },
            { vov::MonitorGroup::main, "Monitor 2", "Mixer 2" },
            { vov::MonitorGroup::alternate, "Monitor 3", "USB 3" },
            { vov::MonitorGroup::alternate, "Monitor 4", "USB 4" },
        });
    t.allEnabledMonitorGroups = resolveMonitorGroups(t.sources, t.destinations,
        {
            { vov::MonitorGroup::main, "Monitor 1", "Mixer 1" },
            { vov::MonitorGroup::main, "Monitor 2", "Mixer 2" },
            { vov::MonitorGroup::main, "Monitor 3", "Mixer 1" },
            { vov::MonitorGroup::main, "Monitor 4", "Mixer 2" },
            { vov::MonitorGroup::alternate, "Monitor 1", "Mixer 3" },
            { vov::MonitorGroup::alternate, "Monitor 2", "Mixer 4" },
            { vov::MonitorGroup::alternate, "Monitor 3", "Mixer 3" },
            { vov::MonitorGroup::alternate, "Monitor 4", "Mixer 4" },
        });
    return t;
}

DeviceOutput::List getDeviceOutputs(const Tables& tables)
{
    auto outputs = DeviceOutput::fromDestinations(tables.destinations);
    for (auto& output : outputs)
    {
        const auto type = output.destination.type;
        const bool isOutputPort = type == ChannelType::analogue || type == ChannelType::headphones;
        if (isOutputPort || type == ChannelType::adat || type == ChannelType::spdif
            || output.destination.name == "Loopback 1" || output.destination.name == "Loopback 2")
            output.splitToMono = false;
        if (isOutputPort)
            output.level = decibels(0.0);
    }
    return outputs;
}

VirtualMixer buildMixer(const Tables& tables, int analogueInputs)
{
    VirtualMixer mixer;
    for (const auto& mix : tables.mixes)
    {
        VirtualMixer::Mix bus;
        bus.level = decibels(0.0);
        bus.mute = false;
        addMixerChannels(bus, tables.sources, ChannelType::analogue, static_cast<unsigned>(analogueInputs));
        addMixerChannels(bus, tables.sources, ChannelType::spdif, 2);
        addMixerChannels(bus, tables.sources, ChannelType::adat, 8);
        addMixerChannels(bus, tables.sources, ChannelType::host, 10);
        mixer.mixes.try_emplace(mix.id, std::move(bus));
    }
    return mixer;
}

namespace
{

// One entry per default input link: analogue and ADAT pairs reach the mixer as mono inputs,
// host and S/PDIF pairs as stereo pairs.
std::map<vov::SourceId, bool> defaultMixerSplitToMono(const Tables& tables)
{
    std::map<vov::SourceId, bool> splitToMono;
    for (const auto& link : tables.defaultInputLinks)
    {
        const auto& source = *std::find_if(tables.sources.begin(), tables.sources.end(),
            [&](const auto& channel) { return channel.id == link.leftId; });
        splitToMono[link.leftId] = source.type == ChannelType::analogue || source.type == ChannelType::adat;
    }
    return splitToMono;
}

} // namespace

State getDefaultState(const Tables& tables, DeviceInput::List inputs, VirtualMixer mixer)
{
    State state;
    state.inputs = std::move(inputs);
    state.inputLinks = tables.defaultInputLinks;
    state.outputs = getDeviceOutputs(tables);
    state.outputLinks = tables.defaultOutputLinks;
    state.routings = tables.defaultRoutings;
    state.mixer = std::move(mixer);
    state.clockSource = tables.clocks.front();
    state.externalClockFollow = vov::Enabled { false };
    state.mainOutputLevel = decibels(-12.0);
    state.mainOutputMute = false;
    state.mainOutputDim = false;
    state.alternateMonitorSwitchingEnabled = false;
    state.activeMonitorGroup = vov::MonitorGroup::main;
    state.monitorGroups = tables.defaultMonitorGroups;
    state.digitalIoMode = vov::DigitalIoMode::coaxialSpdif;
    state.interfaceMode = vov::InterfaceModeType::main;
    state.phantomPowerPersist = false;
    state.mixerSplitToMono = defaultMixerSplitToMono(tables);
    state.autoGainTargetLevel = decibels(-18.0);
    return state;
}

State getAllEnabledState(const Tables& tables, State state)
{
    enableAllInputControls(state.inputs);
    enableAllSplitToMono(state.outputs);
    enableAllMixerChannels(*state.mixer, vov::PanPosition::construct(1.0f));
    state.routings = tables.allEnabledRoutings;
    state.mainOutputLevel = decibels(0.0);
    state.mainOutputMute = true;
    state.mainOutputDim = true;
    state.alternateMonitorSwitchingEnabled = true;
    state.activeMonitorGroup = vov::MonitorGroup::alternate;
    state.monitorGroups = tables.allEnabledMonitorGroups;
    state.digitalIoMode = vov::DigitalIoMode::opticalSpdif;
    state.phantomPowerPersist = true;
    state.autoGainTargetLevel = decibels(-6.0);
    state.mixerSplitToMono = allSetTo(defaultMixerSplitToMono(tables), true);
    return state;
}

VirtualDevice::Options buildOptions(Identity identity, const Tables& tables, VirtualDevice::InitialState initialState,
    const std::function<State()>& defaultState, const std::function<State()>& allEnabledState)
{
    identity.firmwareVersion = "4.0.2827.0";
    identity.phantomPowerPerChannel = true;
    identity.digitalIoModes = { vov::DigitalIoMode::coaxialSpdif, vov::DigitalIoMode::opticalSpdif };
    identity.interfaceModes = { vov::InterfaceModeType::main, vov::InterfaceModeType::adatExpansion };
    identity.channelAvailability = vov::staticChannelAvailability::make4thGenSpecs(identity.productId);
    return virtualModel::buildOptions(identity, tables, initialState, defaultState, allEnabledState);
}

} // namespace tamberly::hexorFamily
