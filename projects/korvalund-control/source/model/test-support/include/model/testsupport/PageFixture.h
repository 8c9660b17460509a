/*
 * Fills one DeviceState call by call, then hands it out through build or puts it into a Model
 * through showIn. Inputs and outputs each land in a single group that is created on first use. A
 * mix brings its own empty group, so mix has to run before monoChannel or stereoChannel names its
 * id, and unavailable marks only what has been added before it. Channels, mixes and routings pile
 * up in call order, while product, sample rate and monitor switching keep the last value given.
 */
#pragma once

// A compact builder of the device a page test shows: inputs and their links, outputs and pairs,
// mixes with channels, static or dynamic monitor switching, routings, custom names, availability,
// product and sample rate. Each call adds one thing and returns the builder:
//
//     auto state = PageFixture().product(0x8215).input(1, "Analogue 1").stereoInput(3, 4, "Analogue 3 - 4")
//                      .mix(0, "Mix A", 20).monoChannel(0, 1, "Analogue 1").build();

#include "model/DeviceState.h"
#include "model/Model.h"

namespace tamberly::test
{

class PageFixture
{
public:
    PageFixture& product(std::uint32_t productId)
    {
        state.productId = productId;
        return *this;
    }

    PageFixture& sampleRate(int rate)
    {
        state.sampleRate = rate;
        return *this;
    }

    // A mono input, with a post-processing source when given one.
    PageFixture& input(int id, const juce::String& name, InputChannel::Type type = InputChannel::Type::preamp,
        std::optional<int> postDspId = {})
    {
        auto channel = makeInput(id, name, type);
        // Without an argument the field stays as InputChannel leaves it, so a plain input carries
        // no second source.
        if (postDspId)
            channel.postDspId = vov::SourceId { *postDspId };
        inputs().channels.add(channel);
        return *this;
    }

    // A linked input pair, whose halves are its sub-channels.
    PageFixture& stereoInput(
        int left, int right, const juce::String& name, InputChannel::Type type = InputChannel::Type::preamp)
    {
        // The pair goes by its left half's id: stereoInput(3, 4, "Analogue 3 - 4") gives a channel
        // with id 3, linked id 4, and halves named "Analogue 3 - 4 L" and "Analogue 3 - 4 R".
        auto channel = makeInput(left, name, type);
        channel.isStereo = true;
        channel.stereoLinkedId = vov::SourceId { right };
        channel.subChannels = { makeInput(left, name + " L", type), makeInput(right, name + " R", type) };
        inputs().channels.add(channel);
        return *this;
    }

    PageFixture& output(int id, const juce::String& name, OutputType type = OutputType::line)
    {
        outputs().channels.add(makeOutput(id, name, type));
        return *this;
    }

    PageFixture& outputPair(int left, int right, const juce::String& name, OutputType type = OutputType::line)
    {
        // The pair gets no id of its own here; its halves carry the destinations, which is why
        // unavailable looks it up by the left one.
        StereoOutputChannel pair;
        pair.name = name;
        pair.left = makeOutput(left, name + " L", type);
        pair.right = makeOutput(right, name + " R", type);
        outputs().channels.add(pair);
        return *this;
    }

    // A mix whose bus is the source pair left, left + 1; its colour unset unless given.
    PageFixture& mix(int id, const juce::String& name, int leftSource, std::optional<MixColour> colour = {})
    {
        Mix mix;
        mix.id = vov::MixId { id };
        mix.name = name;
        mix.leftMixerSource = vov::SourceId { leftSource };
        // A mix given left source 20 has 21 as its right one, so the next mix should start at 22
        // or above to keep the buses apart.
        mix.rightMixerSource = vov::SourceId { leftSource + 1 };
        mix.colour = colour;
        // The channel calls add to the front group, so it has to exist from the start, even while
        // it is empty.
        mix.groups = { MixerChannelGroup { "Inputs", {} } };
        state.mixes.add(mix);
        // Set along with a mix, so a device built without any mix keeps the default of this flag.
        state.mixerAvailable = true;
        return *this;
    }

    PageFixture& monoChannel(int mixId, int source, const juce::String& name)
    {
        // The mix must have been added already; the channel goes to the end of its first group.
        findMix(mixId).groups.front().channels.add(makeMixerChannel(source, name));
        return *this;
    }

    PageFixture& stereoChannel(int mixId, int left, int right, const juce::String& name)
    {
        StereoMixerChannel pair;
        pair.name = name;
        pair.left = makeMixerChannel(left, name + " L");
        pair.right = makeMixerChannel(right, name + " R");
        // Set outright, so the pair counts as joined whatever the controls start with.
        pair.controls.isSplitToMono = false;
        findMix(mixId).groups.front().channels.add(pair);
        return *this;
    }

    PageFixture& routing(int source, int destination)
    {
        // Neither id has to belong to a channel added earlier; nothing here looks them up.
        state.routings.add(Routing { vov::SourceId { source }, vov::DestinationId { destination } });
        return *this;
    }

    // Fixed monitor groups: the main outputs, and the alternate ones when given.
    PageFixture& staticMonitorSwitching(std::vector<int> main, std::vector<int> alternate = {})
    {
        StaticMonitorSwitching switching;
        switching.groups[vov::MonitorGroup::main] = destinations(main);
        // With no alternate outputs the group has no key in the map at all, so a page can tell a
        // missing group from an empty one. The dynamic variant below differs: it stores both keys
        // even when a list is empty.
        if (! alternate.empty())
            switching.groups[vov::MonitorGroup::alternate] = destinations(alternate);
        state.monitorSwitching = switching;
        return *this;
    }

    // Editable monitor groups, each entry an output with no source and unity trim.
    PageFixture& dynamicMonitorSwitching(std::vector<int> main, std::vector<int> alternate = {})
    {
        DynamicMonitorSwitching switching;
        switching.groups[vov::MonitorGroup::main] = entries(main);
        switching.groups[vov::MonitorGroup::alternate] = entries(alternate);
        // Static and dynamic switching share this one field, so whichever of the two calls comes
        // last replaces the other.
        state.monitorSwitching = switching;
        return *this;
    }

    PageFixture& customName(int source, const juce::String& name)
    {
        state.customNames.push_back(customChannelName::MonoEntry { vov::SourceId { source }, name });
        return *this;
    }

    PageFixture& stereoCustomName(int left, int right, const juce::String& name)
    {
        // Both halves are left unnamed, so the name belongs to the pair alone and a half's name
        // has to be derived from it.
        state.customNames.push_back(
            customChannelName::StereoEntry { name, { vov::SourceId { left }, "" }, { vov::SourceId { right }, "" } });
        return *this;
    }

    // Marks the input, output pair or mixer channel with that id (in every mix) unavailable.
    PageFixture& unavailable(int id)
    {
        // The same number is tried as a source and as a destination: unavailable(1) marks input 1,
        // the output pair whose left half is 1, and mono mixer channel 1 alike. An id that nothing
        // has changes nothing.
        for (auto& group : state.inputGroups)
            for (auto& channel : group.channels)
                if (channel.id == vov::SourceId { id })
                    channel.isAvailable = false;
        // Groups hold mono outputs and pairs in one variant. A mono output yields null and is
        // passed over, and a pair answers to its left id, not its right.
        for (auto& group : state.outputGroups)
            for (auto& channel : group.channels)
                if (auto* pair = std::get_if<StereoOutputChannel>(&channel);
                    pair != nullptr && pair->left.id == vov::DestinationId { id })
                    pair->isAvailable = false;
        // Each mix holds its own copy of a channel, so the search goes on through all mixes after
        // a first hit.
        for (auto& mix : state.mixes)
            for (auto& group : mix.groups)
                for (auto& channel : group.channels)
                    if (auto* mono = std::get_if<MonoMixerChannel>(&channel);
                        mono != nullptr && mono->id == vov::SourceId { id })
                        mono->isAvailable = false;
        return *this;
    }

    PageFixture& routingSources(RoutingSourceGroup group)
    {
        state.routingSourceGroups.add(std::move(group));
        return *this;
    }

    // The reference points into the builder. Copy it, as "auto state = PageFixture()...build()"
    // does; a reference kept from a temporary builder would dangle once that statement ends.
    const DeviceState& build() const noexcept { return state; }

    // Shows the device in the model.
    void showIn(Model& model) const { model.setDevice(state); }

private:
    InputGroup& inputs()
    {
        // Only the first call adds the group; later ones find it, so all inputs share one group in
        // the order they were added.
        if (state.inputGroups.isEmpty())
            state.inputGroups.add(InputGroup { "Inputs", {} });
        return state.inputGroups.getReference(0);
    }

    OutputGroup& outputs()
    {
        if (state.outputGroups.isEmpty())
            state.outputGroups.add(OutputGroup { "Outputs", 0, {} });
        return state.outputGroups.getReference(0);
    }

    Mix& findMix(int id)
    {
        for (auto& mix : state.mixes)
            if (mix.id == vov::MixId { id })
                return mix;
        // An unknown id is a mistake in the test and stops a debug build here. The first mix is
        // then returned because the function has to yield a reference.
        jassertfalse;
        return state.mixes.getReference(0);
    }

    static InputChannel makeInput(int id, const juce::String& name, InputChannel::Type type)
    {
        InputChannel channel;
        channel.id = vov::SourceId { id };
        channel.name = name;
        channel.type = type;
        return channel;
    }

    static MonoOutputChannel makeOutput(int id, const juce::String& name, OutputType type)
    {
        MonoOutputChannel output;
        output.id = vov::DestinationId { id };
        output.name = name;
        output.type = type;
        // A gain of 1.0 is 0 dB, so outputs start at unity with a level present.
        output.controls.level = utils::Level { 1.0f };
        return output;
    }

    static MonoMixerChannel makeMixerChannel(int source, const juce::String& name)
    {
        MonoMixerChannel channel;
        channel.id = vov::SourceId { source };
        channel.name = name;
        // Set outright, so that a channel is available until unavailable turns it off.
        channel.isAvailable = true;
        channel.controls.level = utils::Level { 1.0f };
        channel.controls.pan = vov::PanPosition {};
        return channel;
    }

    static std::vector<vov::DestinationId> destinations(const std::vector<int>& ids)
    {
        std::vector<vov::DestinationId> result;
        for (const auto id : ids)
            result.push_back(vov::DestinationId { id });
        return result;
    }

    static std::vector<vov::MonitorGroupEntry> entries(const std::vector<int>& ids)
    {
        std::vector<vov::MonitorGroupEntry> result;
        for (const auto id : ids)
            result.push_back({ vov::DestinationId { id }, vov::SourceId::invalid, utils::Level { 1.0f } });
        return result;
    }

    // The only state of the builder: the public calls write to it, and build and showIn read it
    // without resetting it, so one builder can be extended after use.
    DeviceState state;
};

} // namespace tamberly::test
