#pragma once

// The invariants every simulated model keeps, checked over a model's options in one initial
// state: the tables' sizes, unique and set identifiers with router pin = identifier, every
// identifier a link, routing, mix, monitor group or mixer names found in the model's own
// channels, the mixer's buses exactly the mixes, and the default state as the factory state.
// A model issue adds its models as rows of a ModelCase table.

#include "device/VirtualModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace devicetest
{

struct ModelCounts
{
    std::size_t sources;
    std::size_t destinations;
    std::size_t inputLinks;
    std::size_t outputLinks;
    // Routings in the default and in the all-enabled state.
    std::size_t defaultRoutings;
    std::size_t allEnabledRoutings;
    std::size_t mixes;
    // Channels in each bus of the mixer.
    std::size_t mixerChannels;
    std::size_t clocks;
};

struct ModelCase
{
    const char* name;
    std::function<tamberly::VirtualDevice::Options(tamberly::VirtualDevice::InitialState)> build;
    ModelCounts counts;
    // Destinations that the hardware's own routing feeds twice; every other one is fed once.
    std::vector<std::string> doubledDestinations = {};
};

inline std::ostream& operator<<(std::ostream& stream, const ModelCase& model)
{
    return stream << model.name;
}

namespace modelInvariants
{

template <typename Id>
void expectWellFormedChannels(const std::vector<vov::Channel<Id>>& channels)
{
    std::set<std::int32_t> ids;
    std::set<std::string> names;
    for (const auto& channel : channels)
    {
        SCOPED_TRACE(channel.name);
        ASSERT_TRUE(channel.id.isValid());
        const auto id = channel.id.validate()->value();
        EXPECT_TRUE(ids.insert(id).second) << "identifier used twice";
        EXPECT_TRUE(names.insert(channel.name).second) << "name used twice";
        EXPECT_EQ(channel.routerPin, static_cast<std::uint16_t>(id));
        EXPECT_TRUE(channel.available);
    }
}

template <typename Id>
bool contains(const std::vector<vov::Channel<Id>>& channels, const Id& id)
{
    return std::any_of(channels.begin(), channels.end(), [&](const auto& channel) { return channel.id == id; });
}

inline void expectInvariants(const ModelCase& model, tamberly::VirtualDevice::InitialState initialState)
{
    using tamberly::DeviceInput;
    using tamberly::DeviceOutput;
    const auto options = model.build(initialState);
    const auto& state = options.state;
    const auto sources = DeviceInput::toSources(state.inputs);
    const auto destinations = DeviceOutput::toDestinations(state.outputs);
    const bool allEnabled = initialState == tamberly::VirtualDevice::InitialState::allControlsEnabled;

    EXPECT_EQ(sources.size(), model.counts.sources);
    EXPECT_EQ(destinations.size(), model.counts.destinations);
    EXPECT_EQ(state.inputLinks.size(), model.counts.inputLinks);
    EXPECT_EQ(state.outputLinks.size(), model.counts.outputLinks);
    ASSERT_TRUE(state.routings.has_value());
    EXPECT_EQ(state.routings->size(), allEnabled ? model.counts.allEnabledRoutings : model.counts.defaultRoutings);
    EXPECT_EQ(options.mixes.size(), model.counts.mixes);
    ASSERT_TRUE(options.clocks.has_value());
    EXPECT_EQ(options.clocks->size(), model.counts.clocks);

    expectWellFormedChannels(sources);
    expectWellFormedChannels(destinations);

    for (const auto& link : state.inputLinks)
        EXPECT_TRUE(contains(sources, link.leftId) && contains(sources, link.rightId)) << link.name;
    for (const auto& link : state.outputLinks)
        EXPECT_TRUE(contains(destinations, link.leftId) && contains(destinations, link.rightId)) << link.name;

    std::map<std::int32_t, int> feeds;
    for (const auto& routing : *state.routings)
    {
        EXPECT_TRUE(contains(sources, vov::SourceId { routing.source })) << routing.source.value();
        EXPECT_TRUE(contains(destinations, vov::DestinationId { routing.destination })) << routing.destination.value();
        ++feeds[routing.destination.value()];
    }
    for (const auto& [destination, count] : feeds)
    {
        const auto channel = std::find_if(destinations.begin(), destinations.end(),
            [&](const auto& c) { return c.id == vov::DestinationId { destination }; });
        if (channel == destinations.end())
            continue;
        const bool doubled
            = std::find(model.doubledDestinations.begin(), model.doubledDestinations.end(), channel->name)
            != model.doubledDestinations.end();
        EXPECT_EQ(count, doubled ? 2 : 1) << channel->name;
    }

    std::set<vov::MixId> mixIds;
    for (const auto& mix : options.mixes)
    {
        SCOPED_TRACE(mix.name);
        EXPECT_TRUE(contains(sources, mix.leftMixerSource));
        EXPECT_TRUE(contains(sources, mix.rightMixerSource));
        EXPECT_EQ(vov::SourceId { mix.id.value() }, mix.leftMixerSource);
        EXPECT_TRUE(mixIds.insert(mix.id).second);
    }

    if (state.monitorGroups)
        for (const auto& [group, entries] : *state.monitorGroups)
            for (const auto& entry : entries)
            {
                EXPECT_TRUE(contains(destinations, entry.destinationId));
                EXPECT_TRUE(contains(sources, entry.sourceId));
            }

    ASSERT_TRUE(state.mixer.has_value());
    std::set<vov::MixId> busIds;
    for (const auto& [id, bus] : state.mixer->mixes)
    {
        busIds.insert(id);
        EXPECT_EQ(bus.channels.size(), model.counts.mixerChannels) << id.value();
        for (const auto& [source, channel] : bus.channels)
            EXPECT_TRUE(contains(sources, source)) << source.validate()->value();
    }
    EXPECT_EQ(busIds, mixIds);

    if (allEnabled)
        EXPECT_NE(state, options.factoryDefaultState);
    else
        EXPECT_EQ(state, options.factoryDefaultState);
}

// The invariants in the factory state and with every control enabled.
inline void expectInvariantsInBothStates(const ModelCase& model)
{
    using InitialState = tamberly::VirtualDevice::InitialState;
    for (const auto initialState : { InitialState::defaults, InitialState::allControlsEnabled })
    {
        SCOPED_TRACE(static_cast<int>(initialState));
        expectInvariants(model, initialState);
    }
}

} // namespace modelInvariants

// The input or output of that name; the name must be there.
// A name looked up in one direction of a model's tables, and the identifier it must resolve to;
// none where the lookup must fail.
struct NameLookupCase
{
    const char* what;
    std::function<std::int32_t()> lookup;
    std::optional<std::int32_t> expected;
};

// The lookup of the name with a model's sourceId or destinationId.
template <typename Lookup>
std::function<std::int32_t()> lookUp(Lookup lookup, const char* name)
{
    return [=] { return lookup(name).value(); };
}

inline void expectNameLookups(std::span<const NameLookupCase> cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.expected)
            EXPECT_EQ(c.lookup(), *c.expected);
        else
            EXPECT_THROW(c.lookup(), std::bad_optional_access);
    }
}

inline const tamberly::DeviceInput& inputNamed(const tamberly::DeviceInput::List& inputs, const std::string& name)
{
    return *std::find_if(inputs.begin(), inputs.end(), [&](const auto& input) { return input.source.name == name; });
}

inline const tamberly::DeviceOutput& outputNamed(const tamberly::DeviceOutput::List& outputs, const std::string& name)
{
    return *std::find_if(
        outputs.begin(), outputs.end(), [&](const auto& output) { return output.destination.name == name; });
}

} // namespace devicetest
