/*
 * Tests the custom names of channels: how entries are stored in a tree and read back, which name a
 * source or a pair shows, and how input and mixer channels look up theirs. An entry is a variant
 * of a mono entry, one source with a name, or a stereo entry, a pair name with two named halves.
 * The tests build these through the entry helper and take source 1 as left and source 2 as right.
 */
#include "model/CustomChannelName.h"
#include "model/InputChannel.h"
#include "model/MixerChannel.h"
#include "model/ModelLocalisation.h"

#include "TreeTestSupport.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace customChannelNameTests
{

namespace
{

using namespace customChannelName;

// The name defaults to empty, which stands for a half or channel that nobody has named.
MonoEntry entry(int id, juce::String name = {})
{
    return { vov::SourceId { id }, std::move(name) };
}

TEST(CustomChannelName, EntriesSurviveTheTree)
{
    const Entry entries[] = { entry(5, "Vocals"), StereoEntry { "Keys", entry(1), entry(2, "Right") } };
    for (const auto& e : entries)
    {
        // Going through XML as well catches values that survive in memory but not once they are
        // written as text.
        const auto node = test::throughXml(toValueTree(e));
        EXPECT_EQ(fromValueTree(node), e);
    }
    const auto mono = MonoEntry::toValueTree(entry(5, "Vocals"));
    // The position of the properties is checked too, so writing them in another order fails here.
    EXPECT_EQ(mono.getPropertyName(0).toString(), "inputId");
    EXPECT_EQ(mono.getPropertyName(1).toString(), "customName");
}

TEST(CustomChannelName, MalformedNodesReadAsNothing)
{
    auto threeChildren = StereoEntry::toValueTree({ "Keys", entry(1), entry(2) });
    // Each of the three children is valid by itself, so it is their number that gets the node
    // refused.
    threeChildren.appendChild(MonoEntry::toValueTree(entry(3)), nullptr);
    auto foreignChild = StereoEntry::toValueTree({ "Keys", entry(1), entry(2) });
    // One half is swapped for a foreign node, which keeps the count at two and leaves the child's
    // type as the only fault.
    foreignChild.removeChild(1, nullptr);
    foreignChild.appendChild(juce::ValueTree { "Other" }, nullptr);

    EXPECT_EQ(fromValueTree(threeChildren), std::nullopt);
    EXPECT_EQ(fromValueTree(foreignChild), std::nullopt);
    EXPECT_EQ(fromValueTree(juce::ValueTree { "Routing" }), std::nullopt);
    // A mono node is read more leniently than a pair: without properties it gives source 0 and an
    // empty name.
    EXPECT_EQ(MonoEntry::fromValueTree(juce::ValueTree { "MonoEntry" }), entry(0));

    juce::ValueTree node;
    // An unset source has no number to store, so the property is left out instead of being written
    // with a made-up id.
    EXPECT_NO_THROW(node = MonoEntry::toValueTree({ vov::SourceId::invalid, "Nobody" }));
    EXPECT_FALSE(node.hasProperty("inputId"));
}

TEST(CustomChannelName, NamesShownForSourcesAndPairs)
{
    struct Case
    {
        const char* what;
        Entry entry;
        std::optional<juce::String> source1;
        std::optional<juce::String> source2;
        std::optional<juce::String> pairName;
    };
    // A half's own name wins; otherwise the pair name is used with L or R added. The pair shows
    // its own name, else both halves joined by " / " with the default name filling the gap:
    // "Guitar" on source 1 alone gives "Guitar / Analogue 2". With no name anywhere, or with a
    // mono entry, the pair has none.
    const Case cases[] = {
        { "pair name only", StereoEntry { "Keys", entry(1), entry(2) }, "Keys L", "Keys R", "Keys" },
        { "left half only", StereoEntry { "", entry(1, "Guitar"), entry(2) }, "Guitar", std::nullopt,
            "Guitar / Analogue 2" },
        { "right half only", StereoEntry { "", entry(1), entry(2, "Bass") }, std::nullopt, "Bass",
            "Analogue 1 / Bass" },
        { "half over pair", StereoEntry { "Keys", entry(1, "Organ"), entry(2) }, "Organ", "Keys R", "Keys" },
        { "no names", StereoEntry { "", entry(1), entry(2) }, std::nullopt, std::nullopt, std::nullopt },
        { "mono entry", entry(1, "Vocals"), "Vocals", std::nullopt, std::nullopt },
        { "a space is a name", entry(2, " "), std::nullopt, " ", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(buildMonoCustomName(c.entry, vov::SourceId { 1 }), c.source1);
        EXPECT_EQ(buildMonoCustomName(c.entry, vov::SourceId { 2 }), c.source2);
        EXPECT_EQ(buildStereoCustomName(c.entry, "Analogue 1", "Analogue 2"), c.pairName);
    }

    const Entry pair = StereoEntry { "", entry(1), entry(2) };
    EXPECT_TRUE(isEntryFor(vov::SourceId { 1 }, pair));
    EXPECT_TRUE(isEntryFor(vov::SourceId { 2 }, pair));
    EXPECT_FALSE(isEntryFor(vov::SourceId { 3 }, pair));
}

TEST(CustomChannelName, SideAbbreviationIsTranslated)
{
    const modelLocalisation::ScopedTranslator translator(
        [](const juce::Identifier& key) -> std::optional<juce::String>
        {
            // Answers for the left side only, so the same pair shows a translated half and one
            // that falls back.
            if (key == modelLocalisation::keys::leftAbbreviated.get())
                return juce::String("G");
            return std::nullopt;
        });
    const Entry pair = StereoEntry { "Keys", entry(1), entry(2) };
    EXPECT_EQ(buildMonoCustomName(pair, vov::SourceId { 1 }), "Keys G");
    EXPECT_EQ(buildMonoCustomName(pair, vov::SourceId { 2 }), "Keys R") << "a missing message falls back to English";
    // A key that is not known at all has no English text to fall back to and gives this fixed
    // marker.
    EXPECT_EQ(modelLocalisation::localise("unknownKey"), "MISSING TRANSLATION");
}

TEST(CustomChannelName, ChannelsLookUpTheirOwnSource)
{
    InputChannel input;
    input.id = vov::SourceId { 1 };
    input.postDspId = vov::SourceId { 11 };
    // With a post-processing source set, the input is looked up by that one, 11, and an entry for
    // its plain id 1 no longer applies.
    EXPECT_EQ(input.getCustomName(entry(11, "Processed")), "Processed");
    EXPECT_EQ(input.getCustomName(entry(1, "Raw")), std::nullopt);

    MonoMixerChannel left;
    left.id = vov::SourceId { 1 };
    left.name = "Analogue 1";
    auto right = left;
    right.id = vov::SourceId { 2 };
    right.name = "Analogue 2";
    const Entry names = StereoEntry { "", entry(1, "Guitar"), entry(2) };
    // The pair's own label "1-2" plays no part: the unnamed right half is filled in from its
    // channel name, "Analogue 2".
    EXPECT_EQ(mixerChannel::getCustomName(StereoMixerChannel { "1-2", left, right, {} }, names), "Guitar / Analogue 2");
    EXPECT_EQ(mixerChannel::getCustomName(left, names), "Guitar");
}

} // namespace

} // namespace customChannelNameTests
} // namespace tamberly
