#include "device/models/VirtualVesk3rdGen.h"

#include "ModelAccessors.h"
#include "SecondGenLayout.h"

namespace tamberly
{

namespace virtualVesk3rdGen
{

using namespace virtualModel;
using vov::ChannelType;

const Tables& tables()
{
    static const Tables built = []
    {
        Tables t;
        // The internal microphone does not continue the analogue run.
        t.sources = joined({
            generateChannels<Source>(ChannelType::analogue, 0x80, 8, "Analogue", 1),
            generateChannels<Source>(ChannelType::analogueInternal, 0x136, 1, "Tamberly Internal Mic", 1),
            generateChannels<Source>(ChannelType::spdif, 0x180, 2, "S/PDIF", 1),
            generateChannels<Source>(ChannelType::adat, 0x200, 8, "ADAT", 1),
            generateChannels<Source>(ChannelType::host, 0x600, 20, "USB", 1),
            generateChannels<Source>(ChannelType::mixer, 0x300, 12, "Mixer", 1),
        });
        t.defaultInputLinks = joined({
            generateChannelLinks(t.sources, "Analogue", 8, 1),
            generateChannelLinks(t.sources, "ADAT", 8, 1),
            generateChannelLinks(t.sources, "USB", 20, 1),
            generateChannelLinks(t.sources, "S/PDIF", 2, 1),
        });
        t.destinations = joined({
            generateChannels<Destination>(ChannelType::analogue, 0x80, 6, "Monitor", 1),
            secondGenLayout::monitorsSharedWithHeadphones(),
            generateChannels<Destination>(ChannelType::spdif, 0x180, 2, "S/PDIF", 1),
            generateChannels<Destination>(ChannelType::adat, 0x200, 8, "ADAT", 1),
            generateChannels<Destination>(ChannelType::host, 0x600, 8, "USB", 1),
            channels<vov::DestinationId>({
                { 0x608, ChannelType::host, "Loopback 1", "1" },
                { 0x609, ChannelType::host, "Loopback 2", "2" },
            }),
            generateChannels<Destination>(ChannelType::host, 0x60A, 10, "USB", 11),
            generateChannels<Destination>(ChannelType::mixer, 0x300, 25, "Mixer", 1),
        });
        t.defaultOutputLinks = joined({
            generateChannelLinks(t.destinations, "Monitor", 6, 1),
            secondGenLayout::monitorHeadphoneLinks(t.destinations),
            resolveLinks(t.destinations, { { "Loopback 1", "Loopback 2", "Loopback", "" } }),
            generateChannelLinks(t.destinations, "S/PDIF", 2, 1),
            generateChannelLinks(t.destinations, "ADAT", 8, 1),
        });
        const RouteRuns run { t.sources, t.destinations };
        // "Monitor 1" and "Monitor 2" are fed twice, by host playback and then by "Mix A", as the
        // hardware's own routing is.
        t.defaultRoutings = joined({
            run("Analogue", "USB", 8, 1, 1),
            run("S/PDIF", "USB", 2, 1, 11),
            run("ADAT", "USB", 8, 1, 13),
            run("USB", "Loopback", 2, 1, 1),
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
            run("ADAT", "Mixer", 8, 1, 17),
            run("Tamberly Internal Mic", "Mixer", 1, 1, 25),
        });
        t.mixes = buildStereoMixes(t.sources, { "Mix A", "Mix B", "Mix C", "Mix D", "Mix E", "Mix F" });
        t.clocks = buildClocks(41, { { "Internal", 1 }, { "S/PDIF", 0 }, { "ADAT", 0 } });
        return t;
    }();
    return built;
}

TAMBERLY_VIRTUAL_MODEL_ACCESSORS

DeviceInput::List getDeviceInputs()
{
    auto inputs = inputsWithoutControls(sources());
    for (auto& input : inputs)
    {
        const auto id = input.source.id.validate();
        if (input.source.type != ChannelType::analogue || ! id)
            continue;
        input.phantomPower = false;
        input.velvane = false;
        input.pad = false;
        input.linkedChannelId = pairPartner(id->value());
        if (id->value() == 0x80 || id->value() == 0x81)
        {
            input.availableInputModes = { DeviceInput::Mode::line, DeviceInput::Mode::inst };
            input.inputMode = DeviceInput::Mode::line;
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
        { { ChannelType::analogue, 8 }, { ChannelType::spdif, 2 }, { ChannelType::adat, 8 },
            { ChannelType::host, 20 } });
}

State getDefaultState()
{
    auto state = secondGenLayout::defaultState(tables(), getDeviceInputs(), getDeviceOutputs(), buildMixer(),
        secondGenLayout::monitorHardwareControl(destinations()));
    state.talkbackEnabled = false;
    state.talkbackActive = false;
    state.talkbackDestinations = std::vector<vov::MixId> {};
    state.talkbackSourceLevel = talkbackSourceLevel(0.0);
    // The active group stands without any monitor groups, as on the hardware's description.
    state.alternateMonitorSwitchingEnabled = true;
    state.activeMonitorGroup = vov::MonitorGroup::main;
    state.interfaceMode = vov::InterfaceModeType::main;
    state.phantomPowerPersist = false;
    return state;
}

State getAllEnabledState()
{
    auto state = secondGenLayout::allEnabledState(getDefaultState());
    state.talkbackEnabled = true;
    state.talkbackDestinations = mixIds(mixes());
    state.talkbackSourceLevel = talkbackSourceLevel(-10.0);
    state.activeMonitorGroup = vov::MonitorGroup::alternate;
    state.digitalIoMode = vov::DigitalIoMode::dualAdat;
    state.phantomPowerPersist = true;
    return state;
}

} // namespace virtualVesk3rdGen

VirtualDevice::Options getTamberlyVesk3rdGenOptions(VirtualDevice::InitialState initialState)
{
    const virtualModel::Identity identity { .productId = 0x4E15,
        .productName = "Tamberly Vesk 3rd Gen",
        .firmwareVersion = "0.0.1644.0",
        .serialPrefix = "P9",
        .firmwareIsEncrypted = false,
        .phantomPowerGroupSize = 4,
        .digitalIoModes
        = { vov::DigitalIoMode::coaxialSpdif, vov::DigitalIoMode::opticalSpdif, vov::DigitalIoMode::dualAdat },
        .interfaceModes = { vov::InterfaceModeType::main, vov::InterfaceModeType::adatExpansion },
        .channelAvailability = vov::staticChannelAvailability::make3rdGenSpecs(0x4E15) };
    return virtualModel::buildOptions(identity, virtualVesk3rdGen::tables(), initialState,
        virtualVesk3rdGen::getDefaultState, virtualVesk3rdGen::getAllEnabledState);
}

} // namespace tamberly
