#include "device/models/VirtualNarvo2ndGen.h"

#include "ModelAccessors.h"
#include "SecondGenLayout.h"

namespace tamberly
{

namespace virtualNarvo2ndGen
{

using namespace virtualModel;
using vov::ChannelType;

const Tables& tables()
{
    static const Tables built = []
    {
        Tables t;
        t.sources = joined({
            generateChannels<Source>(ChannelType::analogue, 0x80, 8, "Analogue", 1),
            generateChannels<Source>(ChannelType::spdif, 0x180, 2, "S/PDIF", 1),
            generateChannels<Source>(ChannelType::adat, 0x200, 8, "ADAT", 1),
            generateChannels<Source>(ChannelType::host, 0x600, 8, "USB", 1),
            generateChannels<Source>(ChannelType::mixer, 0x300, 8, "Mixer", 1),
        });
        t.defaultInputLinks = joined({
            generateChannelLinks(t.sources, "Analogue", 8, 1),
            generateChannelLinks(t.sources, "ADAT", 8, 1),
            generateChannelLinks(t.sources, "USB", 8, 1),
            generateChannelLinks(t.sources, "S/PDIF", 2, 1),
        });
        // The headphone outputs are analogue ports, not of the headphone type.
        t.destinations = joined({
            channels<vov::DestinationId>({
                { 0x80, ChannelType::analogue, "Monitor 1", "1" },
                { 0x81, ChannelType::analogue, "Monitor 2", "2" },
                { 0x82, ChannelType::analogue, "Headphone 1L", "1L" },
                { 0x83, ChannelType::analogue, "Headphone 1R", "1R" },
                { 0x84, ChannelType::analogue, "Headphone 2L", "2L" },
                { 0x85, ChannelType::analogue, "Headphone 2R", "2R" },
            }),
            generateChannels<Destination>(ChannelType::spdif, 0x180, 2, "S/PDIF", 1),
            generateChannels<Destination>(ChannelType::host, 0x600, 18, "USB", 1),
            generateChannels<Destination>(ChannelType::mixer, 0x300, 18, "Mixer", 1),
        });
        t.defaultOutputLinks = joined({
            resolveLinks(t.destinations,
                {
                    { "Monitor 1", "Monitor 2", "Monitor 1 - 2", "1 - 2" },
                    { "Headphone 1L", "Headphone 1R", "Headphones 1", "" },
                    { "Headphone 2L", "Headphone 2R", "Headphones 2", "" },
                }),
            generateChannelLinks(t.destinations, "S/PDIF", 2, 1),
        });
        const RouteRuns run { t.sources, t.destinations };
        t.defaultRoutings = joined({
            run("Analogue", "USB", 8, 1, 1),
            run("S/PDIF", "USB", 2, 1, 9),
            run("ADAT", "USB", 8, 1, 11),
            resolveRoutes(t.sources, t.destinations,
                {
                    { "Mixer 1", "Monitor 1" },
                    { "Mixer 2", "Monitor 2" },
                    { "Mixer 1", "Headphone 1L" },
                    { "Mixer 2", "Headphone 1R" },
                    { "Mixer 3", "Headphone 2L" },
                    { "Mixer 4", "Headphone 2R" },
                }),
            run("USB", "S/PDIF", 2, 7, 1),
            run("USB", "Mixer", 6, 1, 1),
            run("Analogue", "Mixer", 8, 1, 7),
            run("S/PDIF", "Mixer", 2, 1, 15),
            run("ADAT", "Mixer", 2, 1, 17),
        });
        t.mixes = buildStereoMixes(t.sources, { "Mix A", "Mix B", "Mix C", "Mix D" });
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
        const auto number = id->value();
        if (number == 0x80 || number == 0x81)
        {
            input.availableInputModes = { DeviceInput::Mode::line, DeviceInput::Mode::inst };
            input.inputMode = DeviceInput::Mode::line;
        }
        if (number >= 0x80 && number <= 0x83)
            input.pad = false;
        input.linkedChannelId = pairPartner(number);
    }
    return inputs;
}

DeviceOutput::List getDeviceOutputs()
{
    return outputsWithPortControls(destinations());
}

VirtualMixer buildMixer()
{
    return buildVirtualMixer(sources(), 4, secondGenLayout::eightHostMixerGroups());
}

State getDefaultState()
{
    return secondGenLayout::defaultState(tables(), getDeviceInputs(), getDeviceOutputs(), buildMixer(),
        { { destinationId("Monitor 1"), true }, { destinationId("Monitor 2"), true } });
}

State getAllEnabledState()
{
    return secondGenLayout::allEnabledState(getDefaultState());
}

} // namespace virtualNarvo2ndGen

VirtualDevice::Options getTamberlyNarvo2ndGenOptions(VirtualDevice::InitialState initialState)
{
    const virtualModel::Identity identity { .productId = 0x4E04,
        .productName = "Tamberly Narvo 2nd Gen",
        .firmwareVersion = "0.0.1583.0",
        .serialPrefix = "P5",
        .firmwareIsEncrypted = false,
        .digitalIoModes = { vov::DigitalIoMode::coaxialSpdif, vov::DigitalIoMode::opticalSpdif },
        .channelAvailability = vov::staticChannelAvailability::make3rdGenSpecs(0x4E04) };
    return virtualModel::buildOptions(identity, virtualNarvo2ndGen::tables(), initialState,
        virtualNarvo2ndGen::getDefaultState, virtualNarvo2ndGen::getAllEnabledState);
}

} // namespace tamberly
