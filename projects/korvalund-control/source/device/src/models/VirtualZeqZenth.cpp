/*
 * Describes one simulated interface: its channels, links, routes, mixes, clocks and monitor
 * groups, and the two states it can start in. tables() holds the fixed data, built once, and the
 * functions after it turn that data into inputs, outputs and a mixer. The default state is
 * assembled from these, and the all-enabled state is the default state with its controls switched
 * on or turned up. The final function joins the product's identity to the tables and hands over
 * both state builders uncalled.
 */
#include "device/models/VirtualZeqZenth.h"

#include "FourthGenMonitoring.h"
#include "ModelAccessors.h"

namespace tamberly
{

namespace virtualZeqZenth
{

using namespace virtualModel;
using vov::ChannelType;

namespace
{

// Offers all four modes whatever the current value is, with one availability flag shared by them.
// The value stands apart from the flag: impedance(high, false) has high selected while no option
// can be chosen.
vov::ValueWithOptions<vov::ImpedanceMode> impedance(vov::ImpedanceMode value, bool available)
{
    vov::ValueWithOptions<vov::ImpedanceMode> control { value, {} };
    for (const auto mode :
        { vov::ImpedanceMode::low, vov::ImpedanceMode::zeq110, vov::ImpedanceMode::med, vov::ImpedanceMode::high })
        control.options.push_back({ mode, vov::Available { available } });
    return control;
}

// The range starts at 0 dB and ends at 79 dB for the two Zeq preamps or 70 dB for the others. The
// level is not clamped, so callers must pass one that fits.
DeviceInput::LevelWithRange gain(double level, bool zeqPreamp)
{
    return { decibels(level), { decibels(0.0), decibels(zeqPreamp ? 79.0 : 70.0) }, std::nullopt };
}

} // namespace

// The order of the steps matters: links and routes are resolved by channel name, so sources and
// destinations must be filled before them, and a renamed channel must be renamed in every run,
// link and route that mentions it.
const Tables& tables()
{
    static const Tables built = []
    {
        Tables t;
        // Each generated run takes its first id, its count and the number of its first name:
        // "Analogue" 1 to 8 get ids 0x80 to 0x87. The microphone has a type of its own, which
        // keeps it out of the code below that picks analogue channels.
        t.sources = joined({
            generateChannels<Source>(ChannelType::analogue, 0x80, 8, "Analogue", 1),
            channels<vov::SourceId>({ { 0x89, ChannelType::analogueInternal, "Microphone", "" } }),
            generateChannels<Source>(ChannelType::spdif, 0x180, 2, "S/PDIF", 1),
            generateChannels<Source>(ChannelType::adat, 0x200, 16, "ADAT", 1),
            generateChannels<Source>(ChannelType::host, 0x600, 26, "USB", 1),
            generateChannels<Source>(ChannelType::mixer, 0x300, 12, "Mixer", 1),
        });
        // Mixer channels and the microphone get no default link.
        t.defaultInputLinks = joined({
            generateChannelLinks(t.sources, "Analogue", 8, 1),
            generateChannelLinks(t.sources, "ADAT", 16, 1),
            generateChannelLinks(t.sources, "USB", 26, 1),
            generateChannelLinks(t.sources, "S/PDIF", 2, 1),
        });
        // The loopback pair stands in the place of host recording channels 9 and 10.
        t.destinations = joined({
            generateChannels<Destination>(ChannelType::analogue, 0x80, 12, "Monitor", 1),
            channels<vov::DestinationId>({
                { 0x8C, ChannelType::headphones, "Headphone 1L", "1L" },
                { 0x8D, ChannelType::headphones, "Headphone 1R", "1R" },
                { 0x8E, ChannelType::headphones, "Headphone 2L", "2L" },
                { 0x8F, ChannelType::headphones, "Headphone 2R", "2R" },
            }),
            generateChannels<Destination>(ChannelType::spdif, 0x180, 2, "S/PDIF", 1),
            generateChannels<Destination>(ChannelType::adat, 0x200, 16, "ADAT", 1),
            generateChannels<Destination>(ChannelType::host, 0x600, 8, "USB", 1),
            generateChannels<Destination>(ChannelType::host, 0x608, 2, "Loopback", 1),
            generateChannels<Destination>(ChannelType::host, 0x60A, 16, "USB", 11),
            generateChannels<Destination>(ChannelType::mixer, 0x300, 26, "Mixer USB", 1),
            generateChannels<Destination>(ChannelType::mixer, 0x31A, 9, "Mixer Analogue", 1),
            generateChannels<Destination>(ChannelType::mixer, 0x323, 1, "Mixer Microphone", 1),
            generateChannels<Destination>(ChannelType::mixer, 0x324, 2, "Mixer SPDIF", 1),
            generateChannels<Destination>(ChannelType::mixer, 0x326, 16, "Mixer ADAT", 1),
        });
        // The headphone and loopback pairs are spelled out because each carries a pair name of its
        // own. The USB recording channels and the mixer inputs are left unlinked.
        t.defaultOutputLinks = joined({
            generateChannelLinks(t.destinations, "Monitor", 12, 1),
            resolveLinks(t.destinations,
                {
                    { "Headphone 1L", "Headphone 1R", "Headphones 1", "1" },
                    { "Headphone 2L", "Headphone 2R", "Headphones 2", "2" },
                    { "Loopback 1", "Loopback 2", "Loopback", "" },
                }),
            generateChannelLinks(t.destinations, "S/PDIF", 2, 1),
            generateChannelLinks(t.destinations, "ADAT", 16, 1),
        });
        // A run is called with the count, the first source number and the first destination
        // number.
        const RouteRuns run { t.sources, t.destinations };
        // Every source with a mixer input feeds it, the microphone included although the mixer
        // gives it no channel.
        t.staticRoutings = joined({
            run("USB", "Mixer USB", 26, 1, 1),
            run("Analogue", "Mixer Analogue", 8, 1, 1),
            resolveRoutes(t.sources, t.destinations, { { "Microphone", "Mixer Microphone 1" } }),
            run("S/PDIF", "Mixer SPDIF", 2, 1, 1),
            run("ADAT", "Mixer ADAT", 16, 1, 1),
        });
        // Recording skips USB 9 and 10, which exist only under the loopback name: S/PDIF goes to
        // USB 11 and 12, and ADAT 1 to 8 to USB 13 to 20. Playback 15 to 26 fills ADAT 1 to 12;
        // that uses up the 26 playback channels, so the last four ADAT outputs start again from
        // USB 1 to 4.
        t.defaultRoutings = joined({
            run("Analogue", "USB", 8, 1, 1),
            run("S/PDIF", "USB", 2, 1, 11),
            run("ADAT", "USB", 8, 1, 13),
            run("USB", "Loopback", 2, 1, 1),
            run("USB", "Monitor", 12, 1, 1),
            resolveRoutes(t.sources, t.destinations,
                {
                    { "Mixer 1", "Headphone 2L" },
                    { "Mixer 2", "Headphone 2R" },
                    { "Mixer 1", "Headphone 1L" },
                    { "Mixer 2", "Headphone 1R" },
                }),
            run("USB", "S/PDIF", 2, 13, 1),
            run("USB", "ADAT", 12, 15, 1),
            run("USB", "ADAT", 4, 1, 13),
        });
        // Copied, so it has to follow the default routes; both states share the same routing.
        t.allEnabledRoutings = t.defaultRoutings;
        // Six stereo mixes account for the 12 "Mixer" sources, and buildMixer() passes the same
        // six. The three must change together.
        t.mixes = buildStereoMixes(t.sources, { "Mix A", "Mix B", "Mix C", "Mix D", "Mix E", "Mix F" });
        t.clocks = buildClocks(41,
            { { "Internal", 1 }, { "S/PDIF", 0 }, { "ADAT Port 1", 0 }, { "ADAT Port 2", 0 }, { "Word Clock", 0 } });
        // The default groups hold both alternates, empty.
        t.defaultMonitorGroups = MonitorGroups {
            { vov::MonitorGroup::main, alternatingMonitorEntries(t.sources, t.destinations, 2, "Mixer 1", "Mixer 2") },
            { vov::MonitorGroup::alternate, {} },
            { vov::MonitorGroup::alternate2, {} },
        };
        // Main grows from 2 entries to 12, and the first alternate gets 12 entries fed by the
        // second mix pair. Unlike the default groups, this set has no entry for the second
        // alternate.
        t.allEnabledMonitorGroups = MonitorGroups {
            { vov::MonitorGroup::main, alternatingMonitorEntries(t.sources, t.destinations, 12, "Mixer 1", "Mixer 2") },
            { vov::MonitorGroup::alternate,
                alternatingMonitorEntries(t.sources, t.destinations, 12, "Mixer 3", "Mixer 4") },
        };
        return t;
    }();
    return built;
}

TAMBERLY_VIRTUAL_MODEL_ACCESSORS

const vov::Routings& allEnabledRoutings()
{
    // Dereferenced without a check here and in the three accessors below, which holds because
    // tables() fills all four fields before it returns.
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

bool isEven(int value)
{
    return (value & 1) == 0;
}

// An id that does not validate counts as an ordinary preamp, so the value is read only after the
// check.
bool isZeqPreamp(vov::SourceId id)
{
    const auto valid = id.validate();
    return valid && (valid->value() == 0x80 || valid->value() == 0x81);
}

DeviceInput::List getDeviceInputs()
{
    using Mode = DeviceInput::Mode;
    // Worked out once on a blank input and copied to each channel below. Only this one field is
    // taken from the helper's result.
    const auto lineBoost = withLineBoostControls(DeviceInput {}).lineBoost;
    auto inputs = inputsWithoutControls(sources());
    for (auto& input : inputs)
    {
        const auto id = input.source.id.validate();
        // Skipped inputs stay as inputsWithoutControls() made them, the microphone among them.
        if (input.source.type != ChannelType::analogue || ! id)
            continue;
        const bool zeqPreamp = isZeqPreamp(input.source.id);
        input.inputMode = Mode::mic;
        input.availableInputModes
            = zeqPreamp ? std::vector { Mode::mic, Mode::line, Mode::inst } : std::vector { Mode::mic, Mode::line };
        input.phantomPower = false;
        input.velvane = false;
        input.lineBoost = lineBoost;
        // The gain range depends on the preamp, so the same flag must be passed wherever the gain
        // is rebuilt.
        input.preampGain = gain(0.0, zeqPreamp);
        input.autoGainInProgress = false;
        input.autoGainResult = pendingAutoGainResult;
        input.autoGainSabotageMode = DeviceInput::AutoGainSabotageMode::dontSabotage;
        input.linkState = false;
        // The partner is recorded although the link starts off. Pairs begin on even ids: 0x80
        // points to 0x81 and 0x81 back to 0x80. A first analogue id that was odd would pair the
        // wrong neighbours.
        input.linkedChannelId = vov::SourceId { isEven(id->value()) ? id->value() + 1 : id->value() - 1 };
        // The two kinds of preamp have separate controls: a channel has either console, impedance,
        // insert and high-pass filter, or drive. A control left unset here means the channel lacks
        // it, and getAllEnabledState() relies on that.
        if (zeqPreamp)
        {
            input.highPassFilter = false;
            input.insert = false;
            // The numbers are the value, the minimum and the maximum, so this starts at 128 in a
            // range of 0 to 255.
            input.console = vov::Console { vov::Enabled { false }, { 128, 0, 255 } };
            input.impedance = impedance(vov::ImpedanceMode::low, true);
        }
        else
        {
            input.drive = vov::Drive { vov::Enabled { false }, { 5, 0, 10 } };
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
    // The groups take 50 channels in all, 8 + 2 + 16 + 24. Host playback gives 24 of its 26
    // channels, and the microphone's type is not listed.
    return buildVirtualMixer(sources(), 6,
        { { ChannelType::analogue, 8 }, { ChannelType::spdif, 2 }, { ChannelType::adat, 16 },
            { ChannelType::host, 24 } });
}

State getDefaultState()
{
    auto state
        = fourthGenMonitoring::defaultStateWithTalkback(tables(), getDeviceInputs(), getDeviceOutputs(), buildMixer());
    state.mainOutputMono = vov::MainOutputMono { vov::Enabled { false }, vov::Available { true } };
    // The names must match those in the destination table, since each id is looked up by name.
    for (const auto* headphone : { "Headphone 1L", "Headphone 1R", "Headphone 2L", "Headphone 2R" })
        state.headphoneMutes[destinationId(headphone)] = false;
    return state;
}

State getAllEnabledState()
{
    auto state = getDefaultState();
    // Inputs go to line, not instrument, and every impedance option is marked unavailable, as
    // the hardware's own all-enabled state has them.
    for (auto& input : state.inputs)
    {
        // Only controls that already hold a value are switched on, so a channel never gains one it
        // lacks. The same test guards each control below.
        for (auto* control :
            { &input.phantomPower, &input.velvane, &input.peakward, &input.insert, &input.highPassFilter })
            if (control->has_value())
                *control = true;
        if (input.drive)
            input.drive = vov::Drive { vov::Enabled { true }, { 10, 0, 10 } };
        if (input.velvaneMode)
            input.velvaneMode = vov::VelvaneMode::presenceAndDrive;
        if (input.inputMode)
            input.inputMode = DeviceInput::Mode::line;
        if (input.impedance)
            input.impedance = impedance(vov::ImpedanceMode::high, false);
        // 50 dB fits both ranges; the range itself is chosen again from the input's id.
        if (input.preampGain)
            input.preampGain = gain(50.0, isZeqPreamp(input.source.id));
        if (input.console)
            input.console = vov::Console { vov::Enabled { true }, { 255, 0, 255 } };
    }
    // The edited state is moved in and replaced by the result, and mono is set on that result.
    state = fourthGenMonitoring::allEnabledStateWithTalkback(tables(), std::move(state));
    state.mainOutputMono = vov::MainOutputMono { vov::Enabled { true }, vov::Available { true } };
    return state;
}

} // namespace virtualZeqZenth

VirtualDevice::Options getZeqZenthOptions(VirtualDevice::InitialState initialState)
{
    const virtualModel::Identity identity { .productId = 0x4E1E,
        .productName = "Zeq Zenth",
        .firmwareVersion = "4.0.2827.0",
        .serialPrefix = "XU",
        .phantomPowerPerChannel = true,
        .digitalIoModes
        = { vov::DigitalIoMode::coaxialSpdif, vov::DigitalIoMode::opticalSpdif, vov::DigitalIoMode::dualAdat },
        .interfaceModes = { vov::InterfaceModeType::main, vov::InterfaceModeType::adatExpansion },
        .channelAvailability = vov::staticChannelAvailability::makeZeqZenthSpecs() };
    return virtualModel::buildOptions(identity, virtualZeqZenth::tables(), initialState,
        virtualZeqZenth::getDefaultState, virtualZeqZenth::getAllEnabledState);
}

} // namespace tamberly
