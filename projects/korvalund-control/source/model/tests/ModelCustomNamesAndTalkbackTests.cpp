/*
 * Covers the names users give to inputs and the talkback settings, both through model setters and
 * the notifications they cause. A stereo pair is one entry that holds either a name for the pair
 * or names for its halves, and setting one kind clears the other. Talkback setters skip unchanged
 * values and do nothing on a device without talkback.
 */
#include "model/Model.h"

#include "model/testsupport/RecordingModelListener.h"

#include "SectionFixture.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace modelCustomNamesAndTalkbackTests
{

namespace
{

using customChannelName::MonoEntry;
using customChannelName::StereoEntry;
using test::RecordingModelListener;
using test::source;
using Names = std::vector<std::string>;

struct ModelCustomNames : test::ShownDevice
{
    // Needs at least one recorded name notification, and the latest must be for a pair: the
    // returned pointer is dereferenced directly, and std::get throws for a mono entry.
    StereoEntry lastReportedPair() const
    {
        const auto* call = listener.lastArguments<Model, customChannelName::Entry>("onCustomInputNameChanged");
        return std::get<StereoEntry>(std::get<1>(*call));
    }
};

TEST_F(ModelCustomNames, PairAndHalfNamesReplaceEachOther)
{
    // Either half addresses the pair: naming it through source 4 changes the entry that starts
    // with source 3.
    model.setStereoCustomName(source(4), "Keys");
    EXPECT_EQ(listener.count("onCustomInputNameChanged"), 1u);
    EXPECT_EQ(lastReportedPair(), (StereoEntry { "Keys", { source(3), "" }, { source(4), "" } }));

    model.setMonoCustomName(source(3), "Guitar");
    EXPECT_EQ(lastReportedPair(), (StereoEntry { "", { source(3), "Guitar" }, { source(4), "" } }));

    // Naming the second half keeps the first one's name, since only a pair name and half names
    // exclude each other.
    model.setMonoCustomName(source(4), "Bass");
    EXPECT_EQ(lastReportedPair(), (StereoEntry { "", { source(3), "Guitar" }, { source(4), "Bass" } }));
    EXPECT_EQ(listener.count("onCustomInputNameChanged"), 3u);
    EXPECT_EQ(model.findCustomNameEntry(source(3)), model.findCustomNameEntry(source(4)));
}

TEST_F(ModelCustomNames, UnknownSourcesAndMonoEntries)
{
    listener.clear();
    model.setMonoCustomName(source(9), "X");
    model.setStereoCustomName(source(9), "X");
    // Source 1 exists but is a mono input, so a pair name for it is ignored just like a name for
    // the unknown source 9.
    model.setStereoCustomName(source(1), "X");
    EXPECT_TRUE(listener.getNames().empty());
    EXPECT_FALSE(model.findCustomNameEntry(source(9)));

    model.setMonoCustomName(source(1), "Vox");
    EXPECT_EQ(listener.getNames(), Names { "onCustomInputNameChanged" }) << "the same name is reported again";
}

TEST_F(ModelCustomNames, SetAndClearMany)
{
    // When an entry carries both kinds of name, the pair name wins and L and R are dropped.
    // Entries that are not in the list keep their names, so source 1 is still Vox.
    model.setCustomNames({ StereoEntry { "Keys", { source(3), "L" }, { source(4), "R" } } });
    EXPECT_EQ(model.findCustomNameEntry(source(3)),
        (customChannelName::Entry { StereoEntry { "Keys", { source(3), "" }, { source(4), "" } } }));
    EXPECT_EQ(model.findCustomNameEntry(source(1)), (customChannelName::Entry { MonoEntry { source(1), "Vox" } }));

    listener.clear();
    model.clearCustomNames();
    EXPECT_EQ(listener.count("onCustomInputNameChanged"), 3u);
    for (const auto& entry : model.getCustomInputNameEntries())
        EXPECT_FALSE(customChannelName::buildMonoCustomName(entry, source(1)).has_value()
            || customChannelName::buildMonoCustomName(entry, source(3)).has_value());
    // Clearing empties the stored name but leaves the property in place.
    EXPECT_TRUE(model.getCustomChannelNamesSubtree().getChild(0).getChild(0).hasProperty("customName"));
}

TEST_F(ModelCustomNames, EntriesThatDoNotReadAreSkipped)
{
    // Takes the second half away from the pair's node. The pair can no longer be read and is left
    // out, but the entry after it, for source 6, must still be returned.
    model.getCustomChannelNamesSubtree().getChild(0).getChild(1).removeChild(1, nullptr);
    const auto entries = model.getCustomInputNameEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(std::get<MonoEntry>(entries[1]).id, source(6));
}

TEST_F(ModelCustomNames, Talkback)
{
    EXPECT_FALSE(model.getTalkbackAvailable()) << "no destination is routed";
    model.setTalkbackActive(true);
    model.setTalkbackActive(true);
    EXPECT_EQ(listener.count("onTalkbackActiveChanged"), 1u);

    auto destinations = model.getTalkbackDestinations();
    model.setTalkbackDestinations(destinations);
    EXPECT_EQ(listener.count("onTalkbackDestinationsChanged"), 0u);
    // Availability needs both a routed destination and an available mixer: routing this one turns
    // it on, and losing the mixer below turns it off again.
    destinations[1].isRouted = true;
    model.setTalkbackDestinations(destinations);
    EXPECT_EQ(listener.count("onTalkbackDestinationsChanged"), 1u);
    EXPECT_TRUE(model.getTalkbackAvailable());
    model.setMixerAvailable(false);
    EXPECT_FALSE(model.getTalkbackAvailable());

    model.setTalkbackSourceLevel(model.getTalkbackSourceLevel()->value);
    EXPECT_EQ(listener.count("onTalkbackSourceLevelChanged"), 0u);
    model.setTalkbackSourceLevel(utils::Level { 0.25f });
    EXPECT_EQ(listener.count("onTalkbackSourceLevelChanged"), 1u);
    // The setter takes only a level, so the maximum of the range must survive the write.
    EXPECT_EQ(model.getTalkbackSourceLevel()->max, utils::Level { 1.0f });
}

TEST(ModelTalkbackAbsent, EverySetterIsSilent)
{
    // Removes talkback before the model takes the state, so the setters find nothing to write to.
    auto state = test::sectionsFixture();
    state.talkback.reset();
    Model model;
    model.setDevice(state);
    RecordingModelListener listener(model);
    model.setTalkbackActive(true);
    model.setTalkbackDestinations({ { vov::MixId { 0 }, true } });
    model.setTalkbackSourceLevel(utils::Level { 0.5f });
    EXPECT_TRUE(listener.getNames().empty());
    EXPECT_FALSE(model.getTalkbackActive());
}

} // namespace

} // namespace modelCustomNamesAndTalkbackTests
} // namespace tamberly
