#include "device/models/VirtualDuon4thGen.h"

#include "ModelAccessors.h"

namespace tamberly
{

namespace virtualDuon4thGen
{

using namespace virtualModel;
using vov::ChannelType;

const Tables& tables()
{
    static const Tables built = []
    {
        Tables t;
        t.sources = channels<vov::SourceId>({
            { 0x80, ChannelType::analogue, "Analogue 1", "1" },
            { 0x81, ChannelType::analogue, "Analogue 2", "2" },
            { 0x600, ChannelType::host, "USB 1", "1" },
            { 0x601, ChannelType::host, "USB 2", "2" },
            { 0x300, ChannelType::mixer, "Mixer 1", "1" },
            { 0x301, ChannelType::mixer, "Mixer 2", "2" },
            { 0x302, ChannelType::mixer, "Mixer 3", "3" },
            { 0x303, ChannelType::mixer, "Mixer 4", "4" },
            { 0x304, ChannelType::dsp, "DSP 1", "1" },
            { 0x305, ChannelType::dsp, "DSP 2", "2" },
        });
        t.defaultInputLinks = resolveLinks(t.sources, { { "USB 1", "USB 2", "USB 1 - 2", "1-2" } });
        t.destinations = channels<vov::DestinationId>({
            { 0x80, ChannelType::analogue, "Monitor 1", "1" },
            { 0x81, ChannelType::analogue, "Monitor 2", "2" },
            { 0x600, ChannelType::host, "USB 1", "1" },
            { 0x601, ChannelType::host, "USB 2", "2" },
            { 0x602, ChannelType::host, "Loopback 1", "" },
            { 0x603, ChannelType::host, "Loopback 2", "" },
            { 0x300, ChannelType::mixer, "Mixer 1", "1" },
            { 0x301, ChannelType::mixer, "Mixer 2", "2" },
            { 0x302, ChannelType::mixer, "Mixer 3", "3" },
            { 0x303, ChannelType::mixer, "Mixer 4", "4" },
            { 0x304, ChannelType::dsp, "DSP 1", "1" },
            { 0x305, ChannelType::dsp, "DSP 2", "2" },
        });
        t.defaultOutputLinks = resolveLinks(t.destinations,
            {
                { "Monitor 1", "Monitor 2", "Monitor 1 - 2", "1 - 2" },
                { "Loopback 1", "Loopback 2", "Loopback", "" },
            });
        t.defaultRoutings = resolveRoutes(t.sources, t.destinations,
            {
                { "Analogue 1", "DSP 1" },
                { "Analogue 2", "DSP 2" },
                { "DSP 1", "Mixer 3" },
                { "DSP 2", "Mixer 4" },
                { "DSP 1", "USB 1" },
                { "DSP 2", "USB 2" },
                { "Mixer 3", "Loopback 1" },
                { "Mixer 4", "Loopback 2" },
                { "USB 1", "Mixer 1" },
                { "USB 2", "Mixer 2" },
                { "Mixer 1", "Monitor 1" },
                { "Mixer 2", "Monitor 2" },
            });
        t.mixes = buildStereoMixes(t.sources, { "Direct Monitor", "Loopback" });
        t.clocks = buildClocks(41, { { "Internal", 1 } });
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
        if (input.source.type != ChannelType::analogue)
            continue;
        const auto id = input.source.id.validate().value();
        input = withPreampControls(std::move(input), vov::SourceId { id.value() == 0x80 ? 0x81 : 0x80 });
        input.inputMode = DeviceInput::Mode::line;
        input.availableInputModes = { DeviceInput::Mode::line, DeviceInput::Mode::inst };
    }
    return inputs;
}

VirtualMixer buildDuonMixer(const std::vector<vov::Mix>& mixes)
{
    return buildMixerOfMixes(sources(), mixes, { { ChannelType::host, 2 }, { ChannelType::dsp, 2 } });
}

State getDefaultState()
{
    auto state = stateFromTables(
        tables(), getDeviceInputs(), DeviceOutput::fromDestinations(destinations()), buildDuonMixer(mixes()));
    state.directMonitorEnabled = false;
    state.directMonitorMode = vov::DirectMonitorMode::mono;
    state.videoCallModeEnabled = false;
    state.streamingMode = vov::StreamingMode::off;
    state.ledBrightness = vov::LedBrightness::high;
    state.ledSleep = vov::Enabled { true };
    state.autoGainTargetLevel = decibels(-18.0);
    return state;
}

State getAllEnabledState()
{
    auto state = getDefaultState();
    state.directMonitorEnabled = true;
    state.directMonitorMode = vov::DirectMonitorMode::stereo;
    state.videoCallModeEnabled = true;
    state.streamingMode = vov::StreamingMode::streaming;
    state.ledBrightness = vov::LedBrightness::low;
    state.ledSleep = vov::Enabled { false };
    state.autoGainTargetLevel = decibels(-6.0);
    enableAllInputControls(state.inputs);
    // The Duon's all-enabled mixer keeps its pans.
    enableAllMixerChannels(*state.mixer, std::nullopt);
    return state;
}

} // namespace virtualDuon4thGen

VirtualDevice::Options getTamberlyDuon4thGenOptions(VirtualDevice::InitialState initialState)
{
    const virtualModel::Identity identity { .productId = 0x4E19,
        .productName = "Tamberly Duon 4th Gen",
        .firmwareVersion = "3.0.2452.0",
        .serialPrefix = "TD" };
    return virtualModel::buildOptions(identity, virtualDuon4thGen::tables(), initialState,
        virtualDuon4thGen::getDefaultState, virtualDuon4thGen::getAllEnabledState);
}

VirtualDevice::Options getTamberlyDuonFF4thGenOptions(VirtualDevice::InitialState initialState)
{
    auto options = getTamberlyDuon4thGenOptions(initialState);
    options.serialNumber.at(1) = 'Y';
    return options;
}

} // namespace tamberly
