#include "device/models/VirtualVesk4thGen.h"

#include "FourthGenMonitoring.h"
#include "ModelAccessors.h"

namespace tamberly
{

namespace virtualVesk4thGen
{

using namespace virtualModel;
using vov::ChannelType;

namespace
{

vov::Routings routingsOf(const Sources& sources, const Destinations& destinations)
{
    const RouteRuns run { sources, destinations };
    return joined({
        run("Analogue", "USB", 8, 1, 1),
        run("S/PDIF", "USB", 2, 1, 11),
        run("ADAT", "USB", 8, 1, 13),
        run("USB", "Loopback", 2, 1, 1),
        run("USB", "Monitor", 10, 1, 1),
        resolveRoutes(sources, destinations,
            {
                { "Mixer 1", "Headphone 2L" },
                { "Mixer 2", "Headphone 2R" },
                { "Mixer 1", "Headphone 1L" },
                { "Mixer 2", "Headphone 1R" },
            }),
        run("USB", "S/PDIF", 2, 11, 1),
        run("USB", "ADAT", 14, 13, 1),
        run("USB", "ADAT", 2, 1, 15),
    });
}

} // namespace

const Tables& tables()
{
    static const Tables built = []
    {
        Tables t;
        t.sources = joined({
            generateChannels<Source>(ChannelType::analogue, 0x80, 8, "Analogue", 1),
            channels<vov::SourceId>({ { 0x89, ChannelType::analogueInternal, "Microphone", "" } }),
            generateChannels<Source>(ChannelType::bluetooth, 0x8A, 2, "Bluetooth", 1),
            generateChannels<Source>(ChannelType::spdif, 0x180, 2, "S/PDIF", 1),
            generateChannels<Source>(ChannelType::adat, 0x200, 16, "ADAT", 1),
            generateChannels<Source>(ChannelType::host, 0x600, 26, "USB", 1),
            generateChannels<Source>(ChannelType::mixer, 0x300, 12, "Mixer", 1),
        });
        t.defaultInputLinks = joined({
            generateChannelLinks(t.sources, "Analogue", 8, 1),
            generateChannelLinks(t.sources, "ADAT", 16, 1),
            generateChannelLinks(t.sources, "USB", 26, 1),
            generateChannelLinks(t.sources, "S/PDIF", 2, 1),
        });
        // The second headphone pair has the lower identifiers; the loopback pair stands in the
        // place of host recording channels 9 and 10, which do not exist.
        t.destinations = joined({
            generateChannels<Destination>(ChannelType::analogue, 0x80, 10, "Monitor", 1),
            channels<vov::DestinationId>({
                { 0x8C, ChannelType::headphones, "Headphone 1L", "1L" },
                { 0x8D, ChannelType::headphones, "Headphone 1R", "1R" },
                { 0x8A, ChannelType::headphones, "Headphone 2L", "2L" },
                { 0x8B, ChannelType::headphones, "Headphone 2R", "2R" },
            }),
            generateChannels<Destination>(ChannelType::bluetooth, 0x8E, 2, "Bluetooth", 1),
            generateChannels<Destination>(ChannelType::spdif, 0x180, 2, "S/PDIF", 1),
            generateChannels<Destination>(ChannelType::adat, 0x200, 16, "ADAT", 1),
            generateChannels<Destination>(ChannelType::host, 0x600, 8, "USB", 1),
            channels<vov::DestinationId>({
                { 0x608, ChannelType::host, "Loopback 1", "1" },
                { 0x609, ChannelType::host, "Loopback 2", "2" },
            }),
            generateChannels<Destination>(ChannelType::host, 0x60A, 16, "USB", 11),
            generateChannels<Destination>(ChannelType::mixer, 0x300, 26, "Mixer USB", 1),
            generateChannels<Destination>(ChannelType::mixer, 0x31A, 9, "Mixer Analogue", 1),
            channels<vov::DestinationId>({ { 0x323, ChannelType::mixer, "Mixer Microphone 1", "1" } }),
            generateChannels<Destination>(ChannelType::mixer, 0x324, 2, "Mixer Bluetooth", 1),
            generateChannels<Destination>(ChannelType::mixer, 0x326, 2, "Mixer SPDIF", 1),
            generateChannels<Destination>(ChannelType::mixer, 0x328, 16, "Mixer ADAT", 1),
        });
        t.defaultOutputLinks = joined({
            generateChannelLinks(t.destinations, "Monitor", 10, 1),
            resolveLinks(t.destinations,
                {
                    { "Headphone 1L", "Headphone 1R", "Headphones 1", "1" },
                    { "Headphone 2L", "Headphone 2R", "Headphones 2", "2" },
                    { "Loopback 1", "Loopback 2", "Loopback", "" },
                }),
            generateChannelLinks(t.destinations, "S/PDIF", 2, 1),
            generateChannelLinks(t.destinations, "ADAT", 16, 1),
        });
        // Every source with a mixer input feeds it, the microphone and Bluetooth included although
        // the mixer gives them no channel.
        t.staticRoutings = joined({
            generateRoutings(t.sources, t.destinations, "USB", "Mixer USB", 26, 1, 1),
            generateRoutings(t.sources, t.destinations, "Analogue", "Mixer Analogue", 8, 1, 1),
            resolveRoutes(t.sources, t.destinations, { { "Microphone", "Mixer Microphone 1" } }),
            generateRoutings(t.sources, t.destinations, "Bluetooth", "Mixer Bluetooth", 2, 1, 1),
            generateRoutings(t.sources, t.destinations, "S/PDIF", "Mixer SPDIF", 2, 1, 1),
            generateRoutings(t.sources, t.destinations, "ADAT", "Mixer ADAT", 16, 1, 1),
        });
        t.defaultRoutings = routingsOf(t.sources, t.destinations);
        t.allEnabledRoutings = routingsOf(t.sources, t.destinations);
        t.mixes = buildStereoMixes(t.sources, { "Mix A", "Mix B", "Mix C", "Mix D", "Mix E", "Mix F" });
        t.clocks = buildClocks(41, { { "Internal", 1 }, { "S/PDIF", 0 }, { "ADAT Port 1", 0 }, { "ADAT Port 2", 0 } });
        t.defaultMonitorGroups = resolveMonitorGroups(t.sources, t.destinations,
            {
                { vov::MonitorGroup::main, "Monitor 1", "Mixer 1" },
                { vov::MonitorGroup::main, "Monitor 2", "Mixer 2" },
                { vov::MonitorGroup::alternate, "Monitor 3", "USB 3" },
                { vov::MonitorGroup::alternate, "Monitor 4", "USB 4" },
            });
        t.allEnabledMonitorGroups = MonitorGroups {
            { vov::MonitorGroup::main, alternatingMonitorEntries(t.sources, t.destinations, 10, "Mixer 1", "Mixer 2") },
            { vov::MonitorGroup::alternate,
                alternatingMonitorEntries(t.sources, t.destinations, 10, "Mixer 3", "Mixer 4") },
        };
        return t;
    }();
    return built;
}

TAMBERLY_VIRTUAL_MODEL_ACCESSORS

const vov::Routings& allEnabledRoutings()
{
    return *tables().allEnabledRoutings;
}

const vov::Routings& staticRoutings()
{
    return *tables().staticRoutings;
}

const MonitorGroups& defaultMonitorGroups()
{
    return *tables().defaultMonitorGroups;
}

const MonitorGroups& allEnabledMonitorGroups()
{
    return *tables().allEnabledMonitorGroups;
}

vov::Routings makeVesk4thGenRoutings()
{
    return routingsOf(sources(), destinations());
}

DeviceInput::List getDeviceInputs()
{
    auto inputs = inputsWithoutControls(sources());
    for (auto& input : inputs)
    {
        const auto id = input.source.id.validate();
        if (input.source.type != ChannelType::analogue || ! id)
            continue;
        const auto number = id->value();
        input = withPreampControls(std::move(input), pairPartner(number));
        if ((number & ~1) == 0x80)
        {
            input.inputMode = DeviceInput::Mode::line;
            input.availableInputModes = { DeviceInput::Mode::line, DeviceInput::Mode::inst };
        }
    }
    return inputs;
}

DeviceOutput::List getDeviceOutputs()
{
    return outputsWithPortControls(destinations());
}

VirtualMixer buildMixer()
{
    return buildVirtualMixer(sources(), 6,
        { { ChannelType::analogue, 8 }, { ChannelType::spdif, 2 }, { ChannelType::adat, 16 },
            { ChannelType::host, 24 } });
}

State getDefaultState()
{
    return fourthGenMonitoring::defaultStateWithTalkback(tables(), getDeviceInputs(), getDeviceOutputs(), buildMixer());
}

State getAllEnabledState()
{
    auto state = getDefaultState();
    enableAllInputControls(state.inputs);
    return fourthGenMonitoring::allEnabledStateWithTalkback(tables(), std::move(state));
}

} // namespace virtualVesk4thGen

VirtualDevice::Options getTamberlyVesk4thGenOptions(VirtualDevice::InitialState initialState)
{
    const virtualModel::Identity identity { .productId = 0x4E1D,
        .productName = "Tamberly Vesk 4th Gen",
        .firmwareVersion = "4.0.2827.0",
        .serialPrefix = "S0",
        .phantomPowerPerChannel = true,
        .digitalIoModes
        = { vov::DigitalIoMode::coaxialSpdif, vov::DigitalIoMode::opticalSpdif, vov::DigitalIoMode::dualAdat },
        .interfaceModes = { vov::InterfaceModeType::main, vov::InterfaceModeType::adatExpansion },
        .channelAvailability = vov::staticChannelAvailability::make4thGenSpecs(0x4E1D) };
    return virtualModel::buildOptions(identity, virtualVesk4thGen::tables(), initialState,
        virtualVesk4thGen::getDefaultState, virtualVesk4thGen::getAllEnabledState);
}

} // namespace tamberly
