/*
 * Checks which user actions become analytics events, and with which names, keys and values. A test
 * dispatches actions over the bus, the listeners read the details they need from the model, and
 * the recorded user events are compared. The fixture shares one model, bus and controller among
 * all listeners, so an event logged by the wrong one would show up too. Level events come out
 * after a pause, so those tests advance a manual clock before they look. Two plain tests stand
 * apart: one builds its own fixture under a command line switch, the other checks how a level is
 * turned into text.
 */
#include "AnalyticsAppFixture.h"

#include "app/analytics/AnalyticsSegmentation.h"
#include "app/analytics/FeatureUsageListeners.h"
#include "korvalund/platform/CommandLine.h"
#include "model/actions/CustomNameActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/OutputActions.h"
#include "model/actions/PresetActions.h"

#include <gtest/gtest.h>

namespace featureUsageListenersTests
{

namespace
{

using namespace std::chrono_literals;
using tamberly::ActionOrigin;
using Strings = std::vector<std::string>;
namespace actions = tamberly::actions;

// The seven listeners in the mediator's order, over a model showing the Duon.
class FeatureUsage : public ::testing::Test, public analyticsAppFixture::AnalyticsAppFixture
{
protected:
    // The listeners below are members, so they exist before this body runs and are already in
    // place when the model gets its device.
    FeatureUsage() { model.setDevice(analyticsAppFixture::duonState(), tamberly::Model::DeviceKind::physical); }

    tamberly::OutputChannel output(int id) const { return *model.getOutputChannel(vov::DestinationId { id }); }
    // A well-formed channel whose ID the model does not hold, for the cases where a listener looks
    // an output up and finds nothing.
    static tamberly::OutputChannel unknownOutput()
    {
        tamberly::MonoOutputChannel channel;
        channel.id = vov::DestinationId { 77 };
        channel.name = "Nowhere";
        return channel;
    }

    tamberly::PresetsAnalytics presets { model, bus, *controller };
    tamberly::RoutingAnalytics routing { model, bus, *controller };
    tamberly::TalkbackAnalytics talkback { model, bus, *controller };
    tamberly::DigitalIoModeAnalytics digitalIo { model, bus, *controller };
    tamberly::MonitorGroupAnalytics monitorGroups { model, bus, *controller };
    tamberly::OutputLevelAnalytics outputLevels { model, bus, *controller };
    tamberly::CustomNamesAnalytics customNames { model, bus, *controller };
};

TEST_F(FeatureUsage, CustomNamesCountWhenTypedHereOrByMidi)
{
    struct Case
    {
        std::optional<ActionOrigin> origin;
        const char* name;
        const char* expectedLength; // none: nothing logged
    };
    const Case cases[] = {
        { std::nullopt, "Vocals", "6" },
        { std::nullopt, "", "0" },
        { ActionOrigin::midi, "Kick", "4" },
        { ActionOrigin::remoteControl, "Phone", nullptr },
        { ActionOrigin::application, "Preset", nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Empties the record for each case, so the count of one below belongs to this case alone.
        recorded->clear();
        // The event carries the length of the name and not the name itself: "Vocals" gives "6",
        // and clearing the name still counts, with "0".
        dispatchFrom<actions::SetMonoCustomName>(
            c.origin, vov::SourceId { 1 }, juce::String("Analogue 1"), juce::String(c.name));
        if (c.expectedLength == nullptr)
        {
            EXPECT_TRUE(userEvents().empty());
            continue;
        }
        ASSERT_EQ(userEvents().size(), 1u);
        const auto event = userEvents()[0];
        EXPECT_EQ(event.getName(), "set-custom-name");
        // Comparing vectors checks the order of the keys as well as their names.
        EXPECT_EQ(keys(event), (Strings { "sku", "channel", "custom-name-length" }));
        EXPECT_EQ(segment(event, "channel"), "Analogue 1");
        EXPECT_EQ(segment(event, "custom-name-length"), c.expectedLength);
    }
}

TEST_F(FeatureUsage, TheDigitalModeCountsOnceARateIsKnown)
{
    // The same device without its sample rate. The action sent is identical both times, so the
    // rate alone decides whether an event is logged.
    auto state = analyticsAppFixture::duonState();
    state.sampleRate.reset();
    model.setDevice(state, tamberly::Model::DeviceKind::physical);
    dispatch<actions::SetDigitalIoMode>(vov::DigitalIoMode::dualAdat);
    EXPECT_TRUE(userEvents().empty());

    model.setDevice(analyticsAppFixture::duonState(), tamberly::Model::DeviceKind::physical);
    dispatch<actions::SetDigitalIoMode>(vov::DigitalIoMode::dualAdat);
    ASSERT_EQ(userEvents().size(), 1u);
    EXPECT_EQ(keys(userEvents()[0]), (Strings { "sku", "sample-rate", "active-mode" }));
    EXPECT_EQ(segment(userEvents()[0], "active-mode"), "adat-dual");
    EXPECT_EQ(segment(userEvents()[0], "sample-rate"), "48000");
    EXPECT_EQ(segment(userEvents()[0], "sku"), "Tamberly Duon 4th Gen");
}

TEST_F(FeatureUsage, MonitorGroupsNameTheOutputAndItsWidth)
{
    dispatch<actions::AddOutputChannelToMonitorGroup>(vov::MonitorGroup::alternate, output(4));
    dispatch<actions::RemoveOutputChannelFromMonitorGroup>(vov::MonitorGroup::main, output(0));
    dispatch<actions::AddOutputChannelToMonitorGroup>(vov::MonitorGroup::main, unknownOutput());

    const auto events = userEvents();
    ASSERT_EQ(events.size(), 2u) << "an output the model does not hold logs nothing";
    EXPECT_EQ(events[0].getName(), "add-monitor-group-channel");
    EXPECT_EQ(keys(events[0]), (Strings { "sku", "group", "channel", "channels" }));
    EXPECT_EQ(segment(events[0], "group"), "Alt");
    EXPECT_EQ(segment(events[0], "channel"), "Line 5");
    EXPECT_EQ(segment(events[0], "channels"), "Mono");
    EXPECT_EQ(events[1].getName(), "remove-monitor-group-channel");
    // The width follows the output: ID 0 is a pair and gives "Stereo", while ID 4 above is a
    // single line and gives "Mono".
    EXPECT_EQ(segment(events[1], "channels"), "Stereo");
}

TEST_F(FeatureUsage, AnOutputDragLogsItsLastLevelOneSecondAfterTheLastStep)
{
    // Two drags interleaved, 15 steps each and 50 ms apart. Every step comes well within a second
    // of the one before, so neither drag logs on its way. The last steps set -20 + 14 = -6 dB and
    // -30 + 14 = -16 dB, the two levels expected below.
    for (int step = 0; step <= 14; ++step)
    {
        dispatch<actions::SetOutputLevel>(output(4), utils::Level::fromDecibels(-20 + step, -128.0f));
        dispatch<actions::SetOutputLevel>(output(0), utils::Level::fromDecibels(-30 + step, -128.0f));
        clock->advance(50ms);
    }
    dispatch<actions::SetOutputLevel>(unknownOutput(), utils::Level { 0.5f });
    // The loop already moved the clock 50 ms past the last step, so this makes 50 + 949 = 999 ms,
    // still too early. The next millisecond completes the second.
    clock->advance(949ms);
    EXPECT_TRUE(userEvents().empty());
    clock->advance(1ms);

    const auto events = userEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].getName(), "output-level-used");
    EXPECT_EQ(keys(events[0]), (Strings { "sku", "channel", "level" }));
    EXPECT_EQ(segment(events[0], "channel"), "Line 5");
    EXPECT_EQ(segment(events[0], "level"), "-6");
    EXPECT_EQ(segment(events[1], "channel"), "Line 1 - 2");
    EXPECT_EQ(segment(events[1], "level"), "-16");
}

// The wait for a last level is kept per output and group: were it kept per output alone, the
// second trim would replace the first and one event would be left.
TEST_F(FeatureUsage, TrimsOfOneOutputInTwoGroupsLogTwice)
{
    dispatch<actions::SetMonitorGroupChannelTrim>(vov::MonitorGroup::main, output(4), utils::Level { 0.5f });
    dispatch<actions::SetMonitorGroupChannelTrim>(vov::MonitorGroup::alternate, output(4), utils::Level { 0.25f });
    clock->advance(1s);
    const auto events = userEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(keys(events[0]), (Strings { "sku", "channel", "group", "level" }));
    EXPECT_EQ(segment(events[0], "group"), "Main");
    // A gain of 0.5 is 20 * log10(0.5), about -6.02 dB, and 0.25 is about -12.04 dB; both are
    // logged as whole decibels.
    EXPECT_EQ(segment(events[0], "level"), "-6");
    EXPECT_EQ(segment(events[1], "group"), "Alt");
    EXPECT_EQ(segment(events[1], "level"), "-12");
}

TEST_F(FeatureUsage, PresetActionsNameTheirStep)
{
    using Write = actions::NotifyPresetWritten::Write;
    // Making a juce::File only holds a path and creates nothing on the disk.
    const auto file = juce::File("/tmp/one.preset");
    // The requests to write are not counted: only their answers say whether anything was written.
    dispatch<actions::SavePreset>(juce::String("A"));
    dispatch<actions::OverwritePreset>(juce::String("A"));
    dispatch<actions::ExportPreset>(juce::String("A"), file);
    for (const auto write : { Write::save, Write::overwrite, Write::rename, Write::exportToFile })
        dispatch<actions::NotifyPresetWriteFailed>(write, juce::String("A"), juce::String("the disk is full"));
    dispatch<actions::NotifyPresetWritten>(Write::save, juce::String("A"));
    // Loading and deleting are counted from the request itself, unlike the writes, which are
    // counted from their answer.
    dispatch<actions::LoadPreset>(juce::String("A"));
    dispatch<actions::NotifyPresetWritten>(Write::overwrite, juce::String("A"));
    // A finished rename has no event: the names expected below go from "preset-overwritten"
    // straight to "preset-deleted".
    dispatch<actions::NotifyPresetWritten>(Write::rename, juce::String("A"));
    dispatch<actions::DeletePreset>(juce::String("A"));
    dispatch<actions::NotifyPresetWritten>(Write::exportToFile, juce::String("A"));
    // An import of no files logs nothing; the one "preset-imported" comes from the next call,
    // whose two files make "multiple-files" true.
    dispatch<actions::ImportPresets>(std::vector<juce::File> {}, actions::ImportPresets::Method::loadPresetDialog);
    dispatch<actions::ImportPresets>(
        std::vector<juce::File> { file, file }, actions::ImportPresets::Method::loadPresetDialog);
    dispatch<actions::NotifyPresetImportFailed>(actions::NotifyPresetImportFailed::FailReason::otherProduct,
        actions::ImportPresets::Method::secondLaunch, juce::String("one.preset: A preset of another product"));

    EXPECT_EQ(userEventNames(),
        (Strings { "preset-saved", "preset-loaded", "preset-overwritten", "preset-deleted", "preset-exported",
            "preset-imported", "preset-import-failed" }));
    const auto events = userEvents();
    EXPECT_EQ(keys(events[5]), (Strings { "multiple-files", "import-method", "sku" }));
    EXPECT_EQ(segment(events[5], "multiple-files"), "true");
    // The logged texts are fixed names that differ from the enumerators: loadPresetDialog becomes
    // this one, and secondLaunch becomes "direct-from-file".
    EXPECT_EQ(segment(events[5], "import-method"), "load-presets-import-button");
    EXPECT_EQ(keys(events[6]), (Strings { "fail-reason", "import-method", "sku" }));
    EXPECT_EQ(segment(events[6], "fail-reason"), "preset-was-for-wrong-sku");
    EXPECT_EQ(segment(events[6], "import-method"), "direct-from-file");
}

TEST_F(FeatureUsage, RoutingNamesSourceDestinationWidthAndGroup)
{
    tamberly::MonoRoutingSource source;
    source.id = vov::SourceId { 20 };
    source.name = "Mix A L";
    dispatch<actions::RouteMixToMonitorGroup>(vov::MonitorGroup::alternate, vov::MixId { 1 });
    // The model holds no mix 9, so this must log nothing, as must the unknown output below: five
    // dispatches, three events.
    dispatch<actions::RouteMixToMonitorGroup>(vov::MonitorGroup::alternate, vov::MixId { 9 });
    dispatch<actions::SetOutputRouting>(output(4), tamberly::RoutingSource { source });
    dispatch<actions::SetOutputRouting>(unknownOutput(), tamberly::RoutingSource { source });
    dispatch<actions::UnrouteMixFromMonitorGroup>(vov::MonitorGroup::main, vov::MixId { 1 });

    const auto events = userEvents();
    ASSERT_EQ(events.size(), 3u) << "nothing for a mix or an output the model does not hold";
    EXPECT_EQ(keys(events[0]),
        (Strings { "sample-rate", "sku", "routing-source", "routing-destination", "channels", "group" }));
    // Mix IDs count from 0 as well, so 1 is "Mix B".
    EXPECT_EQ(segment(events[0], "routing-source"), "Mix B");
    EXPECT_EQ(segment(events[0], "routing-destination"), "Alt");
    // The width is in lower case here, while the monitor group events write "Stereo" and "Mono";
    // the two spellings are not interchangeable.
    EXPECT_EQ(segment(events[0], "channels"), "stereo");
    EXPECT_EQ(segment(events[0], "group"), "Alt");
    // Routing to a single output has no "group" key at all, rather than an empty one.
    EXPECT_EQ(keys(events[1]), (Strings { "sample-rate", "sku", "routing-source", "routing-destination", "channels" }));
    EXPECT_EQ(segment(events[1], "routing-source"), "Mix A L");
    EXPECT_EQ(segment(events[1], "routing-destination"), "Line 5");
    EXPECT_EQ(segment(events[1], "channels"), "mono");
    // Taking a mix away is logged as a routing too, with "-" in place of a source.
    EXPECT_EQ(segment(events[2], "routing-source"), "-");
}

TEST_F(FeatureUsage, TalkbackLogsChangedDestinationsAndTheButtonOnce)
{
    using Destination = tamberly::Talkback::Destination;
    // Compared entry by entry with the destinations known so far: only mix 1 changes, which gives
    // the one "talkback-routing-added", for "Mix B".
    dispatch<actions::SetTalkbackDestinations>(
        std::vector<Destination> { { vov::MixId { 0 }, false }, { vov::MixId { 1 }, true } });
    // One entry after two cannot be compared, so it logs nothing but becomes the new base. The
    // next list has the same length and turns mix 0 off, which gives "talkback-routing-removed".
    dispatch<actions::SetTalkbackDestinations>(std::vector<Destination> { { vov::MixId { 0 }, true } });
    dispatch<actions::SetTalkbackDestinations>(std::vector<Destination> { { vov::MixId { 0 }, false } });
    // Even presses switch talkback on and odd ones off: three times on and twice off, with the
    // clock standing still, log a single "talk-button-used".
    for (int press = 0; press < 5; ++press)
        dispatch<actions::SetTalkbackActive>(press % 2 == 0);

    EXPECT_EQ(userEventNames(), (Strings { "talkback-routing-added", "talkback-routing-removed", "talk-button-used" }))
        << "a list of another length is only remembered";
    const auto events = userEvents();
    EXPECT_EQ(keys(events[0]), (Strings { "destination", "sku" }));
    EXPECT_EQ(segment(events[0], "destination"), "Mix B");
}

TEST(FeatureUsageUnderBypass, TheListenersListenButNothingIsLogged)
{
    // Must come before the fixture, so that the switch is set while the fixture is built. As the
    // first local it is also destroyed last and outlives the fixture, which is why this is not a
    // TEST_F.
    const korvalund::ScopedCommandLine commandLine({ "--bypass-analytics" });
    analyticsAppFixture::AnalyticsAppFixture fixture;
    fixture.model.setDevice(analyticsAppFixture::duonState(), tamberly::Model::DeviceKind::physical);
    tamberly::PresetsAnalytics presets(fixture.model, fixture.bus, *fixture.controller);
    tamberly::TalkbackAnalytics talkback(fixture.model, fixture.bus, *fixture.controller);
    fixture.dispatch<actions::NotifyPresetWritten>(actions::NotifyPresetWritten::Write::save, juce::String("A"));
    fixture.dispatch<actions::SetTalkbackActive>(true);
    // Suspension is checked along with the empty record, so the silence is tied to the
    // controller's state and not just to listeners that missed the actions.
    EXPECT_TRUE(fixture.controller->isSuspended());
    EXPECT_TRUE(fixture.recorded->empty());
}

TEST(LevelText, WholeDecibelsWithSilenceAndNegativeZero)
{
    struct Case
    {
        float gain;
        const char* expected;
    };
    // Covers the edges of the text: no gain at all reads "-128", and so does -200 dB, so nothing
    // goes lower. -6.5 rounds away from zero to "-7", -0.3 keeps its sign as "-0", and a gain of
    // 2, about 6.02 dB, shows that levels above 0 dB are not cut off.
    const Case cases[] = {
        { utils::Level::fromDecibels(-12.0, -128.0f).toGain(), "-12" },
        { 0.0f, "-128" },
        { 1.0f, "0" },
        { utils::Level::fromDecibels(-0.3, -128.0f).toGain(), "-0" },
        { utils::Level::fromDecibels(-6.5, -128.0f).toGain(), "-7" },
        { utils::Level::fromDecibels(-200.0, -300.0f).toGain(), "-128" },
        { 2.0f, "6" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(tamberly::toLevelString(utils::Level { c.gain }), c.expected);
    }
}

} // namespace

} // namespace featureUsageListenersTests
