/*
 * Turns the tables that describe a simulated model, rows of channels, links, routes and monitor
 * groups, into the options and state a virtual device starts with. Rows refer to channels by name,
 * and the resolve functions look these names up, so the channel tables must be built first.
 * Inputs, outputs and mixer are then given their controls, and stateFromTables joins them into a
 * state. buildOptions comes last and calls the state builders it is given. An optional value that
 * is set means the control exists, which the functions enabling all controls depend on.
 */
#include "device/VirtualModel.h"

#include "vov/ChannelFinders.h"

#include <algorithm>
#include <optional>

namespace tamberly
{

namespace virtualModel
{

namespace
{

// Looks a channel up by name for all the resolve functions. A misspelt name in a model's rows
// therefore throws while the model is being built, instead of leaving a link or route without a
// channel.
template <typename Id>
Id findInTable(const std::vector<vov::Channel<Id>>& table, const std::string& name)
{
    // Both a missing name and an unset identifier throw std::bad_optional_access.
    const auto id = vov::findChannelByName(table, name).value().id;
    // The name was found, but its identifier may still be unset; this second check throws in that
    // case.
    return id.validate().value();
}

template <typename Id>
vov::Channel<Id> makeChannel(std::int32_t id, vov::ChannelType type, std::string name, std::string shortName)
{
    // The number serves both as identifier and, narrowed to 16 bits, as the channel's index. The
    // two agree only for 0 to 65535; 65536 would give index 0.
    return vov::Channel<Id> { Id { id }, type, static_cast<std::uint16_t>(id), std::move(name), std::move(shortName) };
}

// Keeps the order of the rows. Both ends are looked up in the same table, so a link cannot join a
// source to a destination.
template <typename Id>
std::vector<vov::ChannelLink<vov::Channel<Id>>> resolveLinksIn(
    const std::vector<vov::Channel<Id>>& table, std::initializer_list<LinkRow> rows)
{
    std::vector<vov::ChannelLink<vov::Channel<Id>>> links;
    links.reserve(rows.size());
    for (const auto& row : rows)
        links.push_back({ findInTable(table, row.main), findInTable(table, row.linked), row.name, row.shortName });
    return links;
}

vov::Routing route(
    const Sources& sources, const Destinations& destinations, const std::string& source, const std::string& destination)
{
    return { findInTable(sources, source).validate().value(),
        findInTable(destinations, destination).validate().value() };
}

} // namespace

// Fixes the floor used in the conversion, so that levels built here from decibels share one.
utils::Level decibels(double value)
{
    return utils::Level::fromDecibels(value, utils::minusInfinityDecibels);
}

vov::SourceId findId(const Sources& table, const std::string& name)
{
    return findInTable(table, name);
}

vov::DestinationId findId(const Destinations& table, const std::string& name)
{
    return findInTable(table, name);
}

template <typename Id>
std::vector<vov::Channel<Id>> channels(std::initializer_list<ChannelRow> rows)
{
    std::vector<vov::Channel<Id>> table;
    table.reserve(rows.size());
    for (const auto& row : rows)
        table.push_back(makeChannel<Id>(row.id, row.type, row.name, row.shortName));
    return table;
}

// The template's body is in this source file, so other files can link only against the two
// instantiations named here; a further identifier type needs its own line.
template Sources channels<vov::SourceId>(std::initializer_list<ChannelRow>);
template Destinations channels<vov::DestinationId>(std::initializer_list<ChannelRow>);

InputLinks resolveLinks(const Sources& table, std::initializer_list<LinkRow> rows)
{
    return resolveLinksIn(table, rows);
}

OutputLinks resolveLinks(const Destinations& table, std::initializer_list<LinkRow> rows)
{
    return resolveLinksIn(table, rows);
}

vov::Routings resolveRoutes(
    const Sources& sources, const Destinations& destinations, std::initializer_list<RouteRow> rows)
{
    vov::Routings routes;
    routes.reserve(rows.size());
    for (const auto& row : rows)
        routes.push_back(route(sources, destinations, row.source, row.destination));
    return routes;
}

// The first row naming a group creates it, and later rows append to it, so entries keep their row
// order within each group. Each entry starts at 0 dB.
MonitorGroups resolveMonitorGroups(
    const Sources& sources, const Destinations& destinations, std::initializer_list<MonitorGroupRow> rows)
{
    MonitorGroups groups;
    for (const auto& row : rows)
        groups[row.group].push_back(
            { findInTable(destinations, row.destination), findInTable(sources, row.source), decibels(0.0) });
    return groups;
}

// Puts the level beside a range of 0 to 70 dB and a gain range of 7 to 70 dB. The level itself is
// not clamped to either.
DeviceInput::LevelWithRange withDefaultRanges(const utils::Level& level)
{
    return { level, { decibels(0.0), decibels(70.0) }, vov::GainRange { decibels(7.0), decibels(70.0) } };
}

// Gives an input its preamp controls, all off and at 0 dB. Assigning false is what makes a control
// present: left unset, it would count as missing and enableAllInputControls would pass over it.
DeviceInput withPreampControls(DeviceInput input, vov::SourceId partner)
{
    input.phantomPower = false;
    input.velvane = false;
    input.velvaneMode = vov::VelvaneMode::presence;
    input.peakward = false;
    input.preampGain = withDefaultRanges(decibels(0.0));
    input.autoGainInProgress = false;
    input.autoGainResult = pendingAutoGainResult;
    input.autoGainSabotageMode = DeviceInput::AutoGainSabotageMode::dontSabotage;
    input.linkState = false;
    input.linkedChannelId = partner;
    return input;
}

// Line is the only mode offered, and the boost starts at 0 dB with 0, 6 and 12 dB as its choices.
DeviceInput withLineBoostControls(DeviceInput input)
{
    input.inputMode = DeviceInput::Mode::line;
    input.availableInputModes = { DeviceInput::Mode::line };
    input.lineBoost = vov::ValueWithOptions<utils::Level> { decibels(0.0),
        { { decibels(0.0), vov::Available { true } }, { decibels(6.0), vov::Available { true } },
            { decibels(12.0), vov::Available { true } } } };
    return input;
}

DeviceInput::List inputsWithoutControls(const Sources& sources)
{
    DeviceInput::List inputs;
    inputs.reserve(sources.size());
    for (const auto& source : sources)
        inputs.push_back(DeviceInput {}.withSource(source));
    return inputs;
}

// Gives outputs their controls by channel type. Analogue and headphone outputs get a level and
// split to mono; ADAT, S/PDIF and the first two loopbacks get split to mono alone. Other outputs
// keep what fromDestinations gave them.
DeviceOutput::List outputsWithPortControls(const Destinations& destinations)
{
    auto outputs = DeviceOutput::fromDestinations(destinations);
    for (auto& output : outputs)
    {
        const auto type = output.destination.type;
        const bool isOutputPort = type == vov::ChannelType::analogue || type == vov::ChannelType::headphones;
        // The loopbacks are told apart by exact name, so renaming them in a model's table would
        // take this control away.
        if (isOutputPort || type == vov::ChannelType::adat || type == vov::ChannelType::spdif
            || output.destination.name == "Loopback 1" || output.destination.name == "Loopback 2")
            output.splitToMono = false;
        if (isOutputPort)
            output.level = decibels(0.0);
    }
    return outputs;
}

// Links and routings come from the tables, while the other parts are handed in ready made and
// moved. Static routings, where a model has them, follow the default ones.
State stateFromTables(const Tables& tables, DeviceInput::List inputs, DeviceOutput::List outputs, VirtualMixer mixer)
{
    State state;
    state.inputs = std::move(inputs);
    state.inputLinks = tables.defaultInputLinks;
    state.outputs = std::move(outputs);
    state.outputLinks = tables.defaultOutputLinks;
    state.routings
        = tables.staticRoutings ? joined({ tables.defaultRoutings, *tables.staticRoutings }) : tables.defaultRoutings;
    state.mixer = std::move(mixer);
    return state;
}

void enableAllInputControls(DeviceInput::List& inputs)
{
    for (auto& input : inputs)
    {
        // Only controls already present are switched on. Assigning without the check would give an
        // input controls its model does not have.
        for (auto* control : { &input.phantomPower, &input.velvane, &input.peakward, &input.pad })
            if (control->has_value())
                *control = true;
        if (input.velvaneMode)
            input.velvaneMode = vov::VelvaneMode::presenceAndDrive;
        if (input.inputMode)
            input.inputMode = DeviceInput::Mode::inst;
        if (input.preampGain)
            input.preampGain = withDefaultRanges(decibels(50.0));
    }
}

void enableAllSplitToMono(DeviceOutput::List& outputs)
{
    for (auto& output : outputs)
        if (output.splitToMono)
            output.splitToMono = true;
}

// Without a pan, the positions already in the mixer are left as they are.
void enableAllMixerChannels(VirtualMixer& mixer, std::optional<vov::PanPosition> pan)
{
    for (auto& [id, mix] : mixer.mixes)
        for (auto& [source, channel] : mix.channels)
        {
            channel.level = decibels(0.0);
            if (pan)
                channel.pan = *pan;
            channel.mute = true;
            channel.solo = true;
            // Set directly, not through setMute and setSolo: setSolo would clear the effective
            // mute of the channel it solos.
            channel.effectiveMute = true;
        }
}

// Makes one entry per default input link, keyed by its left channel. A link led by an analogue or
// ADAT source gets true; one led by S/PDIF, or by an identifier not in the table, gets false.
std::map<vov::SourceId, bool> defaultMixerSplitToMono(const Tables& tables)
{
    std::map<vov::SourceId, bool> splitToMono;
    for (const auto& link : tables.defaultInputLinks)
    {
        const auto main = std::find_if(tables.sources.begin(), tables.sources.end(),
            [&](const auto& channel) { return channel.id == link.leftId; });
        splitToMono[link.leftId] = main != tables.sources.end()
            && (main->type == vov::ChannelType::analogue || main->type == vov::ChannelType::adat);
    }
    return splitToMono;
}

// Monitor numbers start at 1. With four monitors, 1 and 3 take the odd source and 2 and 4 the even
// one; a count of zero gives an empty list.
std::vector<vov::MonitorGroupEntry> alternatingMonitorEntries(const Sources& sources, const Destinations& destinations,
    int monitors, const std::string& odd, const std::string& even)
{
    std::vector<vov::MonitorGroupEntry> entries;
    for (int n = 1; n <= monitors; ++n)
        entries.push_back({ findInTable(destinations, "Monitor " + std::to_string(n)),
            findInTable(sources, n % 2 == 1 ? odd : even), decibels(0.0) });
    return entries;
}

vov::Routings RouteRuns::operator()(const std::string& sourcePrefix, const std::string& destinationPrefix, int count,
    int firstSourceNumber, int firstDestinationNumber) const
{
    return generateRoutings(
        sources, destinations, sourcePrefix, destinationPrefix, count, firstSourceNumber, firstDestinationNumber);
}

std::vector<vov::MixId> mixIds(const std::vector<vov::Mix>& mixes)
{
    std::vector<vov::MixId> ids;
    ids.reserve(mixes.size());
    for (const auto& mix : mixes)
        ids.push_back(mix.id);
    return ids;
}

// Pairs the value with limits of -127 and 0 dB, without clamping it to them.
vov::TalkbackSourceLevel talkbackSourceLevel(double value)
{
    return { decibels(value), decibels(-127.0), decibels(0.0) };
}

// Flips the lowest bit, so pairs begin at an even number: 4 gives 5 and 5 gives 4. A table whose
// pairs begin at an odd number cannot use this.
vov::SourceId pairPartner(std::int32_t id)
{
    return vov::SourceId { id ^ 1 };
}

// Joins a model's identity and tables with a freshly built state. Each call draws a new serial
// number, so two devices of the same model can be told apart.
VirtualDevice::Options buildOptions(const Identity& identity, const Tables& tables,
    VirtualDevice::InitialState initialState, const std::function<State()>& defaultState,
    const std::function<State()>& allEnabledState)
{
    VirtualDevice::Options options;
    options.productId = identity.productId;
    options.firmwareVersion = identity.firmwareVersion;
    options.firmwareIsEncrypted = identity.firmwareIsEncrypted;
    options.msdMode = false;
    options.factoryDefaultSampleRate = utils::SampleRate { 44100 };
    options.sampleRate = options.factoryDefaultSampleRate;
    options.productName = identity.productName;
    options.serialNumber = VirtualDevice::generateSerialNumber(identity.serialPrefix);
    options.mixes = tables.mixes;
    options.clocks = tables.clocks;
    options.meteringMode = 1;
    options.phantomPowerPerChannel = identity.phantomPowerPerChannel;
    options.phantomPowerGroupSize = identity.phantomPowerGroupSize;
    options.availableDigitalIoModes = identity.digitalIoModes;
    options.availableInterfaceModes = identity.interfaceModes;
    options.channelAvailability = identity.channelAvailability;
    // Built whatever the initial state is, because the device keeps its factory defaults apart
    // from the state it starts in.
    options.factoryDefaultState = defaultState();
    switch (initialState)
    {
        case VirtualDevice::InitialState::defaults:
            options.state = options.factoryDefaultState;
            break;
        case VirtualDevice::InitialState::allControlsEnabled:
            options.state = allEnabledState();
            break;
        default:
            // A number the connect dialog does not offer: the device starts with an empty state.
            break;
    }
    return options;
}

} // namespace virtualModel

// Adds the first count sources of a type, in table order. A source already in the mix keeps its
// channel but still counts, so a second call for the same type starts from the first source again.
// When there are fewer sources than asked for, all of them are added.
void addMixerChannels(
    VirtualMixer::Mix& mix, const virtualModel::Sources& sources, vov::ChannelType type, std::uint64_t count)
{
    std::uint64_t added = 0;
    for (const auto& source : sources)
    {
        if (added == count)
            break;
        if (source.type != type)
            continue;
        mix.channels.try_emplace(source.id, VirtualMixer::VirtualMixerChannel {});
        ++added;
    }
}

VirtualMixer buildMixerOfMixes(const virtualModel::Sources& sources, const std::vector<vov::Mix>& mixes,
    const std::vector<VirtualMixerSourceGroup>& groups)
{
    VirtualMixer mixer;
    for (const auto& mix : mixes)
    {
        VirtualMixer::Mix bus;
        // Each mix gets its own channels from the same groups, so levels and solos in one do not
        // touch another.
        for (const auto& group : groups)
            addMixerChannels(bus, sources, group.type, group.count);
        // Should an identifier occur twice in the list, the first mix stands.
        mixer.mixes.try_emplace(mix.id, std::move(bus));
    }
    return mixer;
}

} // namespace tamberly
