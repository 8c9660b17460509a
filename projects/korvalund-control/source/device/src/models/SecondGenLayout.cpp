#include "SecondGenLayout.h"

namespace tamberly::secondGenLayout
{

using namespace virtualModel;
using vov::ChannelType;

Destinations monitorsSharedWithHeadphones()
{
    return channels<vov::DestinationId>({
        { 0x86, ChannelType::analogue, "Monitor 7 / HP 1L", "7" },
        { 0x87, ChannelType::analogue, "Monitor 8 / HP 1R", "8" },
        { 0x88, ChannelType::analogue, "Monitor 9 / HP 2L", "9" },
        { 0x89, ChannelType::analogue, "Monitor 10 / HP 2R", "10" },
    });
}

OutputLinks monitorHeadphoneLinks(const Destinations& destinations)
{
    return resolveLinks(destinations,
        {
            { "Monitor 7 / HP 1L", "Monitor 8 / HP 1R", "Monitor 7 - 8 / HP 1", "7 - 8" },
            { "Monitor 9 / HP 2L", "Monitor 10 / HP 2R", "Monitor 9 - 10 / HP 2", "9 - 10" },
        });
}

void addVesk2ndGenTables(Tables& t)
{
    t.sources = joined({
        generateChannels<Source>(ChannelType::analogue, 0x80, 8, "Analogue", 1),
        generateChannels<Source>(ChannelType::spdif, 0x180, 2, "S/PDIF", 1),
        generateChannels<Source>(ChannelType::adat, 0x200, 8, "ADAT", 1),
        generateChannels<Source>(ChannelType::host, 0x600, 20, "USB", 1),
        generateChannels<Source>(ChannelType::mixer, 0x300, 10, "Mixer", 1),
    });
    t.defaultInputLinks = joined({
        generateChannelLinks(t.sources, "Analogue", 8, 1),
        generateChannelLinks(t.sources, "ADAT", 8, 1),
        generateChannelLinks(t.sources, "USB", 20, 1),
        generateChannelLinks(t.sources, "S/PDIF", 2, 1),
    });
    t.destinations = joined({
        generateChannels<Destination>(ChannelType::analogue, 0x80, 6, "Monitor", 1),
        monitorsSharedWithHeadphones(),
        generateChannels<Destination>(ChannelType::spdif, 0x180, 2, "S/PDIF", 1),
        generateChannels<Destination>(ChannelType::adat, 0x200, 8, "ADAT", 1),
        generateChannels<Destination>(ChannelType::host, 0x600, 18, "USB", 1),
        generateChannels<Destination>(ChannelType::mixer, 0x300, 18, "Mixer", 1),
    });
    t.defaultOutputLinks = joined({
        generateChannelLinks(t.destinations, "Monitor", 6, 1),
        monitorHeadphoneLinks(t.destinations),
        generateChannelLinks(t.destinations, "S/PDIF", 2, 1),
        generateChannelLinks(t.destinations, "ADAT", 8, 1),
    });
    t.mixes = buildStereoMixes(t.sources, { "Mix A", "Mix B", "Mix C", "Mix D", "Mix E" });
    t.clocks = buildClocks(41, { { "Internal", 1 }, { "S/PDIF", 0 }, { "ADAT", 0 } });
}

vov::Routings monitorAndMixerRoutes(const Tables& t)
{
    const RouteRuns run { t.sources, t.destinations };
    return joined({
        run("USB", "Monitor", 6, 1, 1),
        run("Mixer", "Monitor", 2, 1, 1),
        resolveRoutes(t.sources, t.destinations,
            {
                { "Mixer 3", "Monitor 7 / HP 1L" },
                { "Mixer 4", "Monitor 8 / HP 1R" },
                { "Mixer 5", "Monitor 9 / HP 2L" },
                { "Mixer 6", "Monitor 10 / HP 2R" },
            }),
        run("USB", "S/PDIF", 2, 11, 1),
        run("USB", "ADAT", 8, 13, 1),
        run("USB", "Mixer", 6, 1, 1),
        run("Analogue", "Mixer", 8, 1, 7),
        run("S/PDIF", "Mixer", 2, 1, 15),
        run("ADAT", "Mixer", 2, 1, 17),
    });
}

const std::vector<VirtualMixerSourceGroup>& eightHostMixerGroups()
{
    static const std::vector<VirtualMixerSourceGroup> groups { { ChannelType::analogue, 8 }, { ChannelType::spdif, 2 },
        { ChannelType::adat, 8 }, { ChannelType::host, 8 } };
    return groups;
}

std::unordered_map<vov::DestinationId, bool> monitorHardwareControl(const Destinations& destinations)
{
    std::unordered_map<vov::DestinationId, bool> control;
    for (const auto& destination : destinations)
        if (destination.type == ChannelType::analogue)
            control[destination.id] = destination.name == "Monitor 1" || destination.name == "Monitor 2";
    return control;
}

State defaultState(const Tables& tables, DeviceInput::List inputs, DeviceOutput::List outputs, VirtualMixer mixer,
    std::unordered_map<vov::DestinationId, bool> hardwareControl)
{
    auto state = stateFromTables(tables, std::move(inputs), std::move(outputs), std::move(mixer));
    state.clockSource = tables.clocks.front();
    state.mainOutputMute = false;
    state.mainOutputDim = false;
    state.digitalIoMode = vov::DigitalIoMode::coaxialSpdif;
    state.mixerSplitToMono = defaultMixerSplitToMono(tables);
    state.outputHardwareControl = std::move(hardwareControl);
    return state;
}

State allEnabledState(State state)
{
    enableAllInputControls(state.inputs);
    enableAllSplitToMono(state.outputs);
    enableAllMixerChannels(*state.mixer, vov::PanPosition::construct(1.0f));
    state.mainOutputMute = true;
    state.mainOutputDim = true;
    state.digitalIoMode = vov::DigitalIoMode::opticalSpdif;
    state.mixerSplitToMono = allSetTo(*state.mixerSplitToMono, true);
    state.outputHardwareControl = allSetTo(state.outputHardwareControl, true);
    return state;
}

} // namespace tamberly::secondGenLayout
