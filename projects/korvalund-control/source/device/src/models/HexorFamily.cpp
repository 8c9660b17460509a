#include "HexorFamily.h"

#include "FourthGenMonitoring.h"

namespace tamberly::hexorFamily
{

using namespace virtualModel;
using vov::ChannelType;

Tables buildTables(int analogueInputs)
{
    const int n = analogueInputs;
    Tables t;
    t.sources = joined({
        generateChannels<Source>(ChannelType::analogue, 0x80, n, "Analogue", 1),
        generateChannels<Source>(ChannelType::spdif, 0x180, 2, "S/PDIF", 1),
        generateChannels<Source>(ChannelType::adat, 0x200, 8, "ADAT", 1),
        generateChannels<Source>(ChannelType::host, 0x600, 20, "USB", 1),
        generateChannels<Source>(ChannelType::mixer, 0x300, 12, "Mixer", 1),
    });
    t.mixes = buildStereoMixes(t.sources, { "Mix A", "Mix B", "Mix C", "Mix D", "Mix E", "Mix F" });
    t.clocks = buildClocks(41, { { "Internal", 1 }, { "S/PDIF", 0 }, { "ADAT", 0 } });
    t.defaultInputLinks = joined({
        generateChannelLinks(t.sources, "Analogue", n, 1),
        generateChannelLinks(t.sources, "ADAT", 8, 1),
        generateChannelLinks(t.sources, "USB", 20, 1),
        generateChannelLinks(t.sources, "S/PDIF", 2, 1),
    });

    // The host recording channels skip the two numbers after the analogue inputs' own: the
    // loopback pair carries those identifiers and stands after "USB 18".
    t.destinations = joined({
        generateChannels<Destination>(ChannelType::analogue, 0x80, 4, "Monitor", 1),
        channels<vov::DestinationId>({
            { 0x84, ChannelType::headphones, "Headphone 1L", "1L" },
            { 0x85, ChannelType::headphones, "Headphone 1R", "1R" },
            { 0x86, ChannelType::headphones, "Headphone 2L", "2L" },
            { 0x87, ChannelType::headphones, "Headphone 2R", "2R" },
        }),
        generateChannels<Destination>(ChannelType::spdif, 0x180, 2, "S/PDIF", 1),
        generateChannels<Destination>(ChannelType::adat, 0x200, 8, "ADAT", 1),
        generateChannels<Destination>(ChannelType::host, 0x600, n, "USB", 1),
        generateChannels<Destination>(ChannelType::host, 0x600 + n + 2, 16 - n, "USB", n + 3),
        generateChannels<Destination>(ChannelType::host, 0x600 + n, 2, "Loopback", 1),
        generateChannels<Destination>(ChannelType::mixer, 0x300, 32 + n, "Mixer", 1),
    });
    t.defaultOutputLinks = joined({
        resolveLinks(t.destinations,
            {
                { "Monitor 1", "Monitor 2", "Monitor 1 - 2", "1 - 2" },
                { "Monitor 3", "Monitor 4", "Monitor 3 - 4", "3 - 4" },
                { "Headphone 1L", "Headphone 1R", "Headphones 1", "1" },
                { "Headphone 2L", "Headphone 2R", "Headphones 2", "2" },
                { "Loopback 1", "Loopback 2", "Loopback", "" },
            }),
        generateChannelLinks(t.destinations, "S/PDIF", 2, 1),
        generateChannelLinks(t.destinations, "ADAT", 8, 1),
    });

    const RouteRuns run { t.sources, t.destinations };
    // Blocks 1 and 2 (inputs to the host and to the mixer) and the start of block 3 are shared by
    // both routings; the "Loopback" pair is fed twice in each, as the hardware's tables are.
    const auto inputRoutes = joined({
        run("Analogue", "USB", n, 1, 1),
        run("S/PDIF", "Loopback", 2, 1, 1),
        run("ADAT", "USB", 8, 1, 11),
        run("Analogue", "Mixer", n, 1, 1),
        run("S/PDIF", "Mixer", 2, 1, 9),
        run("ADAT", "Mixer", 8, 1, 11),
    });
    const auto mixAToHeadphonesAndFirstMonitors = resolveRoutes(t.sources, t.destinations,
        {
            { "Mixer 1", "Headphone 1L" },
            { "Mixer 2", "Headphone 1R" },
            { "Mixer 1", "Headphone 2L" },
            { "Mixer 2", "Headphone 2R" },
            { "Mixer 1", "Monitor 1" },
            { "Mixer 2", "Monitor 2" },
        });
    t.defaultRoutings = joined({
        inputRoutes,
        run("USB", "Mixer", 10, 1, 19),
        mixAToHeadphonesAndFirstMonitors,
        run("USB", "Monitor", 2, 3, 3),
        run("USB", "S/PDIF", 2, 5, 1),
        run("USB", "ADAT", 8, 7, 1),
        run("USB", "Loopback", 2, 1, 1),
    });
    t.allEnabledRoutings = joined({
        inputRoutes,
        run("USB", "Mixer", 6, 1, 19),
        mixAToHeadphonesAndFirstMonitors,
        resolveRoutes(t.sources, t.destinations,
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
            }),
    });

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
    return outputsWithPortControls(tables.destinations);
}

VirtualMixer buildMixer(const Tables& tables, int analogueInputs)
{
    return buildVirtualMixer(tables.sources, static_cast<int>(tables.mixes.size()),
        { { ChannelType::analogue, static_cast<std::uint64_t>(analogueInputs) }, { ChannelType::spdif, 2 },
            { ChannelType::adat, 8 }, { ChannelType::host, 10 } });
}

State getDefaultState(const Tables& tables, DeviceInput::List inputs, VirtualMixer mixer)
{
    auto state
        = fourthGenMonitoring::defaultState(tables, std::move(inputs), getDeviceOutputs(tables), std::move(mixer));
    state.alternateMonitorSwitchingEnabled = false;
    return state;
}

State getAllEnabledState(const Tables& tables, State state)
{
    enableAllInputControls(state.inputs);
    state = fourthGenMonitoring::allEnabledState(tables, std::move(state));
    state.alternateMonitorSwitchingEnabled = true;
    state.digitalIoMode = vov::DigitalIoMode::opticalSpdif;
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
