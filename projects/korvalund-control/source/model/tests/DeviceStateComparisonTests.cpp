/*
 * Tests how a DeviceState is read from a stored tree, and when two states count as the same.
 * Equality is strict, while controlsMatch asks whether the controls of two devices agree and
 * passes over identity, device-wide settings and much of what only one side has. Most comparison
 * tests copy handMadeDevice, change one thing in the copy and ask again, so its values and the
 * order of its channels are part of what the tests rely on. The last tests cover the helpers for
 * custom name entries and flattened groups.
 */
#include "model/CustomNameEntries.h"
#include "model/DeviceState.h"
#include "model/DeviceTree.h"
#include "model/FlattenedGroups.h"
#include "model/Model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace tamberly
{
namespace deviceStateComparisonTests
{

namespace
{

using customChannelName::MonoEntry;
using customChannelName::StereoEntry;

vov::SourceId source(int number)
{
    return vov::SourceId { number };
}

vov::DestinationId destination(int number)
{
    return vov::DestinationId { number };
}

utils::Level decibels(double dB)
{
    return utils::Level::fromDecibels(dB, utils::minusInfinityDecibels);
}

// A device as a snapshot read from one holds it: inputs with controls, a line pair, a mono line,
// a headphone output, a mix with two channels, routings, names and the top-level modes.
DeviceState handMadeDevice()
{
    DeviceState state;
    state.productId = 0x4E19;
    state.productName = "Tamberly Duon 4th Gen";
    state.serialNumber = "S1";
    state.firmwareVersion = "3.0.2452";

    InputChannel one;
    one.id = source(1);
    one.name = "Analogue 1";
    one.shortName = "1";
    one.controls.preampGain = decibels(12.5);
    one.controls.phantomPower = true;
    one.controls.mode = InputChannel::Mode::mic;
    // Copying carries over the gain, phantom power and mic mode; the impedance is then set on the
    // second input alone. The comparison cases switch off this copied phantom power.
    InputChannel two = one;
    two.id = source(2);
    two.name = "Analogue 2";
    two.controls.impedance = vov::ImpedanceMode::med;
    state.inputGroups = { { "Analogue", { one, two } } };

    MonoOutputChannel line { "Line 3", "3", destination(3), OutputType::line, {} };
    line.controls.level = decibels(-6.0);
    line.controls.hardwareControlled = false;
    MonoOutputChannel phones { "Headphones 1", "1", destination(5), OutputType::headphones, {} };
    phones.controls.level = decibels(-20.0);
    // Both halves sit at -3 dB and the pair is joined, which the cases for half level and split
    // change in turn.
    StereoOutputChannel pair { true, "Line 1 - 2", "1-2",
        { "Line 1", "1", destination(1), OutputType::line, { decibels(-3.0), false } },
        { "Line 2", "2", destination(2), OutputType::line, { decibels(-3.0), false } }, { false, std::nullopt } };
    // Tests pick these outputs by position: 0 is the pair, 1 the mono line, 2 the headphones.
    // Reordering them makes std::get throw or changes what a case tests.
    state.outputGroups = { { "Analogue outputs", 0, { pair, line, phones } } };

    MonoMixerChannel left;
    left.id = source(1);
    left.name = "Analogue 1";
    left.controls.level = decibels(-10.0);
    left.controls.pan = vov::PanPosition {};
    // The second channel shares the level and pan of the first and differs in source and name
    // only.
    auto right = left;
    right.id = source(2);
    right.name = "Analogue 2";
    // The colour is not set here, yet the colour cases need one on both sides to differ from teal,
    // so they depend on fromVovMix supplying it.
    auto mix = Mix::fromVovMix({ vov::MixId { 0 }, "Mix A", source(20), source(21) });
    mix.groups = { { "Analogue", { left, right } } };
    mix.controls.level = decibels(-1.0);
    mix.controls.mute = Mute { false };
    state.mixes = { mix };
    // Two routings are the least that the reordering case can swap.
    state.routings = { Routing { source(1), destination(1) }, Routing { source(2), destination(2) } };
    state.routingSourceGroups = { { "Analogue inputs", { MonoRoutingSource { source(1), "Analogue 1" } } } };
    // The second entry is blank on purpose: the cases on names depend on such entries being
    // dropped before comparing.
    state.customNames = { MonoEntry { source(1), "Vocal" }, MonoEntry { source(2), {} } };
    state.directMonitorEnabled = false;
    state.streamingMode = vov::StreamingMode::off;
    state.sampleRate = 44100;
    return state;
}

TEST(DeviceStateFromTree, ReadsEachPropertyAsStored)
{
    struct Case
    {
        const char* name;
        std::function<void(juce::ValueTree&)> store;
        std::function<bool(const DeviceState&)> holds;
    };
    // Each case stores a property or child in an otherwise empty node and checks the one field it
    // feeds. Malformed values have set outcomes: text without digits gives product id 0, a rate of
    // -1 gives 0, and a NaN level counts as absent. For the gain, -6 dB is 10^(-6/20) = 10^-0.3,
    // about 0.501, compared with a small tolerance because it is a rounded float.
    const Case cases[] = {
        { "product id as text", [](auto& node) { node.setProperty("productId", "12", nullptr); },
            [](const auto& state) { return state.productId == 12u; } },
        { "product id without digits", [](auto& node) { node.setProperty("productId", "abc", nullptr); },
            [](const auto& state) { return state.productId == 0u; } },
        { "sample rate -1 is 0 Hz", [](auto& node) { node.setProperty("sampleRate", -1, nullptr); },
            [](const auto& state) { return state.sampleRate == 0; } },
        { "no sample rate", [](auto&) {}, [](const auto& state) { return ! state.sampleRate.has_value(); } },
        { "dB to gain", [](auto& node) { node.setProperty("mainOutputsLevel", -6, nullptr); },
            [](const auto& state)
            { return std::abs(state.mainOutputsLevel->toGain() - std::pow(10.0f, -0.3f)) < 1.0e-6f; } },
        { "-200 dB is silence", [](auto& node) { node.setProperty("mainOutputsLevel", -200, nullptr); },
            [](const auto& state) { return state.mainOutputsLevel == utils::Level { 0.0f }; } },
        { "a NaN level is absent", [](auto& node) { node.setProperty("mainOutputsLevel", std::nan(""), nullptr); },
            [](const auto& state) { return ! state.mainOutputsLevel.has_value(); } },
        { "low power exactly", [](auto& node) { node.setProperty("powerMode", "lowPower", nullptr); },
            [](const auto& state) { return state.powerMode.isInLowPowerMode(); } },
        { "low power in other letters", [](auto& node) { node.setProperty("powerMode", "LowPower", nullptr); },
            [](const auto& state) { return state.powerMode.isInNormalMode(); } },
        { "mono availability alone", [](auto& node) { node.setProperty("mainOutputMonoAvailable", false, nullptr); },
            [](const auto& state) { return ! state.mainOutputMono.has_value(); } },
        { "mono enabled alone is available",
            [](auto& node) { node.setProperty("mainOutputMonoEnabled", true, nullptr); },
            [](const auto& state)
            {
                // The enabled flag is what makes the value exist. Stored without the availability
                // flag it counts as available, whereas availability alone, in the case before,
                // gives no value.
                return state.mainOutputMono
                    == vov::ValueWithAvailability<vov::Enabled> { vov::Enabled { true }, vov::Available { true } };
            } },
        { "talkback without its active flag",
            [](auto& node)
            {
                // Written in full first and then stripped of one property, so the missing flag is
                // the only reason for the talkback to be dropped.
                auto talkback = Talkback::toValueTree({ true, { { vov::MixId { 0 }, true } }, std::nullopt });
                talkback.removeProperty("isActive", nullptr);
                node.appendChild(talkback, nullptr);
            },
            [](const auto& state) { return ! state.talkback.has_value(); } },
        { "good-signal ring colour amber",
            [](auto& node) { node.setProperty("gainLumbrelGoodColour", "amber", nullptr); },
            [](const auto& state)
            {
                // The "Good" property ends up under the key low. The size check shows that colours
                // missing from the node add no entries of their own.
                return state.gainLumbrelColours.size() == 1
                    && state.gainLumbrelColours.at(vov::GainLumbrelState::low)
                    == vov::GainLumbrelColour { true, true, false };
            } },
        { "selected input that the node does not hold",
            [](auto& node) { node.setProperty("selectedInputId", 7, nullptr); },
            [](const auto& state) { return ! state.selectedInput.has_value(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new node for each case, so nothing stored by one can reach the next.
        juce::ValueTree node("Device");
        c.store(node);
        EXPECT_TRUE(c.holds(DeviceState::build(node)));
    }
}

TEST(DeviceStateComparison, ModelRoundTripKeepsAllButTheActiveMixAndStillMatches)
{
    auto state = handMadeDevice();
    // The active mix is the one thing the model does not give back, so it is set here to make the
    // two kinds of comparison disagree.
    state.activeMix = vov::MixId { 0 };
    Model model;
    model.setDevice(state);
    const auto readBack = model.getDeviceState();
    // Has to be an ASSERT: the lines below dereference the optional.
    ASSERT_TRUE(readBack.has_value());

    auto expected = state;
    // Clearing this single field is enough for strict equality, which shows that the rest came
    // through the model unchanged.
    expected.activeMix.reset();
    EXPECT_TRUE(*readBack == expected);
    EXPECT_FALSE(*readBack == state);
    // Asked from both sides, since the active mix is carried once by the receiver and once by the
    // argument.
    EXPECT_TRUE(state.controlsMatch(*readBack));
    EXPECT_TRUE(readBack->controlsMatch(state));
}

TEST(DeviceStateComparison, LevelTolerances)
{
    const auto reference = handMadeDevice();
    const auto withPreamp = [&](double dB)
    {
        auto other = reference;
        // The offset is added to the 12.5 dB of the reference, so the argument is the difference
        // itself: 12.50005 dB still matches and 12.501 dB does not. The tolerance lies between
        // those two.
        other.inputGroups.getReference(0).channels.getReference(0).controls.preampGain = decibels(12.5 + dB);
        return other;
    };
    EXPECT_TRUE(reference.controlsMatch(withPreamp(0.00005)));
    EXPECT_FALSE(reference.controlsMatch(withPreamp(0.001)));

    auto lineLevel = reference;
    auto& line = std::get<MonoOutputChannel>(lineLevel.outputGroups.getReference(0).channels.getReference(1));
    // Moves the gain to the very next float, the smallest change possible, so that any tolerance
    // would let it pass.
    line.controls.level = utils::Level { std::nextafter(line.controls.level->toGain(), 1.0f) };
    EXPECT_FALSE(reference.controlsMatch(lineLevel)) << "output levels compare exactly";

    auto mixLevel = reference;
    // The mix level allows the same kind of slack as the preamp: 0.00005 dB away from -1 dB
    // matches, 0.001 dB away does not.
    mixLevel.mixes.getReference(0).controls.level = decibels(-1.00005);
    EXPECT_TRUE(reference.controlsMatch(mixLevel));
    mixLevel.mixes.getReference(0).controls.level = decibels(-1.001);
    EXPECT_FALSE(reference.controlsMatch(mixLevel));
}

TEST(DeviceStateComparison, WhatCountsAndWhatDoesNot)
{
    struct Case
    {
        const char* name;
        std::function<void(DeviceState&)> change;
        bool matches;
    };
    // The change is made to the argument of controlsMatch, so "the other side" in the names means
    // that state. As a rule, a channel, mix or control that one side lacks is no difference, while
    // one that both carry has to agree. Custom names are stricter: a named entry missing on one
    // side is a mismatch.
    const Case cases[] = {
        { "identity and device-wide settings",
            [](auto& s)
            {
                // The sample rate, main level and routing sources go with the names here: changing
                // all of them at once still matches.
                s.productName = "Other";
                s.serialNumber = "S2";
                s.sampleRate = 96000;
                s.mainOutputsLevel = utils::Level { 0.5f };
                s.routingSourceGroups.clear();
            },
            true },
        { "another product", [](auto& s) { s.productId = 0x4E1A; }, false },
        { "an extra input on the other side",
            [](auto& s)
            {
                // The extra input sets a control of its own, so it would show up if channels
                // without a counterpart were compared.
                InputChannel extra;
                extra.id = source(9);
                extra.controls.pad = true;
                s.inputGroups.getReference(0).channels.add(extra);
            },
            true },
        { "a missing input on the other side", [](auto& s) { s.inputGroups.getReference(0).channels.remove(1); },
            true },
        { "a control only the other side carries",
            [](auto& s) { s.inputGroups.getReference(0).channels.getReference(0).controls.pad = true; }, true },
        { "a control that differs",
            [](auto& s) { s.inputGroups.getReference(0).channels.getReference(1).controls.phantomPower = false; },
            false },
        { "a headphone output's level",
            [](auto& s) {
                std::get<MonoOutputChannel>(s.outputGroups.getReference(0).channels.getReference(2))
                    .controls.level.reset();
            },
            true },
        { "a stereo output's half level",
            [](auto& s)
            {
                // Moves the left half from -3 dB to 0 dB and still matches, unlike the level of
                // the mono line, which is compared exactly.
                std::get<StereoOutputChannel>(s.outputGroups.getReference(0).channels.getReference(0))
                    .left.controls.level
                    = decibels(0.0);
            },
            true },
        { "a stereo output's split",
            [](auto& s)
            {
                // The split does count, even though the levels of the halves do not.
                std::get<StereoOutputChannel>(s.outputGroups.getReference(0).channels.getReference(0))
                    .controls.isSplitToMono
                    = true;
            },
            false },
        { "a mix colour that differs", [](auto& s) { s.mixes.getReference(0).colour = MixColour::teal; }, false },
        { "a mix colour on one side only", [](auto& s) { s.mixes.getReference(0).colour.reset(); }, true },
        { "a mixer channel's mute",
            [](auto& s)
            {
                // The mute of this channel is left at its default in handMadeDevice, and that
                // default has to differ from a mute that is on.
                auto& channel = s.mixes.getReference(0).groups[0].channels.getReference(1);
                std::get<MonoMixerChannel>(channel).controls.mute = Mute { true };
            },
            false },
        { "an extra mix",
            [](auto& s) {
                s.mixes.add(Mix::fromVovMix({ vov::MixId { 1 }, "Mix B", {}, {} }));
            },
            true },
        { "routings in another order", [](auto& s) { s.routings.swap(0, 1); }, false },
        { "a routing to an output only one side has",
            [](auto& s) {
                // No output of handMadeDevice has destination 40, so this routing is left out.
                // Routings to known outputs are compared in order, as the swap before it shows.
                s.routings.add(Routing { source(1), destination(40) });
            },
            true },
        { "custom names in another order",
            [](auto& s) {
                // The blank entry for source 2 is dropped on both sides, which leaves "Vocal" on
                // source 1 in each.
                s.customNames = { MonoEntry { source(2), {} }, MonoEntry { source(1), "Vocal" } };
            },
            true },
        { "a custom name that differs",
            [](auto& s) {
                s.customNames = { MonoEntry { source(1), "Bass" } };
            },
            false },
        { "the named entry as a pair",
            [](auto& s) {
                // The name and the first source agree with the reference; it is being a pair
                // instead of a mono entry that breaks the match.
                s.customNames = { StereoEntry { "Vocal", { source(1), {} }, { source(2), {} } } };
            },
            false },
        { "no entries at all", [](auto& s) { s.customNames.clear(); }, false },
        { "direct monitoring", [](auto& s) { s.directMonitorEnabled = true; }, false },
        { "static against dynamic monitor switching",
            [](auto& s) {
                s.monitorSwitching = StaticMonitorSwitching { true, vov::MonitorGroup::main, {} };
            },
            true },
    };
    const auto reference = handMadeDevice();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so the changes do not add up.
        auto other = reference;
        c.change(other);
        EXPECT_EQ(reference.controlsMatch(other), c.matches);
    }

    auto blank = reference;
    // Unlike in the case "no entries at all", the only entry here has no name, so dropping blanks
    // leaves both sides empty.
    blank.customNames = { MonoEntry { source(4), {} } };
    auto none = blank;
    none.customNames.clear();
    EXPECT_TRUE(blank.controlsMatch(none)) << "blank entries are dropped before comparing";
}

TEST(DeviceStateComparison, MonitorGroupMembersAndTalkbackWithoutLevel)
{
    auto reference = handMadeDevice();
    DynamicMonitorSwitching switching;
    // Makes the mono line, destination 3, a member of the main group, with source 1 and a trim of
    // 0 dB.
    switching.groups[vov::MonitorGroup::main] = { { destination(3), source(1), decibels(0.0) } };
    reference.monitorSwitching = switching;
    reference.talkback = Talkback { true, { { vov::MixId { 0 }, true } }, std::nullopt };

    auto other = reference;
    // The line goes from -6 dB to 0 dB. On its own that would be a mismatch, but the level of an
    // output in a monitor group is not compared.
    std::get<MonoOutputChannel>(other.outputGroups.getReference(0).channels.getReference(1)).controls.level
        = decibels(0.0);
    // The flag for mix 0 is flipped and a level is given where the reference has none, and the
    // states are still expected to match.
    other.talkback = Talkback { true, { { vov::MixId { 0 }, false } },
        vov::ValueWithRange<utils::Level> { decibels(0.0), decibels(-10.0), decibels(0.0) } };
    EXPECT_TRUE(reference.controlsMatch(other));

    // Only the trim changes on top of the differences accepted above, so it alone has to cause the
    // mismatch.
    std::get<DynamicMonitorSwitching>(*other.monitorSwitching).groups[vov::MonitorGroup::main][0].trim = decibels(-1.0);
    EXPECT_FALSE(reference.controlsMatch(other)) << "trims compare exactly";
}

TEST(CustomNameEntries, NamesAndMatchingEntries)
{
    // Only the left half has a name, which is enough for the whole entry to survive the removal of
    // blank ones.
    const StereoEntry leftNamed { {}, { source(1), "Keys" }, { source(2), {} } };
    const StereoEntry unnamed { {}, { source(3), {} }, { source(4), {} } };
    const std::vector<customChannelName::Entry> entries { leftNamed, unnamed, MonoEntry { source(5), {} } };
    const auto named = withEmptyCustomNamesRemoved(entries);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(std::get<StereoEntry>(named[0]), leftNamed);

    // Sources are compared left with left and right with right, so 2 and 1 do not find the entry
    // for 1 and 2.
    const StereoEntry reversed { {}, { source(2), {} }, { source(1), {} } };
    EXPECT_EQ(findMatchingEntry(reversed, entries), std::nullopt);
    // Entries are found by their sources alone: the name "x" is ignored, and the stored entry
    // comes back with its own name.
    EXPECT_EQ(findMatchingEntry(StereoEntry { "x", { source(1), {} }, { source(2), {} } }, entries),
        customChannelName::Entry { leftNamed });
    EXPECT_EQ(findMatchingEntry(MonoEntry { source(1), {} }, entries), std::nullopt) << "a mono entry is no pair";
    const customChannelName::Entry unsetNamed = MonoEntry { vov::SourceId::invalid, "A" };
    EXPECT_EQ(findMatchingEntry(MonoEntry { vov::SourceId::invalid, {} }, { unsetNamed }), unsetNamed)
        << "two unset sources are the same";

    // Matching names is the reverse of finding entries: sources are ignored and the text has to
    // agree, including upper and lower case.
    EXPECT_TRUE(namesMatch(MonoEntry { source(1), "A" }, MonoEntry { source(2), "A" }));
    EXPECT_FALSE(namesMatch(MonoEntry { source(1), "A" }, MonoEntry { source(1), "a" }));
    // Both are blank, yet a mono entry and a pair still do not match.
    EXPECT_FALSE(namesMatch(MonoEntry { source(1), {} }, unnamed));
    // A pair is compared with the names of its halves, so the added "R" is enough to tell the two
    // apart.
    EXPECT_FALSE(namesMatch(leftNamed, StereoEntry { {}, { source(1), "Keys" }, { source(2), "R" } }));
}

TEST(FlattenedGroups, GroupAfterGroup)
{
    InputChannel a1;
    a1.id = source(1);
    auto a2 = a1;
    a2.id = source(2);
    auto d1 = a1;
    d1.id = source(3);
    // Groups follow each other in the given order and keep their inner order: sources 1 and 2 from
    // the first, then 3 from the second, which puts source 3 at index 2.
    const auto flat = flattenInputGroups({ InputGroup { "A", { a1, a2 } }, InputGroup { "D", { d1 } } });
    ASSERT_EQ(flat.size(), 3);
    EXPECT_EQ(flat[2].id, source(3));
    EXPECT_TRUE(flattenInputGroups({}).isEmpty());

    const StereoOutputChannel pair { true, "1-2", "", { "1", "", destination(1), OutputType::line, {} },
        { "2", "", destination(2), OutputType::line, {} }, {} };
    // The pair counts as one element, so a pair and a mono output make two entries, not three.
    const auto outputs
        = flattenOutputGroups({ OutputGroup { "A", 0, { pair } }, OutputGroup { "D", 1, { MonoOutputChannel {} } } });
    ASSERT_EQ(outputs.size(), 2);
    EXPECT_TRUE(isStereo(outputs[0])) << "a pair stays a pair";
}

} // namespace

} // namespace deviceStateComparisonTests
} // namespace tamberly
