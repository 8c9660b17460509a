/*
 * Builds one complete DeviceState in memory and offers a test fixture whose model already shows
 * it. Small builders fill the fields that similar channels share, and sectionsFixture adds what
 * each section needs. The sections are tied together by id: a mixer channel, a routing and a
 * custom name mean the same input when they use the same source number, so changing an id in one
 * section means changing it in the others. Each call returns a new state, and each fixture object
 * has its own model and listener. The functions are inline so that several test files can include
 * them.
 */
#pragma once

// A device that has something of every section: inputs with and without each control, a line
// pair that splits, a headphone pair, an unavailable digital pair, two mixes routed to outputs,
// routing sources in pairs and alone, custom names, talkback and edited monitor groups.

#include "model/DeviceState.h"
#include "model/Model.h"

#include "model/testsupport/Ids.h"
#include "model/testsupport/RecordingModelListener.h"

#include <gtest/gtest.h>

namespace tamberly::test
{

// Only id, type and name are set. The controls stay as a new channel has them, and sectionsFixture
// assigns those that a given input is meant to have.
inline InputChannel fixtureInput(int id, InputChannel::Type type, const juce::String& name)
{
    InputChannel input;
    input.id = source(id);
    input.type = type;
    input.name = name;
    return input;
}

// Outputs start at gain 1.0, which is 0 dB, and not under hardware control. The id is a
// destination, a separate kind from the source ids of the inputs, so the numbers 1 to 6 occur in
// both without meaning the same channel.
inline MonoOutputChannel fixtureOutput(int id, OutputType type, const juce::String& name)
{
    MonoOutputChannel output;
    output.id = destination(id);
    output.type = type;
    output.name = name;
    output.controls.level = utils::Level { 1.0f };
    output.controls.hardwareControlled = false;
    return output;
}

inline MonoMixerChannel fixtureMixerChannel(int id, const juce::String& name)
{
    MonoMixerChannel channel;
    channel.id = source(id);
    channel.name = name;
    channel.isAvailable = true;
    channel.controls.pan = vov::PanPosition {};
    return channel;
}

// The right source is the id after the left one: leftSource 20 gives 20 and 21. Two mixes need
// left ids at least two apart, as 20 and 22 are, or they would share a source.
inline Mix fixtureMix(int id, const juce::String& name, int leftSource)
{
    Mix mix;
    mix.id = vov::MixId { id };
    mix.name = name;
    mix.leftMixerSource = source(leftSource);
    mix.rightMixerSource = source(leftSource + 1);
    return mix;
}

// Inputs 1 and 2 (mic preamps; 1 without phantom power or Velvane, with a post-processing
// source 101), the stereo input 3/4, the unavailable ADAT input 5 and the S/PDIF input 6.
// Outputs: line pair 0/1 that splits, headphone pair 2/3, mono line output 4, unavailable ADAT
// pair 5/6. Mixes 0 ("Mix A", sources 20/21, routed to 0 and 1) and 1 ("Mix B", sources 22/23,
// routed to 4).
inline DeviceState sectionsFixture()
{
    DeviceState state;
    state.productId = 0x8215;
    state.sampleRate = 44100;

    auto first = fixtureInput(1, InputChannel::Type::preamp, "Analogue 1");
    first.postDspId = source(101);
    first.controls.drive = vov::Drive { vov::Enabled { false }, { 5, 0, 10 } };
    first.controls.highPassFilter = false;
    first.controls.pad = false;
    first.controls.peakward = false;
    first.controls.linked = false;
    first.controls.mode = InputChannel::Mode::mic;
    first.controls.impedance = vov::ImpedanceMode::low;
    // Both impedance modes are available, so the current low one can be changed to high. The line
    // boost has just one value, the current one, and nothing to change to.
    first.availableImpedanceModes = { { vov::ImpedanceMode::low, vov::Available { true } },
        { vov::ImpedanceMode::high, vov::Available { true } } };
    first.controls.lineBoost = utils::Level { 1.0f };
    first.availableLineBoostValues = { { utils::Level { 1.0f }, vov::Available { true } } };
    first.controls.preampGain = utils::Level { 2.0f };
    // Input 2 has the phantom power and Velvane controls that input 1 lacks. Assigning false makes
    // a control present but switched off, which differs from leaving it out. Pad is the one
    // control set on both inputs.
    auto second = fixtureInput(2, InputChannel::Type::preamp, "Analogue 2");
    second.postDspId = source(102);
    second.controls.phantomPower = false;
    second.controls.velvane = false;
    second.controls.pad = false;
    auto stereo = fixtureInput(3, InputChannel::Type::preamp, "Analogue 3 - 4");
    // The pair uses the id of its left half, 3, and names 4 as the linked one. Both halves are
    // also listed as subChannels under the same ids, so id 3 occurs on two levels: the pair and
    // its first sub-channel.
    stereo.isStereo = true;
    stereo.stereoLinkedId = source(4);
    stereo.subChannels = { fixtureInput(3, InputChannel::Type::preamp, "Analogue 3"),
        fixtureInput(4, InputChannel::Type::preamp, "Analogue 4") };
    auto adat = fixtureInput(5, InputChannel::Type::adat, "ADAT 1");
    adat.isAvailable = false;
    state.inputGroups = { InputGroup { "Analogue", { first, second, stereo } },
        InputGroup { "Digital", { adat, fixtureInput(6, InputChannel::Type::spdif, "S/PDIF L") } } };

    StereoOutputChannel line;
    line.name = "Line 1 - 2";
    line.left = fixtureOutput(0, OutputType::line, "Line 1");
    line.right = fixtureOutput(1, OutputType::line, "Line 2");
    // Of the three output pairs, this one alone is given the split control, and the headphones
    // alone a mute for the pair. The ADAT pair gets neither.
    line.controls.isSplitToMono = false;
    StereoOutputChannel headphones;
    headphones.name = "Headphones";
    headphones.left = fixtureOutput(2, OutputType::headphones, "Headphones L");
    headphones.right = fixtureOutput(3, OutputType::headphones, "Headphones R");
    headphones.controls.isMuted = false;
    StereoOutputChannel adatPair;
    adatPair.name = "ADAT 1 - 2";
    adatPair.isAvailable = false;
    adatPair.left = fixtureOutput(5, OutputType::adat, "ADAT 1");
    adatPair.right = fixtureOutput(6, OutputType::adat, "ADAT 2");
    state.outputGroups
        = { OutputGroup { "Analogue", 0, { line, headphones, fixtureOutput(4, OutputType::line, "Line 5") } },
              OutputGroup { "Digital", 1, { adatPair } } };

    // The mixer channels reuse the source ids of the inputs, so this pair is the stereo input 3/4
    // and the mono channel with id 1 is the first input.
    StereoMixerChannel mixerPair;
    mixerPair.name = "Analogue 3 - 4";
    mixerPair.left = fixtureMixerChannel(3, "Analogue 3");
    mixerPair.right = fixtureMixerChannel(4, "Analogue 4");
    mixerPair.controls.isSplitToMono = false;
    auto mixA = fixtureMix(0, "Mix A", 20);
    mixA.groups = { MixerChannelGroup { "Inputs", { fixtureMixerChannel(1, "Analogue 1"), mixerPair } } };
    mixA.controls = { utils::Level { 1.0f }, Mute {} };
    auto mixB = fixtureMix(1, "Mix B", 22);
    mixB.groups = { MixerChannelGroup { "Inputs", { fixtureMixerChannel(1, "Analogue 1") } } };
    state.mixes = { mixA, mixB };
    state.mixerAvailable = true;
    state.mixerHasRoutableSources = true;
    state.mixerChannelsRemaining = 4;

    // Source 23, the right side of Mix B, is routed nowhere, since output 4 is mono and takes 22.
    // The last routing sends input 1 straight to the left headphone output, while output 3 gets
    // nothing.
    state.routings = { Routing { source(20), destination(0) }, Routing { source(21), destination(1) },
        Routing { source(22), destination(4) }, Routing { source(1), destination(2) } };

    // The halves take their names from the pair: "Mix A" gives "Mix A L" and "Mix A R". Both ids
    // are passed because they needn't be neighbours; the ADAT pair is 5 and 7, as 6 belongs to the
    // S/PDIF input.
    const auto pair = [](const char* name, int left, int right, bool available)
    {
        StereoRoutingSource result;
        result.name = name;
        result.left = { source(left), juce::String(name) + " L" };
        result.right = { source(right), juce::String(name) + " R" };
        result.isAvailable = available;
        return result;
    };
    // Source ids 7, 8 and 9 occur in these groups but in no input group, so a lookup of their
    // input channel finds nothing. The ADAT pair is unavailable, in line with input 5.
    state.routingSourceGroups
        = { RoutingSourceGroup {
                "Analogue", { pair("Analogue 1 - 2", 1, 2, true), MonoRoutingSource { source(9), "Analogue 9" } } },
              RoutingSourceGroup { "Digital", { pair("ADAT 1 - 2", 5, 7, false), pair("S/PDIF L - R", 6, 8, true) } },
              RoutingSourceGroup { "Mixes", { pair("Mix A", 20, 21, true), pair("Mix B", 22, 23, true) } } };

    // Covers a real name, a pair that is blank in its own name and in both halves, and a blank
    // mono entry. Blank entries are still entries, so the list has three.
    state.customNames = { customChannelName::MonoEntry { source(1), "Vox" },
        customChannelName::StereoEntry { "", { source(3), "" }, { source(4), "" } },
        customChannelName::MonoEntry { source(6), "" } };

    Talkback talkback;
    // Both mixes are listed as destinations but neither is routed. The level below is 0.5 in a
    // range from 0.0 to 1.0.
    talkback.destinations = { { vov::MixId { 0 }, false }, { vov::MixId { 1 }, false } };
    talkback.sourceLevel
        = vov::ValueWithRange<utils::Level> { utils::Level { 0.5f }, utils::Level { 0.0f }, utils::Level { 1.0f } };
    state.talkback = talkback;

    DynamicMonitorSwitching switching;
    // The main group's output 0 has the invalid id as its source, while the alternate group's
    // output 4 names source 22, the one routed to it above.
    switching.groups[vov::MonitorGroup::main] = { { destination(0), vov::SourceId::invalid, utils::Level { 1.0f } } };
    switching.groups[vov::MonitorGroup::alternate] = { { destination(4), source(22), utils::Level { 1.0f } } };
    state.monitorSwitching = switching;
    return state;
}

// A model showing the device, with a listener that has heard nothing yet.
struct ShownDevice : ::testing::Test
{
    // The default argument lets the fixture be used directly with TEST_F, which needs a default
    // constructor; a derived fixture can pass another state.
    explicit ShownDevice(const DeviceState& state = sectionsFixture())
    {
        model.setDevice(state);
        // Members are built before this body runs, so the listener already exists while setDevice
        // is called. Clearing must come last, or a test would count the notifications of the
        // set-up as its own.
        listener.clear();
    }

    // Has to be declared before the listener, which is built from it. Members are destroyed in
    // reverse order, so the listener also goes before the model.
    Model model;
    RecordingModelListener listener { model };
};

} // namespace tamberly::test
