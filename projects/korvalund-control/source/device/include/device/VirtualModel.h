#pragma once

// What every simulated interface model is made of: its constant tables (channels, links,
// routings, mixes, clocks, monitor groups), the name lookups that resolve those tables, and the
// steps that turn them into the options of a simulated device. A model's tables are built on
// first use, never during static initialisation: a misspelt name in one model then fails the
// first use of that model only, instead of every start of the program before main().

#include "device/RuleBuilders.h"
#include "device/VirtualDevice.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tamberly
{

namespace virtualModel
{

using Sources = std::vector<vov::Channel<vov::SourceId>>;
using Destinations = std::vector<vov::Channel<vov::DestinationId>>;
using InputLinks = std::vector<vov::ChannelLink<vov::Channel<vov::SourceId>>>;
using OutputLinks = std::vector<vov::ChannelLink<vov::Channel<vov::DestinationId>>>;
using MonitorGroups = std::map<vov::MonitorGroup, std::vector<vov::MonitorGroupEntry>>;
using State = VirtualDevice::Options::State;
using Source = vov::Channel<vov::SourceId>;
using Destination = vov::Channel<vov::DestinationId>;

// The lists one after another, in order.
template <typename T>
std::vector<T> joined(std::initializer_list<std::vector<T>> lists)
{
    std::vector<T> all;
    for (const auto& list : lists)
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

// The constant tables of one model. Absent optional tables are features the model lacks.
struct Tables
{
    Sources sources;
    Destinations destinations;
    InputLinks defaultInputLinks;
    OutputLinks defaultOutputLinks;
    vov::Routings defaultRoutings;
    std::optional<vov::Routings> allEnabledRoutings;
    // Fixed routes every state appends after its own.
    std::optional<vov::Routings> staticRoutings;
    std::vector<vov::Mix> mixes;
    vov::Clocks clocks;
    std::optional<MonitorGroups> defaultMonitorGroups;
    std::optional<MonitorGroups> allEnabledMonitorGroups;
};

// The one way a model turns decibels into a stored level.
utils::Level decibels(double value);

// The identifier of the first row named exactly `name`; std::bad_optional_access when no row
// has the name or its identifier is unset.
vov::SourceId findId(const Sources& table, const std::string& name);
vov::DestinationId findId(const Destinations& table, const std::string& name);

// A channel row as the tables write it; the router pin is the identifier and the flag is set.
struct ChannelRow
{
    std::int32_t id;
    vov::ChannelType type;
    const char* name;
    const char* shortName;
};

struct LinkRow
{
    const char* main;
    const char* linked;
    const char* name;
    const char* shortName;
};

struct RouteRow
{
    const char* source;
    const char* destination;
};

struct MonitorGroupRow
{
    vov::MonitorGroup group;
    const char* destination;
    const char* source;
};

template <typename Id>
std::vector<vov::Channel<Id>> channels(std::initializer_list<ChannelRow> rows);

InputLinks resolveLinks(const Sources& table, std::initializer_list<LinkRow> rows);
OutputLinks resolveLinks(const Destinations& table, std::initializer_list<LinkRow> rows);

vov::Routings resolveRoutes(
    const Sources& sources, const Destinations& destinations, std::initializer_list<RouteRow> rows);

MonitorGroups resolveMonitorGroups(
    const Sources& sources, const Destinations& destinations, std::initializer_list<MonitorGroupRow> rows);

// The default ranges of a fourth-generation preamp: 0 to 70 dB, in instrument mode 7 to 70 dB.
DeviceInput::LevelWithRange withDefaultRanges(const utils::Level& level);

// The controls of a preamp input with phantom power, Velvane, Peakward and auto gain, linked to
// `partner`; the input mode is left to the caller.
DeviceInput withPreampControls(DeviceInput input, vov::SourceId partner);
// A line input with line boost 0 dB of 0, +6 and +12 dB.
DeviceInput withLineBoostControls(DeviceInput input);
// One input per source, in table order, without controls.
DeviceInput::List inputsWithoutControls(const Sources& sources);

// One output per destination: split to mono (off) on the analogue, headphone, ADAT and S/PDIF
// ports and on "Loopback 1" and "Loopback 2"; a 0 dB level on the analogue and headphone ports.
DeviceOutput::List outputsWithPortControls(const Destinations& destinations);

// The part of a model's state that its tables fix: the model's own inputs, outputs and mixer, the
// default links, and the default routes with the static ones after them.
State stateFromTables(const Tables& tables, DeviceInput::List inputs, DeviceOutput::List outputs, VirtualMixer mixer);

// Every present control of every input at its "all enabled" value: switches (pad included) on,
// Velvane mode presence and drive, input mode instrument (also where only "line" is offered),
// +50 dB gain.
void enableAllInputControls(DeviceInput::List& inputs);
// Every present split to mono on.
void enableAllSplitToMono(DeviceOutput::List& outputs);
// Every mixer channel at 0 dB, muted, soloed and effectively muted; the pan when one is given.
void enableAllMixerChannels(VirtualMixer& mixer, std::optional<vov::PanPosition> pan);
// One entry per default input link, keyed by its main source: analogue and ADAT pairs reach the
// mixer as two mono inputs (true), every other pair as a stereo pair (false).
std::map<vov::SourceId, bool> defaultMixerSplitToMono(const Tables& tables);

// "Monitor 1" to "Monitor <monitors>" at 0 dB trim, the n-th playing `odd` when n is odd and
// `even` when it is even.
std::vector<vov::MonitorGroupEntry> alternatingMonitorEntries(const Sources& sources, const Destinations& destinations,
    int monitors, const std::string& odd, const std::string& even);

// Routing runs over one model's channel tables: generateRoutings with the tables filled in.
struct RouteRuns
{
    const Sources& sources;
    const Destinations& destinations;

    vov::Routings operator()(const std::string& sourcePrefix, const std::string& destinationPrefix, int count,
        int firstSourceNumber, int firstDestinationNumber) const;
};

// The identifiers of the mixes, in order.
std::vector<vov::MixId> mixIds(const std::vector<vov::Mix>& mixes);

// The talkback level at `value` dB within -127 dB to 0 dB.
vov::TalkbackSourceLevel talkbackSourceLevel(double value);

// The other input of a hardware pair: the identifiers differ in the lowest bit only.
vov::SourceId pairPartner(std::int32_t id);

// Every value of the map set.
template <typename Map>
Map allSetTo(Map map, bool value)
{
    for (auto& [key, entry] : map)
        entry = value;
    return map;
}

// What an options builder fills in besides the states.
struct Identity
{
    vov::ProductId productId;
    std::string productName;
    std::string firmwareVersion;
    std::string serialPrefix;
    bool firmwareIsEncrypted = true;
    bool phantomPowerPerChannel = false;
    // Inputs sharing one phantom-power switch; 0 is one switch for all.
    std::int32_t phantomPowerGroupSize = 0;
    std::vector<vov::DigitalIoMode> digitalIoModes;
    std::vector<vov::InterfaceModeType> interfaceModes;
    vov::StaticChannelAvailabilitySpecs channelAvailability { .mixerSourcesAvailableInHighBand = true };
};

// The options of a model: identity, a fresh serial number, the tables' mixes and clocks, random
// meters, the default state as the factory state, and the state chosen by `initialState`
// (empty for a number that names no state).
VirtualDevice::Options buildOptions(const Identity& identity, const Tables& tables,
    VirtualDevice::InitialState initialState, const std::function<State()>& defaultState,
    const std::function<State()>& allEnabledState);

} // namespace virtualModel

// Adds the first `count` sources of `type`, in table order, to the mix, silent and centred; a
// source the mix already holds keeps its values.
void addMixerChannels(
    VirtualMixer::Mix& mix, const virtualModel::Sources& sources, vov::ChannelType type, std::uint64_t count);

// One bus per mix, under the mix's identifier (the first of two equal ones), holding the groups'
// sources as addMixerChannels adds them; the buses' own level and mute are left unset.
VirtualMixer buildMixerOfMixes(const virtualModel::Sources& sources, const std::vector<vov::Mix>& mixes,
    const std::vector<VirtualMixerSourceGroup>& groups);

} // namespace tamberly
