/*
 * Covers the stored form of a mix, its colours, its equality and the mixer parameters derived from
 * it. Helpers build mono channels, pairs and a mix with fixed sources; the tests add groups and
 * controls as needed and pass the result to the Mix functions. Since equality of mixes ignores the
 * id, tests that care about the id compare it separately.
 */
#include "model/Mix.h"

#include "TreeTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace tamberly
{
namespace mixTests
{

namespace
{

// Gains of whole tens of decibels survive the stored decibels exactly.
MonoMixerChannel mono(int id, float gain = 1.0f)
{
    // Fields not set here keep their defaults, so the channel has no pan, which the parameter test
    // relies on.
    MonoMixerChannel channel;
    channel.id = vov::SourceId { id };
    channel.name = "In " + juce::String(id);
    channel.controls.level = utils::Level { gain };
    return channel;
}

// The halves have different gains, 1 on the left and 10 on the right, so a result that took the
// wrong side would show.
StereoMixerChannel pair(int left, int right, std::optional<bool> split)
{
    return { "Pair", mono(left, 1.0f), mono(right, 10.0f), { split } };
}

Mix mixNamed(juce::String name)
{
    Mix mix;
    mix.id = vov::MixId { 1 };
    mix.name = std::move(name);
    mix.leftMixerSource = vov::SourceId { 20 };
    mix.rightMixerSource = vov::SourceId { 21 };
    return mix;
}

TEST(Mix, SurvivesTheTreeInItsStoredOrder)
{
    auto mix = mixNamed("Mix B");
    mix.fixedRoutingName = "Outputs 1 - 2";
    mix.colour = MixColour::deepBlue;
    mix.controls = { utils::Level { 10.0f }, Mute { true } };
    // A mono channel, a split pair and a second group together cover both kinds of channel and the
    // order of groups.
    mix.groups = { { "Analogue", { mono(0), pair(1, 2, true) } }, { "Playback", { mono(8) } } };

    const auto node = Mix::toValueTree(mix);
    const char* properties[]
        = { "mixId", "mixName", "leftMixerSource", "rightMixerSource", "fixedRoutingName", "mixColour" };
    ASSERT_EQ(node.getNumProperties(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(node.getPropertyName(i).toString(), properties[i]);
    EXPECT_EQ(node["mixColour"].toString(), "deepBlue");
    // One Controls child plus the two groups. Controls comes first, so the groups start at index
    // 1.
    ASSERT_EQ(node.getNumChildren(), 3);
    EXPECT_TRUE(node.getChild(0).hasType("Controls"));
    EXPECT_EQ(node.getChild(1)["groupName"].toString(), "Analogue");

    const auto read = Mix::fromValueTree(test::throughXml(node));
    EXPECT_EQ(read, mix);
    // Needed on top of the comparison above, which would pass even if the id were lost.
    EXPECT_EQ(read.id, mix.id);
}

TEST(Mix, BusControlsAreWrittenOnlyWhenPresent)
{
    auto mix = mixNamed("Mix A");
    EXPECT_EQ(Mix::toValueTree(mix).getNumChildren(), 0);

    mix.controls.mute = Mute { false };
    const auto controls = Mix::toValueTree(mix).getChildWithName("Controls");
    // Only the mute is set, so only the mute is written: a missing level must not turn into a
    // stored default.
    EXPECT_EQ(controls.getNumProperties(), 1);
    EXPECT_EQ(controls["mixMute"].toString(), "unmuted");

    juce::ValueTree levelOnly { "Controls" };
    // -20 dB corresponds to a gain of 10^(-20/20) = 0.1, which is checked below with a small
    // tolerance.
    levelOnly.setProperty("mixLevel", -20.0, nullptr);
    auto node = Mix::toValueTree(mixNamed("Mix A"));
    node.appendChild(levelOnly, nullptr);
    // A child of unknown type must be ignored and not read as a group, hence the check for empty
    // groups.
    node.appendChild(juce::ValueTree { "Unknown" }, nullptr);
    const auto read = Mix::fromValueTree(node);
    EXPECT_EQ(read.controls.mute, std::nullopt) << "a missing mute is not unmuted";
    ASSERT_TRUE(read.controls.level.has_value());
    EXPECT_NEAR(read.controls.level->toGain(), 0.1f, 1e-6f);
    EXPECT_TRUE(read.groups.empty());
    EXPECT_EQ(read.colour, std::nullopt);
    EXPECT_EQ(read.fixedRoutingName, std::nullopt);
}

TEST(Mix, ColourNamesAndDefaults)
{
    struct Case
    {
        const char* stored;
        MixColour colour;
    };
    // Stored names are case sensitive. "Grey" gives grey through the fallback for unknown text,
    // not because it is recognised.
    const Case stored[] = {
        { "lightBlue", MixColour::lightBlue },
        { "magenta", MixColour::magenta },
        { "grey", MixColour::grey },
        { "Grey", MixColour::grey },
        { "blue", MixColour::grey },
        { "", MixColour::grey },
    };
    for (const auto& c : stored)
    {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(juce::VariantConverter<MixColour>::fromVar(c.stored), c.colour);
    }
    // Runs over the table of stored names itself, so a colour added there is covered without a
    // change to this test.
    for (const auto& entry : storedNames::mixColour)
        EXPECT_EQ(juce::VariantConverter<MixColour>::fromVar(juce::VariantConverter<MixColour>::toVar(entry.value)),
            entry.value);
    // 10 is not a stored colour. It converts to a void value and not to the text of some other
    // colour.
    EXPECT_TRUE(juce::VariantConverter<MixColour>::toVar(static_cast<MixColour>(10)).isVoid());

    // The device's first six mixes each get a colour of their own, which the names of the direct
    // and the loopback mix share with the first two; every other name, however close, is grey.
    std::set<MixColour> ownColours;
    // Collecting the colours in a set proves them distinct: two mixes sharing one would leave
    // fewer than six entries.
    for (const char* name : { "Mix A", "Mix B", "Mix C", "Mix D", "Mix E", "Mix F" })
    {
        SCOPED_TRACE(name);
        EXPECT_NE(mixColour::getDefaultForMix(name), MixColour::grey);
        ownColours.insert(mixColour::getDefaultForMix(name));
    }
    EXPECT_EQ(ownColours.size(), 6u);
    EXPECT_EQ(mixColour::getDefaultForMix("Direct"), mixColour::getDefaultForMix("Mix A"));
    EXPECT_EQ(mixColour::getDefaultForMix("Loopback"), mixColour::getDefaultForMix("Mix B"));
    for (const char* name : { "mix a", "Mix A ", "Mix G", "" })
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(mixColour::getDefaultForMix(name), MixColour::grey);
    }

    EXPECT_EQ(juce::VariantConverter<MeteringMode>::toVar(MeteringMode::preFade).toString(), "pre-fade");
    EXPECT_EQ(juce::VariantConverter<MeteringMode>::toVar(MeteringMode::postFade).toString(), "post-fade");
    EXPECT_EQ(juce::VariantConverter<MeteringMode>::fromVar("pre-fade"), MeteringMode::preFade);
    // Case matters here too, and unknown text falls back to post-fade.
    EXPECT_EQ(juce::VariantConverter<MeteringMode>::fromVar("Pre-fade"), MeteringMode::postFade);
}

TEST(Mix, FromTheDeviceTakesTheDefaultColourOfItsName)
{
    const auto mix = Mix::fromVovMix({ vov::MixId { 5 }, "Mix F", vov::SourceId { 30 }, vov::SourceId { 31 } });
    EXPECT_EQ(mix.id, vov::MixId { 5 });
    // The device gives no colour; purple follows from the name "Mix F". The colour is part of the
    // mix from then on and is written to the tree.
    EXPECT_EQ(mix.colour, MixColour::purple);
    EXPECT_EQ(mix.rightMixerSource, vov::SourceId { 31 });
    EXPECT_TRUE(mix.groups.empty());
    EXPECT_EQ(mix.controls, Mix::Controls {});
    EXPECT_EQ(Mix::toValueTree(mix)["mixColour"].toString(), "purple");
}

TEST(Mix, EqualityIgnoresTheIdentifierOnly)
{
    auto a = mixNamed("Mix A");
    auto b = a;
    b.id = vov::MixId { 9 };
    EXPECT_EQ(a, b);
    // The ids already differ, so this inequality comes from the level, which b has and a lacks.
    b.controls.level = utils::Level { 1.0f };
    EXPECT_NE(a, b);
}

TEST(Mix, MixerParametersOfEveryChannel)
{
    auto mix = mixNamed("Mix A");
    auto muted = mono(4);
    muted.controls.mute = true;
    muted.controls.effectiveMute = true;
    muted.controls.pan = vov::PanPosition::construct(0.5f);
    auto duplicate = mono(4, 10.0f);
    // Five entries name six sources, but four keys result: 0 from the unsplit pair, 2 and 3 from
    // the split one, and 4 once although two channels share it.
    mix.groups = { { "Analogue", { pair(0, 1, false), pair(2, 3, true), muted } }, { "Digital", { duplicate } } };

    const auto parameters = Mix::toVovMixerParameters(mix);
    EXPECT_EQ(parameters.size(), 4u);
    EXPECT_TRUE(parameters.contains(vov::SourceId { 0 }));
    EXPECT_FALSE(parameters.contains(vov::SourceId { 1 })) << "a pair that is not split writes its left source";
    EXPECT_TRUE(parameters.contains(vov::SourceId { 3 }));
    // In a split pair the right half is sent with its own level, 10, and not with the level of the
    // left half.
    EXPECT_EQ(parameters.at(vov::SourceId { 3 }).level, utils::Level { 10.0f });
    EXPECT_EQ(parameters.at(vov::SourceId { 0 }).pan, vov::PanPosition {}) << "no pan is the centre";

    const auto& four = parameters.at(vov::SourceId { 4 });
    EXPECT_TRUE(four.mute);
    EXPECT_TRUE(four.effectiveMute);
    EXPECT_FALSE(four.solo);
    // The duplicate in the second group has gain 10. The first entry wins, so group order decides
    // which one counts.
    EXPECT_EQ(four.level, utils::Level { 1.0f }) << "the first entry of a source stays";
    EXPECT_EQ(four.pan, *vov::PanPosition::construct(0.5f));

    EXPECT_TRUE(Mix::toVovMixerParameters(mixNamed("Empty")).empty());

    auto unset = mixNamed("Mix B");
    auto noSource = mono(0);
    // The id is overwritten after mono(0), because 0 is itself a usable source and would produce a
    // key.
    noSource.id = vov::SourceId::invalid;
    unset.groups = { { "Analogue", { noSource } } };
    EXPECT_TRUE(Mix::toVovMixerParameters(unset).empty()) << "a channel without a source has no key";
}

TEST(Mix, MonoChannelsInGroupOrder)
{
    auto mix = mixNamed("Mix A");
    // The pair is not split, yet both halves are listed. This differs from the mixer parameters,
    // where an unsplit pair appears under its left source alone.
    mix.groups = { { "One", { mono(10), pair(11, 12, false) } }, { "Two", { mono(13) } } };
    juce::Array<int> ids;
    for (const auto& channel : mix.getMonoChannels())
        ids.add(channel.id.value());
    EXPECT_EQ(ids, juce::Array<int>({ 10, 11, 12, 13 }));
}

} // namespace

} // namespace mixTests
} // namespace tamberly
