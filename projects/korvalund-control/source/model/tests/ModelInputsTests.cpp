/*
 * Covers reading and changing single inputs through the model. Inputs live in groups, and a stereo
 * input also holds its two halves as nested channels, so a lookup by source has to search both
 * levels. The setters differ in what they require before writing and notifying: an existing input,
 * an existing control, or a changed value. The fixture's top-level inputs are 1, 2, 3, 5 and 6,
 * with 4 nested inside 3, and the counts and pairs below follow from that.
 */
#include "model/Model.h"

#include "model/testsupport/RecordingModelListener.h"

#include "SectionFixture.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace modelInputsTests
{

namespace
{

using test::destination;
using test::RecordingModelListener;
using test::source;
using Names = std::vector<std::string>;

struct ModelInputs : test::ShownDevice
{
    // Treats the id as a one-based position in the first group, which holds for inputs 1 and 2. It
    // does not search, so the nested source 4 cannot be reached this way.
    juce::ValueTree controlsOf(int id) const
    {
        return model.getInputsSubtree().getChild(0).getChild(id - 1).getChildWithName("Controls");
    }
};

TEST_F(ModelInputs, SetterKindsDecideWhatIsWrittenAndReported)
{
    listener.clear();
    model.setPhantomPower(source(1), true);
    EXPECT_TRUE(listener.getNames().empty()) << "present-and-changed: input 1 has no phantom power";
    EXPECT_FALSE(controlsOf(1).hasProperty("phantomPower"));

    // Nothing gets stored, so the second call again sees a difference and notifies once more.
    model.setVelvane(source(1), true);
    model.setVelvane(source(1), true);
    EXPECT_EQ(listener.getNames(), (Names { "onModelVelvaneChanged", "onModelVelvaneChanged" }))
        << "changed-only: an absent control is reported but never written";
    EXPECT_FALSE(controlsOf(1).hasProperty("velvane"));

    listener.clear();
    model.setPad(source(1), false);
    EXPECT_EQ(listener.getNames(), Names { "onModelPadChanged" }) << "node-always: the same value is reported";

    listener.clear();
    // Input 2 has the control, so the first call writes and the second finds no change. The
    // channel handed to the listener already carries the new value.
    model.setPhantomPower(source(2), true);
    model.setPhantomPower(source(2), true);
    EXPECT_EQ(listener.getNames(), (Names { "onDeviceStateChanged", "onModelPhantomPowerChanged" }));
    const auto* reported = listener.lastArguments<InputChannel>("onModelPhantomPowerChanged");
    ASSERT_NE(reported, nullptr);
    EXPECT_EQ(std::get<0>(*reported).controls.phantomPower, true);

    listener.clear();
    model.setPad(source(9), true);
    EXPECT_TRUE(listener.getNames().empty()) << "no input has source 9";
    model.setPad(source(4), true);
    EXPECT_EQ(listener.getNames(), Names { "onModelPadChanged" }) << "the nested half is found, though it has no pad";
}

TEST_F(ModelInputs, SettingOneHalfLeavesItsPartnerAlone)
{
    // Only the addressed input is written. Its neighbour does not even gain a linked property.
    model.setLinked(source(1), true);
    EXPECT_EQ(model.isLinked(source(1)), true);
    EXPECT_FALSE(controlsOf(2).hasProperty("linked"));
}

TEST_F(ModelInputs, DriveCountsEveryPartOfItsAmount)
{
    listener.clear();
    // The third number of the amount is its maximum, stored as driveAmountMax. Sending the same
    // drive again, with every part equal, is no change.
    model.setDrive(source(1), vov::Drive { vov::Enabled { false }, { 5, 0, 11 } });
    EXPECT_EQ(listener.count("onModelDriveChanged"), 1u);
    EXPECT_EQ(static_cast<int>(controlsOf(1)["driveAmountMax"]), 11);
    model.setDrive(source(1), vov::Drive { vov::Enabled { false }, { 5, 0, 11 } });
    EXPECT_EQ(listener.count("onModelDriveChanged"), 1u);
}

TEST_F(ModelInputs, LineBoostIsStoredInWholeDecibelsAndComparedExactly)
{
    // 5.9999 dB is rounded to 6.0 on its way into the tree, so the value read back can differ
    // slightly from the one that was set.
    const auto sixDecibels = utils::Level::fromDecibels(5.9999, -128.0f);
    model.setLineBoost(source(1), { sixDecibels, { { sixDecibels, vov::Available { true } } } });
    EXPECT_EQ(static_cast<double>(controlsOf(1)["lineBoost"]), 6.0);
    EXPECT_EQ(listener.count("onModelLineBoostChanged"), 1u);

    const auto stored = model.getLineBoost(source(1));
    ASSERT_TRUE(stored);
    model.setLineBoost(source(1), *stored);
    EXPECT_EQ(listener.count("onModelLineBoostChanged"), 1u) << "the value as read back is no change";

    auto offByOneBit = *stored;
    // Six decibels are a gain of about 1.995, so stepping towards 2.0 gives the next larger float.
    // Even that smallest possible difference in one option counts as a change.
    offByOneBit.options[0].value = utils::Level { std::nextafter(offByOneBit.options[0].value.toGain(), 2.0f) };
    model.setLineBoost(source(1), offByOneBit);
    EXPECT_EQ(listener.count("onModelLineBoostChanged"), 2u);
}

TEST_F(ModelInputs, ImpedanceReplacesItsOptionsAsTheLastChild)
{
    auto impedance = *model.getImpedance(source(1));
    // Only the availability of one option differs here, and that alone must be reported and
    // stored.
    impedance.options[1].available = vov::Available { false };
    model.setImpedance(source(1), impedance);
    EXPECT_EQ(listener.count("onModelImpedanceChanged"), 1u);
    EXPECT_EQ(model.getImpedance(source(1)), impedance);

    // An empty list still leaves an options node, placed after the input's other children, and
    // reads back as no available modes.
    model.setImpedance(source(1), { vov::ImpedanceMode::low, {} });
    const auto input = model.getInputsSubtree().getChild(0).getChild(0);
    const auto last = input.getChild(input.getNumChildren() - 1);
    EXPECT_TRUE(last.hasType("impedanceOptions"));
    EXPECT_EQ(last.getNumChildren(), 0);
    EXPECT_TRUE(model.getInputChannel(source(1))->availableImpedanceModes.empty());
}

TEST_F(ModelInputs, LookupsInPreOrder)
{
    // Source 3 is both the stereo input and its left half. The parent is visited before its
    // children, so the lookup returns the whole pair, while source 4 is found only as a half.
    const auto stereo = model.getInputChannel(source(3));
    ASSERT_TRUE(stereo);
    EXPECT_TRUE(stereo->isStereo);
    EXPECT_EQ(stereo->subChannels.size(), 2u);
    const auto half = model.getInputChannel(source(4));
    ASSERT_TRUE(half);
    EXPECT_EQ(half->name, "Analogue 4");
    EXPECT_TRUE(half->subChannels.empty());
    EXPECT_EQ(model.getInputChannel(juce::String("S/PDIF L"))->id, source(6));

    // Top-level inputs are counted, so the pair 3 and 4 is one of the five. Input 5, the only ADAT
    // input, is the one that is not available.
    EXPECT_EQ(model.getInputChannels().size(), 5);
    EXPECT_EQ(model.getAvailableInputChannels().size(), 4);
    EXPECT_EQ(model.getAdatInputs().size(), 1);
    EXPECT_TRUE(model.getAvailableAdatInputs().isEmpty());
    EXPECT_EQ(model.getSpdifInputs().size(), 1);
    ASSERT_EQ(model.getLinkableInputs().size(), 1) << "linked false counts, no linked property does not";
    EXPECT_EQ(model.getLinkableInputs()[0].id, source(1));

    const auto groups = model.getInputGroups();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[1].name, "Digital");
    EXPECT_EQ(model.getInputGroup(*model.getInputChannel(source(6)))->name, "Digital");
    // Copied before the availability changes, so it no longer equals the stored channel and its
    // group is not found. Callers need a freshly read channel for this lookup.
    auto changed = *model.getInputChannel(source(6));
    model.setInputAvailable(source(6), false);
    EXPECT_FALSE(model.getInputGroup(changed)) << "the whole value is compared";
}

// Pairs are formed by position in the flat list of top-level inputs, not by stereo type: 1, 2, 3,
// 5, 6 gives 1 with 2 and 3 with 5, and leaves 6 over. An empty function accepts every pair.
TEST_F(ModelInputs, StereoPairsWalkTwoByTwoOverAllGroups)
{
    const auto pairs = model.getStereoInputPairs({});
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].left.id, source(1));
    EXPECT_EQ(pairs[1].left.id, source(3));
    EXPECT_EQ(pairs[1].right.id, source(5)) << "a pair may span two groups";
    EXPECT_FALSE(model.getStereoInputPair(source(6))) << "the odd fifth input has no pair";
    EXPECT_EQ(model.getStereoInputPair(source(102))->left.id, source(1)) << "found by a post-processing source";

    // The filter sees both inputs of each candidate pair and rejects the one that starts with
    // source 1.
    const auto accepted
        = model.getStereoInputPairs([](const InputChannel& left, const InputChannel&) { return left.id == source(3); });
    ASSERT_EQ(accepted.size(), 1u);
}

TEST_F(ModelInputs, AvailabilityAndSelection)
{
    listener.clear();
    model.setInputAvailable(source(9), false);
    model.setInputAvailable(source(9), true);
    EXPECT_TRUE(listener.getNames().empty());

    model.setInputAvailable(source(5), true);
    EXPECT_TRUE(model.isInputAvailable(source(5)));
    EXPECT_EQ(listener.count("onInputAvailabilityChanged"), 1u);

    listener.clear();
    model.setSelectedInputChannel(source(2));
    EXPECT_EQ(listener.getNames(), (Names { "onDeviceStateChanged", "onChannelSelectionChanged" }));
    EXPECT_TRUE(model.isInputChannelSelected(source(2)));

    listener.clear();
    // The id is stored even though no input has it, so the earlier selection of source 2 is lost.
    // No selection change is reported, and the selected input reads as empty.
    model.setSelectedInputChannel(source(9));
    EXPECT_EQ(static_cast<int>(model.getDeviceSubtree()["selectedInputId"]), 9);
    EXPECT_EQ(listener.count("onChannelSelectionChanged"), 0u);
    EXPECT_FALSE(model.getSelectedInputChannel());
    EXPECT_FALSE(model.isInputChannelSelected(source(2)));
}

// Without a device the setters return silently and the getters give empty results. A channel value
// built by hand does not count as enabled either, because the model does not contain it.
TEST(ModelInputsWithoutDevice, ReadEmptyAndSetNothing)
{
    Model model;
    RecordingModelListener listener(model);
    model.setPad(source(1), true);
    model.setSelectedInputChannel(source(1));
    EXPECT_TRUE(listener.getNames().empty());
    EXPECT_TRUE(model.getInputChannels().isEmpty());
    EXPECT_FALSE(model.getSelectedInputChannel());
    EXPECT_FALSE(channelIsEnabled(GenericChannel { test::fixtureInput(1, InputChannel::Type::preamp, "") }, model));
}

} // namespace

} // namespace modelInputsTests
} // namespace tamberly
