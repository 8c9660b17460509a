#include "device/models/VirtualQuarn4thGen.h"

#include "ModelAccessors.h"

namespace tamberly
{

namespace virtualQuarn4thGen
{

using namespace virtualModel;
using vov::ChannelType;

const Tables& tables()
{
    static const Tables built = []
    {
        Tables t;
        t.sources = joined({
            generateChannels<Source>(ChannelType::analogue, 0x80, 4, "Analogue", 1),
            generateChannels<Source>(ChannelType::host, 0x600, 6, "USB", 1),
            generateChannels<Source>(ChannelType::mixer, 0x300, 6, "Mixer", 1),
            generateChannels<Source>(ChannelType::dsp, 0x306, 2, "DSP", 1),
        });
        t.defaultInputLinks = resolveLinks(t.sources,
            {
                { "Analogue 1", "Analogue 2", "Analogue 1 - 2", "1-2" },
                { "Analogue 3", "Analogue 4", "Analogue 3 - 4", "3-4" },
                { "USB 1", "USB 2", "USB 1 - 2", "1-2" },
                { "USB 3", "USB 4", "USB 3 - 4", "3-4" },
                { "USB 5", "USB 6", "USB 5 - 6", "5-6" },
                { "DSP 1", "DSP 2", "DSP 1 - 2", "1-2" },
            });
        t.destinations = channels<vov::DestinationId>({
            { 0x80, ChannelType::analogue, "Monitor 1", "1" },
            { 0x81, ChannelType::analogue, "Monitor 2", "2" },
            { 0x82, ChannelType::analogue, "Monitor 3", "3" },
            { 0x83, ChannelType::analogue, "Monitor 4", "4" },
            { 0x84, ChannelType::headphones, "Headphone L", "" },
            { 0x85, ChannelType::headphones, "Headphone R", "" },
            { 0x600, ChannelType::host, "USB 1", "1" },
            { 0x601, ChannelType::host, "USB 2", "2" },
            { 0x602, ChannelType::host, "USB 3", "3" },
            { 0x603, ChannelType::host, "USB 4", "4" },
            { 0x604, ChannelType::host, "Loopback 1", "1" },
            { 0x605, ChannelType::host, "Loopback 2", "2" },
        });
        t.destinations = joined({
            t.destinations,
            generateChannels<Destination>(ChannelType::mixer, 0x300, 10, "Mixer", 1),
            generateChannels<Destination>(ChannelType::dsp, 0x30A, 2, "DSP", 1),
        });
        t.defaultOutputLinks = resolveLinks(t.destinations,
            {
                { "Monitor 1", "Monitor 2", "Monitor 1 - 2", "1 - 2" },
                { "Monitor 3", "Monitor 4", "Monitor 3 - 4", "3 - 4" },
                { "Headphone L", "Headphone R", "Headphones", "" },
                { "Loopback 1", "Loopback 2", "Loopback", "" },
            });
        t.defaultRoutings = resolveRoutes(t.sources, t.destinations,
            {
                { "Analogue 1", "DSP 1" },
                { "Analogue 2", "DSP 2" },
                { "DSP 1", "USB 1" },
                { "DSP 2", "USB 2" },
                { "Analogue 3", "USB 3" },
                { "Analogue 4", "USB 4" },
                { "Mixer 5", "Loopback 1" },
                { "Mixer 6", "Loopback 2" },
                { "DSP 1", "Mixer 1" },
                { "DSP 2", "Mixer 2" },
                { "Analogue 3", "Mixer 3" },
                { "Analogue 4", "Mixer 4" },
                { "USB 1", "Mixer 5" },
                { "USB 2", "Mixer 6" },
                { "USB 3", "Mixer 7" },
                { "USB 4", "Mixer 8" },
                { "USB 5", "Mixer 9" },
                { "USB 6", "Mixer 10" },
                { "Mixer 1", "Monitor 1" },
                { "Mixer 2", "Monitor 2" },
                { "Mixer 3", "Monitor 3" },
                { "Mixer 4", "Monitor 4" },
                { "Mixer 1", "Headphone L" },
                { "Mixer 2", "Headphone R" },
            });
        t.allEnabledRoutings = resolveRoutes(t.sources, t.destinations,
            {
                { "Analogue 1", "DSP 1" },
                { "Analogue 2", "DSP 2" },
                { "DSP 1", "USB 1" },
                { "DSP 2", "USB 2" },
                { "Analogue 3", "USB 3" },
                { "Analogue 4", "USB 4" },
                { "DSP 1", "Mixer 1" },
                { "DSP 2", "Mixer 2" },
                { "Analogue 3", "Mixer 3" },
                { "Analogue 4", "Mixer 4" },
                { "USB 1", "Mixer 5" },
                { "USB 2", "Mixer 6" },
                { "USB 3", "Mixer 7" },
                { "USB 4", "Mixer 8" },
                { "USB 5", "Mixer 9" },
                { "USB 6", "Mixer 10" },
                { "Mixer 1", "Monitor 1" },
                { "Mixer 2", "Monitor 2" },
                { "Mixer 1", "Monitor 3" },
                { "Mixer 2", "Monitor 4" },
                { "Mixer 1", "Loopback 1" },
                { "Mixer 2", "Loopback 2" },
                { "Mixer 1", "Headphone L" },
                { "Mixer 2", "Headphone R" },
            });
        t.mixes = buildStereoMixes(t.sources, { "Mix A", "Mix B", "Mix C" });
        t.clocks = buildClocks(41, { { "Internal", 1 } });
        return t;
    }();
    return built;
}

TAMBERLY_VIRTUAL_MODEL_ACCESSORS

const vov::Routings& allEnabledRoutings()
{
    return *tables().allEnabledRoutings;
}

DeviceInput::List getDeviceInputs()
{
    auto inputs = inputsWithoutControls(sources());
    for (auto& input : inputs)
    {
        const auto id = input.source.id.validate();
        if (! id)
            continue;
        if (id->value() == 0x80 || id->value() == 0x81)
        {
            input = withPreampControls(std::move(input), vov::SourceId { id->value() == 0x80 ? 0x81 : 0x80 });
            input.inputMode = DeviceInput::Mode::line;
            input.availableInputModes = { DeviceInput::Mode::line, DeviceInput::Mode::inst };
        }
        else if (id->value() == 0x82 || id->value() == 0x83)
        {
            input = withLineBoostControls(std::move(input));
        }
    }
    return inputs;
}

DeviceOutput::List getDeviceOutputs()
{
    auto outputs = DeviceOutput::fromDestinations(destinations());
    for (auto& output : outputs)
    {
        const auto& channel = output.destination;
        if (channel.type == ChannelType::analogue || channel.type == ChannelType::headphones
            || channel.name == "Loopback 1" || channel.name == "Loopback 2")
            output.splitToMono = false;
    }
    return outputs;
}

VirtualMixer buildMixer()
{
    const auto first = sourceId("Mixer 1").validate().value().value();
    VirtualMixer mixer;
    for (const auto offset : { 0, 2, 4 })
    {
        VirtualMixer::Mix bus;
        bus.level = decibels(0.0);
        bus.mute = false;
        addMixerChannels(bus, sources(), ChannelType::dsp, 2);
        bus.channels.try_emplace(sourceId("Analogue 3"));
        bus.channels.try_emplace(sourceId("Analogue 4"));
        addMixerChannels(bus, sources(), ChannelType::host, 6);
        mixer.mixes.try_emplace(vov::MixId { first + offset }, std::move(bus));
    }
    return mixer;
}

namespace
{

std::map<vov::SourceId, bool> defaultMixerSplitToMono()
{
    return { { sourceId("Analogue 3"), true }, { sourceId("DSP 1"), true }, { sourceId("USB 1"), false },
        { sourceId("USB 3"), false }, { sourceId("USB 5"), false } };
}

} // namespace

State getDefaultState()
{
    auto state = stateFromTables(tables(), getDeviceInputs(), getDeviceOutputs(), buildMixer());
    state.ledBrightness = vov::LedBrightness::high;
    state.ledSleep = vov::Enabled { true };
    state.autoGainTargetLevel = decibels(-18.0);
    state.mixerSplitToMono = defaultMixerSplitToMono();
    return state;
}

State getAllEnabledState()
{
    auto state = getDefaultState();
    enableAllInputControls(state.inputs);
    enableAllSplitToMono(state.outputs);
    enableAllMixerChannels(*state.mixer, vov::PanPosition::construct(1.0f));
    state.routings = allEnabledRoutings();
    state.mixerSplitToMono = allSetTo(defaultMixerSplitToMono(), true);
    state.ledBrightness = vov::LedBrightness::low;
    state.ledSleep = vov::Enabled { false };
    state.autoGainTargetLevel = decibels(-6.0);
    return state;
}

} // namespace virtualQuarn4thGen

VirtualDevice::Options getTamberlyQuarn4thGenOptions(VirtualDevice::InitialState initialState)
{
    const virtualModel::Identity identity { .productId = 0x4E1A,
        .productName = "Tamberly Quarn 4th Gen",
        .firmwareVersion = "3.0.2452.0",
        .serialPrefix = "TQ",
        .phantomPowerPerChannel = true };
    return virtualModel::buildOptions(identity, virtualQuarn4thGen::tables(), initialState,
        virtualQuarn4thGen::getDefaultState, virtualQuarn4thGen::getAllEnabledState);
}

} // namespace tamberly
