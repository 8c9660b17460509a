/*
 * Checks the edits made to routings, output levels, loopback mix settings and monitor groups. The
 * list functions take values and return new lists, so they are compared directly. For the rest,
 * show registers a simulated device, builds the model from its state, and connects a scripted
 * device that gives the same routings, inputs and outputs. Edits that write are sent either to the
 * scripted handle, where the call log is examined after waitForQueuedWrites, or to the simulated
 * device, whose stored entries are read back.
 */
#include "device/DeviceStateReader.h"
#include "device/MonitorGroupEdits.h"
#include "device/RoutingEdits.h"
#include "device/VirtualProtocol.h"
#include "device/models/VirtualDuon4thGen.h"
#include "device/models/VirtualZeqZenth.h"
#include "device/testsupport/MediationKit.h"

#include <gtest/gtest.h>

#include <set>

namespace tamberly
{
namespace routingEditTests
{

namespace
{

using Routings = std::vector<vov::Routing>;

// Source first, destination second: route(2, 20) leads source 2 to destination 20.
vov::Routing route(int source, int destination)
{
    return { vov::ValidSourceId { source }, vov::ValidDestinationId { destination } };
}

// Levels that are set and levels that are expected go through this same conversion, so they can be
// compared for equality without a tolerance.
utils::Level decibels(double value)
{
    return utils::Level::fromDecibels(value, utils::minusInfinityDecibels);
}

TEST(RoutingLists, RemovingTakesEveryCopyAndKeepsTheOrderOfTheRest)
{
    // The route 1 to 2 stands first and third; removing it once takes both copies and leaves 3 to
    // 4 before 5 to 6.
    const Routings routings { route(1, 2), route(3, 4), route(1, 2), route(5, 6) };
    EXPECT_EQ(withRoutingsRemoved(routings, { route(1, 2) }), (Routings { route(3, 4), route(5, 6) }));
    // Adding does not look for duplicates, so a caller who wants to replace a route has to remove
    // the old one first.
    EXPECT_EQ(withRoutingsAdded({ route(1, 2) }, { route(1, 2) }), (Routings { route(1, 2), route(1, 2) }));
}

TEST(RoutingLists, ANewRouteNeedsTheShapesToMatchAndEveryIdentifierSet)
{
    MonoOutputChannel mono;
    mono.id = vov::DestinationId { 10 };
    StereoOutputChannel stereo;
    stereo.left.id = vov::DestinationId { 20 };
    stereo.right.id = vov::DestinationId { 21 };
    // Only the right half is unset. The left half is still valid, which shows that half a pair is
    // not routed on its own.
    StereoOutputChannel halfSet = stereo;
    halfSet.right.id = vov::DestinationId::invalid;
    MonoRoutingSource monoSource { vov::SourceId { 1 }, "A" };
    StereoRoutingSource stereoSource { true, "B", { vov::SourceId { 2 }, "B1" }, { vov::SourceId { 3 }, "B2" } };

    struct Case
    {
        const char* name;
        RoutingSource source;
        OutputChannel output;
        Routings added;
    };
    // Stereo to stereo joins left to left and right to right, 2 to 20 and 3 to 21. A mismatch of
    // shapes, or a single unset identifier, adds no route at all.
    const Case cases[] = {
        { "mono to mono", monoSource, mono, { route(1, 10) } },
        { "stereo to stereo", stereoSource, stereo, { route(2, 20), route(3, 21) } },
        { "stereo to mono", stereoSource, mono, {} },
        { "mono to stereo", monoSource, stereo, {} },
        { "unset half", stereoSource, halfSet, {} },
        { "unset source", MonoRoutingSource {}, mono, {} },
    };
    // An unrelated route that has to survive each case, including those that add nothing.
    const Routings before { route(9, 9) };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withNewRoutingAdded(before, c.source, c.output), withRoutingsAdded(before, c.added));
    }
}

// A model built from a simulated device, and a scripted device that answers its routings, inputs
// and outputs as that device does and logs what it is sent.
class RoutingEdits : public ::testing::Test
{
protected:
    // Has to run before a test uses the model, the handle or the scripted device, since it fills
    // them all. The ASSERT macros need a function that returns void, so the results are left in
    // the members.
    void show(VirtualDevice::Options options)
    {
        // Copied now because options is moved away in the next statement, while the search below
        // still needs the number.
        const auto serial = options.serialNumber;
        kit.getRegistry().addVirtualDevice(std::make_unique<VirtualProtocol>(std::move(options), dispatcher));
        // A device whose serial number cannot be read counts as having an empty one and is passed
        // over. The wait ends after 30 seconds with an empty optional.
        simulated = kit.getRegistry().waitForMatchingDevice([&](const vov::Device& candidate)
            { return candidate.getSerialNumber().get().value_or("") == serial; },
            std::chrono::seconds(30));
        ASSERT_TRUE(simulated.has_value());
        const auto state = buildDeviceState(*simulated);
        ASSERT_TRUE(state.has_value());
        model.setDevice(*state);

        auto device = std::make_unique<mediationkit::ScriptedDevice>();
        // The plain pointer has to be taken before the device is moved into kit.connect at the
        // end; from then on the test reaches it only through this pointer.
        scripted = device.get();
        // The simulated device is read once, here. Later changes to it do not reach the scripted
        // answers, so a test that needs other routings scripts them itself.
        scripted->answer("getRoutings", simulated->getRoutings().get().value());
        scripted->answer("getInputs", simulated->getInputs().get().value());
        scripted->answer("getOutputs", simulated->getOutputs().get().value());
        scripted->accept("setRoutings");
        scripted->accept("setOutputLevelForChannel");
        scripted->accept("setMonitorGroupEntries");
        handle = kit.connect(std::move(device));
    }

    // The serial number from the options is replaced by a fixed one, and that is the number show
    // then waits for.
    void showZeq()
    {
        auto options = getZeqZenthOptions(VirtualDevice::InitialState::defaults);
        options.serialNumber = "ZZVD0000000301";
        show(std::move(options));
    }

    // Writes are queued and not awaited; the sequencer answers this read after them.
    void waitForQueuedWrites() const { (void)handle->getProductId().get(); }

    // Looks the pair up by its left identifier, 0x80; the right half is 0x81. ASSERT cannot be
    // used in a function that returns a value, so a missing pair is reported by EXPECT and an
    // unset channel is returned.
    StereoOutputChannel monitorPair() const
    {
        const auto pair = model.getStereoOutputChannel(vov::DestinationId { 0x80 });
        EXPECT_TRUE(pair.has_value());
        return pair.value_or(StereoOutputChannel {});
    }

    // Compares with the name that getChannelName gives, such as "Playback 3 - 4" for a pair. A
    // name that is not found fails the test and yields an unset mono source, so callers that need
    // a pair check the shape as well.
    RoutingSource sourceNamed(const juce::String& name) const
    {
        for (const auto& source : model.getRoutingSources())
            if (getChannelName(source) == name)
                return source;
        ADD_FAILURE() << "no routing source " << name;
        return MonoRoutingSource {};
    }

    // Declared first and so destroyed last: the device handles below are gone before the kit that
    // connected them.
    mediationkit::MediationKit kit;
    korvalund::ActionDispatcher dispatcher;
    Model model;
    std::optional<vov::Device> simulated;
    std::optional<vov::Device> handle;
    // Not owned: the device itself was handed to the kit in show.
    mediationkit::ScriptedDevice* scripted = nullptr;
};

TEST_F(RoutingEdits, UserConfigurableRoutingsLeaveOutTheInternalMicrophoneAndTheComputersInputs)
{
    showZeq();
    auto routings = simulated->getRoutings().get().value();
    // Puts a route from source 0x89 into the list by hand, so that there is certain to be one for
    // the filter to leave out.
    routings.push_back(route(0x89, 0x84));
    scripted->answer("getRoutings", routings);
    std::set<int> computerInputs;
    // Held: a range over the result of a temporary handle would outlive it.
    const auto outputs = simulated->getOutputs().get().value();
    // What the computer records from is an output as the device sees it: host type, with a name
    // that starts with USB. Host outputs with other names are not collected, and the test makes no
    // claim about them.
    for (const auto& output : outputs)
        if (output.getType() == vov::ChannelType::host && output.getName().starts_with("USB"))
            computerInputs.insert(output.getId().value());

    const auto configurable = getUserConfigurableRoutings(*handle, model);
    // Without this, an empty result would pass the loop below with nothing checked.
    EXPECT_FALSE(configurable.empty());
    for (const auto& routing : configurable)
    {
        EXPECT_NE(routing.source.value(), 0x89);
        EXPECT_FALSE(computerInputs.contains(routing.destination.value())) << routing.destination.value();
    }

    // A failed read of the routings gives an empty list, not an error for the caller to handle.
    scripted->fail("getRoutings", utils::error("unreadable"));
    EXPECT_TRUE(getUserConfigurableRoutings(*handle, model).empty());
}

TEST_F(RoutingEdits, RoutingAStereoSourceReplacesTheOutputsRoutesAndAMismatchOnlyRemovesThem)
{
    showZeq();
    const auto pair = monitorPair();
    const auto playback = sourceNamed("Playback 3 - 4");
    ASSERT_TRUE(isStereo(playback));
    const auto configurable = getUserConfigurableRoutings(*handle, model);
    const auto old = getRoutingsToOutput(pair, model);
    // One route for each half. The size comparison below depends on it: two routes go and two
    // come.
    ASSERT_EQ(old.size(), 2u);

    // Removal comes first because withNewRoutingAdded only adds; by itself it would leave the pair
    // with its old routes beside the new ones.
    const auto routed
        = withNewRoutingAdded(withExistingRoutingsToOutputRemoved(configurable, pair, model), playback, pair);
    EXPECT_EQ(routed.size(), configurable.size());
    // Taking every earlier route out of the result leaves just the new ones, which also proves
    // that they were not there before.
    EXPECT_EQ(withRoutingsRemoved(routed, configurable),
        (Routings { route(getChannelId(playback).value(), 0x80), route(getLinkedId(playback)->value(), 0x81) }));

    // A stereo source to a mono output: the old route goes and none comes.
    const auto mono = model.getMonoOutputChannel(vov::DestinationId { 0x84 });
    ASSERT_TRUE(mono.has_value());
    // The shapes differ, so nothing is added and the list shrinks by exactly the routes that led
    // to the mono output.
    const auto toMono
        = withNewRoutingAdded(withExistingRoutingsToOutputRemoved(configurable, *mono, model), playback, *mono);
    EXPECT_EQ(toMono.size() + getRoutingsToOutput(*mono, model).size(), configurable.size());
    // If the output had no route to begin with, the sum above would hold even with nothing
    // removed.
    EXPECT_TRUE(getRoutingsToOutput(*mono, model).size() >= 1u);
}

TEST_F(RoutingEdits, MergingAnOutputPairTakesTheLeftsStereoSourceAndTheLowerLevelLeftFirst)
{
    showZeq();
    const auto pair = monitorPair();
    // The levels are set in the model alone. The merge takes the lower of the two, so -10 and -20
    // become -20 on both halves.
    model.setOutputLevel(pair.left.id, decibels(-10));
    model.setOutputLevel(pair.right.id, decibels(-20));
    ASSERT_TRUE(model.getOutputLevel(pair.left.id).has_value());

    handleOutputMerge(pair, *handle, model);
    // The merge returns before its writes are done, so the log may only be read after this.
    waitForQueuedWrites();
    const auto levels = scripted->getCallsOf("setOutputLevelForChannel");
    ASSERT_EQ(levels.size(), 2u);
    // The log prints identifiers in decimal: 128 is 0x80, the left half, and 129 is 0x81, the
    // right.
    EXPECT_EQ(levels[0], "setOutputLevelForChannel(128, -20 dB)");
    EXPECT_EQ(levels[1], "setOutputLevelForChannel(129, -20 dB)");
    EXPECT_EQ(scripted->getCallsOf("setRoutings").size(), 1u);
    const auto log = scripted->getCallLog();
    ASSERT_GE(log.size(), 4u);
    // The log ends with setRoutings, the left level, the right level and the getProductId read
    // from waitForQueuedWrites, which makes the routes the fourth entry from the end.
    EXPECT_TRUE(log[log.size() - 4].starts_with("setRoutings(")) << "the routes go before the levels";

    // With one level unknown, neither changes; without user-configurable routings nothing is sent.
    scripted->clearCallLog();
    // Both levels are still known to the model, so it is the empty routing list alone that holds
    // back the level writes.
    scripted->answer("getRoutings", Routings {});
    handleOutputMerge(pair, *handle, model);
    // Needed here too: a write still in the queue would otherwise be missed, and the log would
    // look empty too early.
    waitForQueuedWrites();
    EXPECT_TRUE(scripted->getCallsOf("setRoutings").empty());
    EXPECT_TRUE(scripted->getCallsOf("setOutputLevelForChannel").empty());
}

TEST_F(RoutingEdits, TheLoopbackMixFollowsTheStreamingMode)
{
    auto options = getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults);
    options.serialNumber = "TDVD0000000301";
    show(std::move(options));
    const auto loopback = model.getMix(juce::String("Loopback"));
    ASSERT_TRUE(loopback.has_value());
    // Settings are keyed by the main identifier of a mixer channel, so names are translated
    // through the model. A name the mix does not have makes value() throw and fails the test.
    const auto idOf = [&](const char* name)
    { return mixerChannel::getMainId(model.getMixerChannel(loopback->id, juce::String(name)).value()); };

    struct Case
    {
        vov::StreamingMode mode;
        float analogueGain;
        float playbackGain;
        bool playbackMuted;
    };
    // Off silences the analogue channels and leaves playback at full level. A video call mutes
    // playback but keeps its gain at 1. Streaming lowers playback by 6 dB, since 10 to the power
    // of -6/20 is about 0.5011872.
    const Case cases[]
        = { { vov::StreamingMode::off, 0.0f, 1.0f, false }, { vov::StreamingMode::videoCall, 1.0f, 1.0f, true },
              { vov::StreamingMode::streaming, 1.0f, 0.5011872f, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        const auto settings = getLoopbackMixSettingsFor(c.mode, loopback->id, model);
        // Two analogue and two playback channels; with the lookups by name below, this shows that
        // no other channel is touched.
        ASSERT_EQ(settings.size(), 4u);
        for (const auto* name : { "Analogue 1", "Analogue 2" })
        {
            const auto& setting = settings.at(idOf(name));
            EXPECT_EQ(setting.level, utils::Level(c.analogueGain)) << name;
            EXPECT_FALSE(setting.mute);
        }
        for (const auto* name : { "Playback 1", "Playback 2" })
        {
            const auto& setting = settings.at(idOf(name));
            EXPECT_EQ(setting.level, utils::Level(c.playbackGain)) << name;
            EXPECT_EQ(setting.mute, c.playbackMuted);
            EXPECT_EQ(setting.effectiveMute, c.playbackMuted);
            EXPECT_FALSE(setting.solo);
        }
    }
    // A mix the model does not know gives no settings at all.
    EXPECT_TRUE(getLoopbackMixSettingsFor(vov::StreamingMode::off, vov::MixId { 0x7777 }, model).empty());
}

TEST_F(RoutingEdits, AutoGainInProgressIsAskedOfEverySupportingInput)
{
    showZeq();
    const auto inputs = model.getChannelsWhichSupportAutoGain();
    ASSERT_GE(inputs.size(), 2u);
    // The plain name answers for every channel, and the entries with an argument in brackets take
    // precedence for that one channel. Input 0 fails and input 1 says true: the failure drops only
    // input 0 from the result and does not stop the others from being asked.
    scripted->answer("isAutoGainInProgressForChannel", false);
    scripted->answer("isAutoGainInProgressForChannel(" + std::to_string(inputs[1].id.value()) + ")", true);
    scripted->fail("isAutoGainInProgressForChannel(" + std::to_string(inputs[0].id.value()) + ")", utils::error("x"));
    EXPECT_EQ(getAutoGainInProgressChannels(*handle, model), std::unordered_set<vov::SourceId> { inputs[1].id });
}

class MonitorGroupEdits : public RoutingEdits
{
protected:
    void SetUp() override
    {
        showZeq();
        // The tests below dereference this optional, so a model without it has to stop them here.
        ASSERT_TRUE(model.getDynamicMonitorSwitching().has_value());
    }

    MonoOutputChannel monoOutput(int id) const
    {
        auto mono = model.getMonoOutputChannel(vov::DestinationId { id });
        EXPECT_TRUE(mono.has_value());
        return mono.value_or(MonoOutputChannel {});
    }
};

TEST_F(MonitorGroupEdits, AnAddedOutputTakesTheSourceItHasInAnotherGroup)
{
    // A copy held for the whole test, because main below is a reference into its map of groups.
    const auto switching = *model.getDynamicMonitorSwitching();
    const auto& main = switching.groups.at(vov::MonitorGroup::main);
    ASSERT_FALSE(main.empty());
    const auto inMain = monoOutput(main.front().destinationId.value());

    // An output that already has an entry in the group leaves the list as it was, with no second
    // entry.
    EXPECT_EQ(withChannelAdded(main, inMain, vov::MonitorGroup::main, model), main) << "already there";
    // The list passed in is empty, so the source can only come from the main group held in the
    // model. The trim is not taken over but starts at gain 1, which is 0 dB.
    const auto added = withChannelAdded({}, inMain, vov::MonitorGroup::alternate, model);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0], (vov::MonitorGroupEntry { inMain.id, main.front().sourceId, utils::Level(1.0f) }));

    // A model that was given no device has no group to take a source from, and then no entry is
    // made.
    Model empty;
    EXPECT_TRUE(withChannelAdded({}, inMain, vov::MonitorGroup::alternate, empty).empty());
}

TEST_F(MonitorGroupEdits, SourcesAndTrimsChangeOnlyForTheirOwnShape)
{
    const MonoOutputChannel mono = monoOutput(0x82);
    StereoOutputChannel stereo;
    stereo.left.id = vov::DestinationId { 0x84 };
    stereo.right.id = vov::DestinationId { 0x85 };
    // Entry 0 belongs to the mono output, entries 1 and 2 to the halves of the stereo one. The
    // indices used below rely on this order.
    const std::vector<vov::MonitorGroupEntry> entries { { vov::DestinationId { 0x82 }, vov::SourceId { 1 },
                                                            decibels(0) },
        { vov::DestinationId { 0x84 }, vov::SourceId { 2 }, decibels(0) },
        { vov::DestinationId { 0x85 }, vov::SourceId { 3 }, decibels(-6) } };
    const StereoRoutingSource pair { true, "P", { vov::SourceId { 7 }, "P1" }, { vov::SourceId { 8 }, "P2" } };
    const MonoRoutingSource single { vov::SourceId { 9 }, "S" };

    // A stereo source for a mono output, or the reverse, gives the list back unchanged.
    EXPECT_EQ(withChannelRoutingSourceSet(entries, mono, RoutingSource { pair }), entries);
    EXPECT_EQ(withChannelRoutingSourceSet(entries, stereo, RoutingSource { single }), entries);
    EXPECT_EQ(withChannelRoutingSourceSet(entries, mono, RoutingSource { single })[0].sourceId, vov::SourceId { 9 });
    // Passing no source keeps both entries and only makes their source invalid; withChannelRemoved
    // is the function that drops entries.
    const auto cleared = withChannelRoutingSourceSet(entries, stereo, std::nullopt);
    EXPECT_FALSE(cleared[1].sourceId.isValid());
    EXPECT_FALSE(cleared[2].sourceId.isValid());
    const auto paired = withChannelRoutingSourceSet(entries, stereo, RoutingSource { pair });
    EXPECT_EQ(paired[1].sourceId, vov::SourceId { 7 });
    EXPECT_EQ(paired[2].sourceId, vov::SourceId { 8 });

    // Setting a trim does not create an entry for an output that is not in the group.
    EXPECT_EQ(withChannelTrimSet(entries, monoOutput(0x83), decibels(-3)), entries) << "no entry";
    // Both halves get the same trim, so the 6 dB between them is gone afterwards.
    const auto trimmed = withChannelTrimSet(entries, stereo, decibels(-3));
    EXPECT_EQ(trimmed[1].trim, decibels(-3));
    EXPECT_EQ(trimmed[2].trim, decibels(-3));
    EXPECT_EQ(withChannelRemoved(entries, stereo), std::vector { entries[0] });
}

TEST_F(MonitorGroupEdits, MergingGivesBothHalvesTheLeftsStereoSourceAndTheLowerTrimInEveryGroup)
{
    const auto pair = monitorPair();
    // The left half plays 0x601, which is itself the right half of the stereo source 0x600 and
    // 0x601. The merge takes that whole source, so left ends up with 0x600 and right with 0x601,
    // while 0x605 is dropped. Of the trims 0 and -6, both halves keep -6.
    const MonitorGroupEntries main { { pair.left.id, vov::SourceId { 0x601 }, decibels(0) },
        { pair.right.id, vov::SourceId { 0x605 }, decibels(-6) } };
    // A group without both halves is written back as it was.
    const MonitorGroupEntries alternate { { vov::DestinationId { 0x82 }, vov::SourceId { 0x600 }, decibels(-1) } };
    // Runs against the simulated device and not the scripted one, because the checks read the
    // stored entries back.
    handleMonitorGroupsOutputMerge(
        pair, { { vov::MonitorGroup::main, main }, { vov::MonitorGroup::alternate, alternate } }, *simulated, model);

    EXPECT_EQ(simulated->getMonitorGroupEntries(vov::MonitorGroup::main).get().value(),
        (MonitorGroupEntries { { pair.left.id, vov::SourceId { 0x600 }, decibels(-6) },
            { pair.right.id, vov::SourceId { 0x601 }, decibels(-6) } }));
    EXPECT_EQ(simulated->getMonitorGroupEntries(vov::MonitorGroup::alternate).get().value(), alternate);
}

} // namespace

} // namespace routingEditTests
} // namespace tamberly
