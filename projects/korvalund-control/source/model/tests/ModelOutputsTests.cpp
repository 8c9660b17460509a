/*
 * Exercises the output side of the model: splitting pairs, levels, mutes, availability and both
 * kinds of monitor groups. A destination id may name a mono output or either half of a pair, and
 * the tests pin down whether a call then acts on the half or on the whole pair. In the fixture,
 * destinations 0 and 1 form the line pair, 2 and 3 the headphone pair, 4 is a mono output, and 5
 * and 6 form the ADAT pair. A recording listener shows which edits are reported and which are
 * silently dropped.
 */
#include "model/Model.h"

#include "model/testsupport/RecordingModelListener.h"

#include "SectionFixture.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace modelOutputsTests
{

namespace
{

using test::destination;
using test::RecordingModelListener;
using test::source;
using Names = std::vector<std::string>;

struct ModelOutputs : test::ShownDevice
{
    // The node of destinations 0 and 1. Its children 0 and 1 are the left and right halves, each
    // with its own Controls node.
    juce::ValueTree linePair() const { return model.getOutputsSubtree().getChild(0).getChild(0); }
};

TEST_F(ModelOutputs, APairSplitToMonoAnswersWithItsHalf)
{
    // Destination 1 is the right half. While the pair is whole, the lookup answers with the pair.
    const auto before = model.getOutputChannel(destination(1));
    ASSERT_TRUE(before);
    EXPECT_TRUE(std::holds_alternative<StereoOutputChannel>(*before));

    // The flag is set through the left half and read back through the right one, since it belongs
    // to the pair.
    model.setSplitToMono(destination(0), true);
    const auto after = model.getOutputChannel(destination(1));
    ASSERT_TRUE(after);
    ASSERT_TRUE(std::holds_alternative<MonoOutputChannel>(*after));
    EXPECT_EQ(std::get<MonoOutputChannel>(*after).name, "Line 2");
    EXPECT_EQ(model.isSplitToMono(destination(1)), true);
    ASSERT_EQ(listener.count("onModelSplitToMonoChanged"), 1u);
    // The callback carries the pair with the new flag already in it, so a listener need not ask
    // the model again.
    EXPECT_EQ(
        std::get<0>(*listener.lastArguments<StereoOutputChannel>("onModelSplitToMonoChanged")).controls.isSplitToMono,
        true);

    listener.clear();
    model.setSplitToMono(destination(5), true);
    EXPECT_TRUE(listener.getNames().empty()) << "the ADAT pair cannot split";
    EXPECT_FALSE(model.supportsSplittingToMono(destination(5)));
    // Comparing with false needs a value to be present, so a pair that cannot split answers false.
    // The mono output below answers with an empty result instead.
    EXPECT_EQ(model.isSplitToMono(destination(5)), false);
    EXPECT_FALSE(model.isSplitToMono(destination(4))) << "a mono output has no pair";
}

TEST_F(ModelOutputs, OutputLevelWritesOnlyTheHalfThatCarriesTheDestination)
{
    const auto level = utils::Level::fromDecibels(-7.0, -128.0f);
    model.setOutputLevel(destination(1), level);
    // The tree stores decibels while Level works in gain, and the conversion is the reason for the
    // tolerance. The left half keeps its 0 dB, which reads back as a gain of 1.
    EXPECT_NEAR(static_cast<double>(linePair().getChild(1).getChildWithName("Controls")["level"]), -7.0, 1e-4);
    EXPECT_EQ(static_cast<double>(linePair().getChild(0).getChildWithName("Controls")["level"]), 0.0);
    const auto* reported = listener.lastArguments<MonoOutputChannel>("onModelOutputLevelChanged");
    ASSERT_NE(reported, nullptr);
    EXPECT_EQ(std::get<0>(*reported).id, destination(1));
    EXPECT_EQ(model.getOutputLevel(destination(0)), utils::Level { 1.0f });

    listener.clear();
    // Writing back the level just read must compare equal to what is stored, or this would report.
    // Destination 9 has no output, so that call is dropped.
    model.setOutputLevel(destination(1), *model.getOutputLevel(destination(1)));
    model.setOutputLevel(destination(9), level);
    EXPECT_TRUE(listener.getNames().empty());

    // Moves the gain up by the smallest step a float can take. It still counts as a change, so the
    // comparison has no tolerance.
    model.setOutputLevel(
        destination(1), utils::Level { std::nextafter(model.getOutputLevel(destination(1))->toGain(), 1.0f) });
    EXPECT_EQ(listener.count("onModelOutputLevelChanged"), 1u) << "any bit of the gain is a change";
}

TEST_F(ModelOutputs, OnlyAHeadphonePairHasAMute)
{
    model.setHeadphoneMute(destination(0), true);
    EXPECT_TRUE(listener.getNames().empty());
    // The result is empty, not a held false: a line pair has no mute to read.
    EXPECT_FALSE(model.getHeadphoneMute(destination(0)));

    model.setHeadphoneMute(destination(3), true);
    // The general callback comes before the specific one. The mute set through destination 3 is
    // read through 2, as the pair shares it.
    EXPECT_EQ(listener.getNames(), (Names { "onDeviceStateChanged", "onModelHeadphoneMuteChanged" }));
    EXPECT_EQ(model.getHeadphoneMute(destination(2)), true);
}

TEST_F(ModelOutputs, MainOutputSettersReportEveryCall)
{
    model.setMainOutputsMuted(true);
    model.setMainOutputsMuted(true);
    // The second call changes nothing in the device state, so the general callback runs once while
    // the specific one runs for both calls.
    EXPECT_EQ(listener.count("onModelMainOutputsMuteChanged"), 2u);
    EXPECT_EQ(listener.count("onDeviceStateChanged"), 1u);
    EXPECT_EQ(model.getMainOutputsMuted(), true);

    model.getDeviceSubtree().setProperty("mainOutputMonoEnabled", true, nullptr);
    EXPECT_EQ(model.getMainOutputMono(),
        (vov::ValueWithAvailability<vov::Enabled> { vov::Enabled { true }, vov::Available { true } }));
    listener.clear();
    model.setMainOutputMono({ vov::Enabled { true }, vov::Available { true } });
    EXPECT_TRUE(listener.getNames().empty());
    // Enabled state and availability are compared together, so a change of availability alone is
    // enough to report.
    model.setMainOutputMono({ vov::Enabled { true }, vov::Available { false } });
    EXPECT_EQ(listener.count("onModelMainOutputMonoChanged"), 1u);
}

TEST_F(ModelOutputs, AvailabilityBelongsToPairs)
{
    EXPECT_TRUE(model.isOutputAvailable(destination(4)));
    // The mono output ignores the request and goes on reading as available.
    model.setOutputAvailable(destination(4), false);
    EXPECT_TRUE(model.isOutputAvailable(destination(4)));
    EXPECT_TRUE(listener.getNames().empty());

    EXPECT_FALSE(model.isOutputAvailable(destination(6)));
    EXPECT_EQ(model.getOutputChannels().size(), 4) << "pairs and the mono output, never the halves";
    // Of the four outputs only the ADAT pair starts unavailable, so 3 remain and the ADAT list is
    // empty until destination 6 is made available.
    EXPECT_EQ(model.getAvailableOutputChannels().size(), 3);
    EXPECT_TRUE(model.getAvailableAdatOutputs().isEmpty());
    model.setOutputAvailable(destination(6), true);
    EXPECT_EQ(model.getAvailableAdatOutputs().size(), 1);
    EXPECT_EQ(listener.count("onOutputAvailabilityChanged"), 1u);
    EXPECT_EQ(model.getLineOutputs().size(), 2);
    EXPECT_EQ(model.getOutputGroup(model.getOutputChannels()[3])->name, "Digital");
}

TEST_F(ModelOutputs, EditedMonitorGroups)
{
    model.setMonitorSwitchingEnabled(true);
    EXPECT_TRUE(listener.getNames().empty()) << "edited groups have no switch";

    // Emptying a group that does not exist is no change.
    model.setMonitorGroupChannels(vov::MonitorGroup::alternate2, {});
    EXPECT_TRUE(listener.getNames().empty());

    // Keeps the current channels so that setting them unchanged can be shown to be silent.
    const auto current = model.getDynamicMonitorSwitching()->groups.at(vov::MonitorGroup::alternate);
    model.setMonitorGroupChannels(vov::MonitorGroup::alternate, current);
    EXPECT_TRUE(listener.getNames().empty());

    auto trimmed = current;
    // One trim is enough to make the group differ from the stored one.
    trimmed[0].trim = utils::Level { 0.5f };
    model.setMonitorGroupChannels(vov::MonitorGroup::alternate, trimmed);
    EXPECT_EQ(listener.count("onMonitorGroupChannelsChanged"), 1u);

    // With the alternate group emptied, switching reads as off although its node still exists.
    model.setMonitorGroupChannels(vov::MonitorGroup::alternate, {});
    const auto switching = model.getDynamicMonitorSwitching();
    ASSERT_TRUE(switching);
    EXPECT_FALSE(switching->isEnabled());
    EXPECT_EQ(switching->groups.count(vov::MonitorGroup::alternate2), 0u);

    // A group without channels can still be made active; it is stored as "Alt", and selecting it
    // again is silent.
    model.setActiveMonitorGroup(vov::MonitorGroup::alternate);
    EXPECT_EQ(model.getDynamicMonitorSwitchingSubtree()["activeGroup"].toString(), "Alt");
    EXPECT_EQ(listener.count("onActiveMonitorGroupChanged"), 1u);
    model.setActiveMonitorGroup(vov::MonitorGroup::alternate);
    EXPECT_EQ(listener.count("onActiveMonitorGroupChanged"), 1u);
}

TEST(ModelFixedMonitorGroups, HaveASwitchAndAnActiveGroup)
{
    auto state = test::sectionsFixture();
    // Replaces the fixture's monitor switching with the fixed kind before the device is loaded.
    // The listener is attached after loading, so it records only the edits below.
    StaticMonitorSwitching switching;
    switching.groups[vov::MonitorGroup::main] = { destination(0) };
    state.monitorSwitching = switching;
    Model model;
    model.setDevice(state);
    RecordingModelListener listener(model);

    model.setMonitorSwitchingEnabled(true);
    model.setMonitorSwitchingEnabled(true);
    // Only the main group was given channels, yet the alternate one can be selected.
    model.setActiveMonitorGroup(vov::MonitorGroup::alternate);
    EXPECT_EQ(listener.count("onMonitorSwitchingEnabledChanged"), 1u);
    EXPECT_EQ(listener.count("onActiveMonitorGroupChanged"), 1u);
    EXPECT_EQ(model.getStaticMonitorSwitchingSubtree()["activeGroup"].toString(), "Alt");

    Model withoutSwitching;
    RecordingModelListener silent(withoutSwitching);
    withoutSwitching.setActiveMonitorGroup(vov::MonitorGroup::alternate);
    withoutSwitching.setMainOutputsDimmed(true);
    // Without a device the group change is dropped, but the dim setter still reports.
    EXPECT_EQ(silent.getNames(), Names { "onModelMainOutputsDimChanged" });
}

} // namespace

} // namespace modelOutputsTests
} // namespace tamberly
