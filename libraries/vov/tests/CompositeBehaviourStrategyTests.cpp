/*
 * Calls the operations of CompositeBehaviourStrategy and checks that they reach the right holder
 * in its Behaviours table, with the right arguments. build() moves a table into a new composite;
 * holders that a test leaves alone answer with a placeholder error that names them, which is how
 * the first test sees the routes. Other tests fill some holders with scripted behaviours, several
 * of which report through shared pointers that the test keeps. errorText() reduces a result to a
 * string, so that results of different types can be compared in one way.
 */
#include "vov/behaviours/KdpContext.h"
#include "vov/device/KdpDevice.h"
#include "vov/strategy/CompositeBehaviourStrategy.h"

#include "ContextFixture.h"
#include "OperationSamples.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace compositeBehaviourStrategyTests
{

namespace
{

using samples::callWithSamples;
using Composite = vov::CompositeBehaviourStrategy;
using Behaviours = Composite::Behaviours;

// What each served operation answers on a fresh table: the text of the placeholder of the
// holder it must reach. Written out here, apart from the composite's own list, so that a
// wrong route or a misnamed placeholder shows.
const std::map<std::string_view, std::string>& expectedPlaceholderTexts()
{
    // An operation that is not listed here counts as one the composite does not serve, and its
    // answer must then be its own name; serving a new operation therefore needs an entry here.
    // Getters and setters name the side they reach, while the auto gain processes answer for
    // start, stop or currentState. getRoutingsForAvailableChannels combines two holders and gives
    // the text of RoutingBehaviour, because the routings are read before the filter runs. The
    // texts are compared in full, including whether they begin with kdp::.
    static const std::map<std::string_view, std::string> texts {
        { "getProductName", "kdp::ProductNameBehaviour: getter not implemented" },
        { "getFirmwareVersion", "FirmwareVersionBehaviour: getter not implemented" },
        { "getEsp32FirmwareVersion", "FirmwareSegmentVersionBehaviour: getter not implemented" },
        { "getDeviceState", "kdp::DeviceStateBehaviour: getter not implemented" },
        { "getXmosToolsVersion", "kdp::XmosToolsVersionBehaviour: getter not implemented" },
        { "getHardwareRevision", "kdp::HardwareRevisionBehaviour: getter not implemented" },
        { "getInputs", "kdp::SourcesBehaviour: getter not implemented" },
        { "getInputLinks", "kdp::InputLinksBehaviour: getter not implemented" },
        { "getOutputs", "kdp::DestinationsBehaviour: getter not implemented" },
        { "getOutputLinks", "kdp::OutputLinksBehaviour: getter not implemented" },
        { "getMixes", "kdp::MixesBehaviour: getter not implemented" },
        { "getAvailableSampleRates", "kdp::AvailableSampleRatesBehaviour: getter not implemented" },
        { "getClocks", "ClocksBehaviour: getter not implemented" },
        { "getClockSource", "ClockSourceBehaviour: getter not implemented" },
        { "setClockSource", "ClockSourceBehaviour: setter not implemented" },
        { "setInputTypeForChannel", "kdp::InputTypeBehaviour: setter not implemented" },
        { "getInputTypeForChannel", "kdp::InputTypeBehaviour: getter not implemented" },
        { "getAvailableInputTypesForChannel", "kdp::AvailableInputTypesBehaviour: getter not implemented" },
        { "setLinkForChannel", "kdp::PreampLinkingBehaviour: setter not implemented" },
        { "getLinkForChannel", "kdp::PreampLinkingBehaviour: getter not implemented" },
        { "setVelvaneForChannel", "kdp::VelvaneBehaviour: setter not implemented" },
        { "getVelvaneForChannel", "kdp::VelvaneBehaviour: getter not implemented" },
        { "setVelvaneModeForChannel", "kdp::VelvaneModeBehaviour: setter not implemented" },
        { "getVelvaneModeForChannel", "kdp::VelvaneModeBehaviour: getter not implemented" },
        { "getAvailabilityForChannel", "kdp::ChannelAvailabilityBehaviour: getter not implemented" },
        { "setMixerLevel", "kdp::MixerChannelLevelBehaviour: setter not implemented" },
        { "getMixerLevel", "kdp::MixerChannelLevelBehaviour: getter not implemented" },
        { "setMixerPan", "kdp::MixerChannelPanBehaviour: setter not implemented" },
        { "getMixerPan", "kdp::MixerChannelPanBehaviour: getter not implemented" },
        { "setMixerMute", "kdp::MixerChannelMuteBehaviour: setter not implemented" },
        { "getMixerMute", "kdp::MixerChannelMuteBehaviour: getter not implemented" },
        { "setMixerSolo", "kdp::MixerChannelSoloBehaviour: setter not implemented" },
        { "getMixerSolo", "kdp::MixerChannelSoloBehaviour: getter not implemented" },
        { "getMixerEffectiveMute", "kdp::MixerChannelEffectiveMuteBehaviour: getter not implemented" },
        { "setMixerParameters", "kdp::MixerParametersBehaviour: setter not implemented" },
        { "setMixLevel", "kdp::MixLevelBehaviour: setter not implemented" },
        { "getMixLevel", "kdp::MixLevelBehaviour: getter not implemented" },
        { "setMixMute", "kdp::MixMuteBehaviour: setter not implemented" },
        { "getMixMute", "kdp::MixMuteBehaviour: getter not implemented" },
        { "setMixerSplitToMono", "kdp::MixerSplitToMonoBehaviour: setter not implemented" },
        { "getMixerSplitToMono", "kdp::MixerSplitToMonoBehaviour: getter not implemented" },
        { "getMeterLevels", "kdp::MeterLevelsBehaviour: getter not implemented" },
        { "startAutoGainForChannel", "kdp::SingleAutoGainBehaviour: start not implemented" },
        { "startAutoGainForChannels", "kdp::SingleAutoGainBehaviour: start not implemented" },
        { "cancelAutoGainForChannel", "kdp::SingleAutoGainBehaviour: stop not implemented" },
        { "cancelAutoGainForChannels", "kdp::SingleAutoGainBehaviour: stop not implemented" },
        { "isAutoGainInProgressForChannel", "kdp::SingleAutoGainBehaviour: currentState not implemented" },
        { "getAutoGainResultForChannel", "kdp::AutoGainResultBehaviour: getter not implemented" },
        { "getMultiAutoGainState", "kdp::MultiAutoGainBehaviour: currentState not implemented" },
        { "getMultiAutoGainChannels", "kdp::MultiAutoGainBehaviour: currentState not implemented" },
        { "enterMultiAutoGainSelectState", "kdp::MultiAutoGainBehaviour: start not implemented" },
        { "setSelectedMultiAutoGainChannels", "kdp::MultiAutoGainBehaviour: start not implemented" },
        { "startMultiAutoGain", "kdp::MultiAutoGainBehaviour: start not implemented" },
        { "startMultiAutoGainForChannels", "kdp::MultiAutoGainBehaviour: start not implemented" },
        { "cancelMultiAutoGain", "kdp::MultiAutoGainBehaviour: stop not implemented" },
        { "setAutoGainTargetLevel", "kdp::AutoGainTargetLevelBehaviour: setter not implemented" },
        { "getAutoGainTargetLevel", "kdp::AutoGainTargetLevelBehaviour: getter not implemented" },
        { "setPreampGainForChannel", "kdp::GainBehaviour: setter not implemented" },
        { "getPreampGainForChannel", "kdp::GainBehaviour: getter not implemented" },
        { "getPreampGainRangeForChannel", "kdp::GainRangeBehaviour: getter not implemented" },
        { "setImpedanceForChannel", "kdp::ImpedanceBehaviour: setter not implemented" },
        { "getImpedanceForChannel", "kdp::ImpedanceBehaviour: getter not implemented" },
        { "setHighPassFilterEnabledForChannel", "kdp::HighPassFilterBehaviour: setter not implemented" },
        { "getHighPassFilterEnabledForChannel", "kdp::HighPassFilterBehaviour: getter not implemented" },
        { "setHardwareInsertEnabledForChannel", "kdp::HardwareInsert: setter not implemented" },
        { "getHardwareInsertEnabledForChannel", "kdp::HardwareInsert: getter not implemented" },
        { "setConsoleEnabledForChannel", "kdp::ConsoleBehaviour: setter not implemented" },
        { "setConsoleAmountForChannel", "kdp::ConsoleAmountBehaviour: setter not implemented" },
        { "getConsoleForChannel", "kdp::ConsoleBehaviour: getter not implemented" },
        { "setDriveEnabledForChannel", "kdp::DriveBehaviour: setter not implemented" },
        { "setDriveAmountForChannel", "kdp::DriveAmountBehaviour: setter not implemented" },
        { "getDriveForChannel", "kdp::DriveBehaviour: getter not implemented" },
        { "setLineBoostForChannel", "kdp::LineBoostBehaviour: setter not implemented" },
        { "getLineBoostForChannel", "kdp::LineBoostBehaviour: getter not implemented" },
        { "setRoutings", "kdp::RoutingBehaviour: setter not implemented" },
        { "getRoutings", "kdp::RoutingBehaviour: getter not implemented" },
        { "getRoutingsForAvailableChannels", "kdp::RoutingBehaviour: getter not implemented" },
        { "clearRoutings", "kdp::ClearRoutingBehaviour: setter not implemented" },
        { "setRoutingsAtSampleRateBand", "kdp::RoutingAtSampleRateBandBehaviour: setter not implemented" },
        { "getRoutingsAtSampleRateBand", "kdp::RoutingAtSampleRateBandBehaviour: getter not implemented" },
        { "getRoutingsAtSampleRateBandForAvailableChannels",
            "kdp::RoutingAtSampleRateBandBehaviour: getter not implemented" },
        { "clearRoutingsAtSampleRateBand", "kdp::ClearRoutingAtSampleRateBandBehaviour: setter not implemented" },
        { "getFirmwareSegments", "FirmwareSegmentsBehaviour: getter not implemented" },
        { "updateFirmwareSegment", "FirmwareSegmentBehaviour: setter not implemented" },
        { "downloadFirmwareSegment", "FirmwareSegmentBehaviour: getter not implemented" },
        { "getFirmwareIsEncrypted", "FirmwareEncryptedBehaviour: getter not implemented" },
        { "restoreFactoryDefaults", "kdp::RestoreFactoryDefaultsBehaviour: setter not implemented" },
        { "setPhantomPowerForChannel", "kdp::PhantomPowerBehaviour: setter not implemented" },
        { "getPhantomPowerForChannel", "kdp::PhantomPowerBehaviour: getter not implemented" },
        { "setOutputLevelForChannel", "kdp::OutputLevelBehaviour: setter not implemented" },
        { "getOutputLevelForChannel", "kdp::OutputLevelBehaviour: getter not implemented" },
        { "setSplitToMonoForChannel", "kdp::OutputSplitToMonoBehaviour: setter not implemented" },
        { "getSplitToMonoForChannel", "kdp::OutputSplitToMonoBehaviour: getter not implemented" },
        { "setMainOutputLevel", "kdp::MainOutputLevelBehaviour: setter not implemented" },
        { "getMainOutputLevel", "kdp::MainOutputLevelBehaviour: getter not implemented" },
        { "setMainOutputDim", "kdp::MainOutputDimBehaviour: setter not implemented" },
        { "getMainOutputDim", "kdp::MainOutputDimBehaviour: getter not implemented" },
        { "setMainOutputMute", "kdp::MainOutputMuteBehaviour: setter not implemented" },
        { "getMainOutputMute", "kdp::MainOutputMuteBehaviour: getter not implemented" },
        { "setMainOutputMonoEnabled", "kdp::MainOutputMonoBehaviour: setter not implemented" },
        { "getMainOutputMono", "kdp::MainOutputMonoBehaviour: getter not implemented" },
        { "isAlternateMonitorSwitchingEnabled", "kdp::EnableMonitorGroupSwitchingBehaviour: getter not implemented" },
        { "enableAlternateMonitorSwitching", "kdp::EnableMonitorGroupSwitchingBehaviour: setter not implemented" },
        { "setActiveMonitorGroup", "kdp::ActiveMonitorGroupBehaviour: setter not implemented" },
        { "getActiveMonitorGroup", "kdp::ActiveMonitorGroupBehaviour: getter not implemented" },
        { "setMonitorGroupEntries", "kdp::MonitorGroupEntriesBehaviour: setter not implemented" },
        { "getMonitorGroupEntries", "kdp::MonitorGroupEntriesBehaviour: getter not implemented" },
        { "isTalkbackEnabled", "kdp::TalkbackEnabledBehaviour: getter not implemented" },
        { "enableTalkback", "kdp::TalkbackEnabledBehaviour: setter not implemented" },
        { "setTalkbackIsActive", "kdp::TalkbackActiveBehaviour: setter not implemented" },
        { "getTalkbackIsActive", "kdp::TalkbackActiveBehaviour: getter not implemented" },
        { "setTalkbackDestinations", "kdp::TalkbackDestinationsBehaviour: setter not implemented" },
        { "getTalkbackDestinations", "kdp::TalkbackDestinationsBehaviour: getter not implemented" },
        { "setTalkbackSourceLevel", "kdp::TalkbackSourceLevelBehaviour: setter not implemented" },
        { "getTalkbackSourceLevel", "kdp::TalkbackSourceLevelBehaviour: getter not implemented" },
        { "setHeadphoneMute", "kdp::HeadphoneMuteBehaviour: setter not implemented" },
        { "getHeadphoneMute", "kdp::HeadphoneMuteBehaviour: getter not implemented" },
        { "setMsdMode", "kdp::MsdModeBehaviour: setter not implemented" },
        { "getMsdMode", "kdp::MsdModeBehaviour: getter not implemented" },
        { "setPhantomPowerPersist", "kdp::PhantomPowerPersistBehaviour: setter not implemented" },
        { "getPhantomPowerPersist", "kdp::PhantomPowerPersistBehaviour: getter not implemented" },
        { "setStandaloneMode", "kdp::StandaloneModeBehaviour: setter not implemented" },
        { "getStandaloneMode", "kdp::StandaloneModeBehaviour: getter not implemented" },
        { "getSelectedInput", "kdp::InputSelectionBehaviour: getter not implemented" },
        { "setDigitalIoConfig", "kdp::DigitalIoBehaviour: setter not implemented" },
        { "getDigitalIoConfig", "kdp::DigitalIoBehaviour: getter not implemented" },
        { "setLedBrightness", "kdp::LedBrightnessBehaviour: setter not implemented" },
        { "getLedBrightness", "kdp::LedBrightnessBehaviour: getter not implemented" },
        { "setLedSleep", "kdp::LedSleepBehaviour: setter not implemented" },
        { "getLedSleep", "kdp::LedSleepBehaviour: getter not implemented" },
        { "setInterfaceMode", "kdp::InterfaceModeBehaviour: setter not implemented" },
        { "getInterfaceMode", "kdp::InterfaceModeBehaviour: getter not implemented" },
        { "setStreamingMode", "kdp::StreamingModeBehaviour: setter not implemented" },
        { "getStreamingMode", "kdp::StreamingModeBehaviour: getter not implemented" },
        { "setExternalClockFollow", "kdp::ExternalClockFollowBehaviour: setter not implemented" },
        { "getExternalClockFollow", "kdp::ExternalClockFollowBehaviour: getter not implemented" },
    };
    // Built once, on the first call, and shared from then on; the string_view keys point at
    // literals, which live as long as the program.
    return texts;
}

// Turns a result into text that can match a placeholder only if the error really is a
// NotImplemented. A success gives "<no error>" and an error of another type gets a prefix: "read
// failed" becomes "<not a NotImplemented>: read failed".
template <typename T>
std::string errorText(const vov::Result<T>& result)
{
    if (result)
        return "<no error>";
    // The type of result depends on T, so the template keyword is needed for the < after is to be
    // read as the start of template arguments.
    if (! result.error().template is<vov::NotImplemented>())
        return "<not a NotImplemented>: " + result.error().what();
    return result.error().what();
}

// A type with a call template, because a function template cannot be passed as the type argument
// that callEveryOperation is given; this one type serves results of any T.
struct DescribeErrorText
{
    template <typename T>
    std::string operator()(const vov::Result<T>& result) const
    {
        return errorText(result);
    }
};

class CompositeStrategy : public contexttest::DescribedDevice
{
protected:
    void SetUp() override { start(); }

    // Takes over the table, so holders must be filled in before the call. A second call destroys
    // the composite built before, and with it the reference returned then. Without an argument
    // each call gets a fresh table, as a default argument is evaluated anew.
    Composite& build(std::unique_ptr<Behaviours> table = std::make_unique<Behaviours>())
    {
        // The broadcaster is made without a device and so drops its reports: nothing done through
        // this context notifies a listener.
        composite = std::make_unique<Composite>(
            std::make_unique<vov::kdp::KdpContext>(*device, appSpace, metadata, vov::KdpDevice::ChangeBroadcaster()),
            std::move(table));
        return *composite;
    }

    // Needs a composite from build(), which it dereferences. Each pair holds an operation's name
    // and the text of its answer to the sample arguments.
    std::vector<std::pair<std::string_view, std::string>> callEveryOperation()
    {
        return samples::callEveryOperation<Composite, DescribeErrorText>(*composite);
    }

    std::unique_ptr<Composite> composite;
};

// Served operations reach their holder's placeholder; every other one keeps the interface's
// answer, its own name. Nothing of it goes to the device.
TEST_F(CompositeStrategy, FreshTableAnswersEveryOperationWithItsHoldersPlaceholderAndSendsNothing)
{
    build();
    // Cleared after build(), so that the journal checked at the end does not include what was sent
    // before the operations.
    emulator->clearJournal();

    const auto texts = callEveryOperation();

    // The calls are counted against the list of device operations, so one missing from the samples
    // does not slip through.
    ASSERT_EQ(texts.size(), vov::deviceOperations.size());
    std::size_t served = 0;
    for (const auto& [name, text] : texts)
    {
        SCOPED_TRACE(std::string(name));
        const auto expected = expectedPlaceholderTexts().find(name);
        // No holder is expected, so the interface's default must answer: getSampleRate gives the
        // text "getSampleRate", still as a NotImplemented, or errorText would have added its
        // prefix.
        if (expected == expectedPlaceholderTexts().end())
            EXPECT_EQ(text, name);
        else
        {
            EXPECT_EQ(text, expected->second);
            ++served;
        }
    }
    // The loop starts from the operations called, so an entry in the expected texts for a name
    // that none of them has would go unseen; comparing the counts finds it.
    EXPECT_EQ(served, expectedPlaceholderTexts().size());
    EXPECT_TRUE(emulator->getJournal().empty());
    // The table's optional extras are unset as well, and give no value instead of an error.
    EXPECT_EQ(composite->getMetadata(), std::nullopt);
    EXPECT_EQ(composite->getMeterReadFrequency(), std::nullopt);
    // No handler is set in the table; the check is that the call returns without throwing.
    composite->userDcpReceived(0xFFFFFFFFu);
}

// The sample rate is the device facade's own: a filled holder changes nothing.
TEST_F(CompositeStrategy, SampleRateOperationsKeepTheirDefaultsEvenWithTheHolderFilled)
{
    auto table = std::make_unique<Behaviours>();
    // These functions would succeed, so reaching the holder would show as "<no error>" and not as
    // the operation's name.
    table->sampleRate = vov::kdp::SampleRateBehaviour::fromFunctions(
        [](const vov::kdp::Context&) -> vov::Result<utils::Hertz> { return utils::Hertz { 48000 }; },
        [](vov::kdp::Context&, utils::Hertz) -> vov::Result<void> { return {}; });
    auto& strategy = build(std::move(table));

    EXPECT_EQ(errorText(strategy.getSampleRate()), "getSampleRate");
    EXPECT_EQ(errorText(strategy.setSampleRate(utils::Hertz { 44100 })), "setSampleRate");
}

// A single-input auto gain whose state the test sets, and which writes down its calls.
struct ScriptedAutoGain
{
    vov::Result<void> start(vov::kdp::Context&, const std::vector<vov::SourceId>& sources)
    {
        // A SourceId prints as an optional, so source 3 appears as optional(3), and several ids
        // are joined by commas without spaces.
        calls->push_back(fmt::format("start {}", fmt::join(sources, ",")));
        return {};
    }
    vov::Result<void> stop(vov::kdp::Context&, const std::vector<vov::SourceId>& sources)
    {
        calls->push_back(fmt::format("stop {}", fmt::join(sources, ",")));
        return {};
    }
    vov::Result<vov::SingleAutoGainState> currentState(const vov::kdp::Context&, vov::SourceId) const { return *state; }

    // Shared, because the table keeps its own object of this type: the test reads the calls
    // through its copy of the pointer.
    std::shared_ptr<std::vector<std::string>> calls;
    // Shared with the test, which can change the next answer after the behaviour has gone into the
    // table. The answer is the same for any source.
    std::shared_ptr<vov::Result<vov::SingleAutoGainState>> state;
};

TEST_F(CompositeStrategy, SingleInputAutoGainTakesOneInputAsAOneElementListAndIsInProgressOnlyInState1)
{
    auto calls = std::make_shared<std::vector<std::string>>();
    auto state = std::make_shared<vov::Result<vov::SingleAutoGainState>>();
    auto table = std::make_unique<Behaviours>();
    // The members are filled in the order they are declared: calls first, then state.
    table->singleAutoGain = ScriptedAutoGain { calls, state };
    auto& strategy = build(std::move(table));

    EXPECT_TRUE(strategy.startAutoGainForChannel(vov::SourceId(3)));
    EXPECT_TRUE(strategy.startAutoGainForChannels({ vov::SourceId(3) }));
    EXPECT_TRUE(strategy.cancelAutoGainForChannel(vov::SourceId(4)));
    EXPECT_TRUE(strategy.cancelAutoGainForChannels({ vov::SourceId(4), vov::SourceId(5) }));
    // The first two entries are equal, so the holder cannot tell a single input from a list of one
    // and needs no separate path for it.
    EXPECT_EQ(*calls,
        (std::vector<std::string> {
            "start optional(3)", "start optional(3)", "stop optional(4)", "stop optional(4),optional(5)" }));

    // Only state 1 counts as in progress. 0 and 2 lie on either side of it, and -1 shows that a
    // negative state is not taken for a running one.
    const struct
    {
        int state;
        bool inProgress;
    } cases[] = { { 0, false }, { 1, true }, { 2, false }, { -1, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        *state = static_cast<vov::SingleAutoGainState>(c.state);
        EXPECT_EQ(strategy.isAutoGainInProgressForChannel(vov::SourceId(3)), c.inProgress);
    }
    *state = vov::result::error("read failed");
    // A failed read must come through as the error, not as false; the prefix shows that it was not
    // turned into a NotImplemented on the way.
    EXPECT_EQ(
        errorText(strategy.isAutoGainInProgressForChannel(vov::SourceId(3))), "<not a NotImplemented>: read failed");
}

TEST_F(CompositeStrategy, MultiChannelAutoGainCommandsCarryTheirChannelsOnlyWhenGiven)
{
    // The holder takes a type that offers start, stop and currentState; this one writes each
    // command down as text for the test to compare.
    struct Process
    {
        vov::Result<void> start(vov::kdp::Context&, const vov::kdp::multiAutoGain::Command& command)
        {
            // The command is a variant. Whatever is not a Select is taken as a Run, and std::get
            // would throw if it were something else.
            const bool select = std::holds_alternative<vov::kdp::multiAutoGain::Select>(command);
            const auto& channels = select ? std::get<vov::kdp::multiAutoGain::Select>(command).channels
                                          : std::get<vov::kdp::multiAutoGain::Run>(command).channels;
            // An absent list prints as none and an empty list as nothing, so "run none" and "run "
            // stay distinct: the first command carries no list, the second carries a list without
            // entries.
            calls->push_back(fmt::format("{} {}", select ? "select" : "run",
                channels ? fmt::format("{}", fmt::join(*channels, ",")) : std::string("none")));
            return {};
        }
        vov::Result<void> stop(vov::kdp::Context&)
        {
            calls->push_back("stop");
            return {};
        }
        vov::Result<vov::kdp::multiAutoGain::CurrentState> currentState(const vov::kdp::Context&) const
        {
            // State and channels come from one read, and two operations each return one half of
            // it, which the last two checks look at.
            return vov::kdp::multiAutoGain::CurrentState { vov::MultiAutoGainState::inProgress, { vov::SourceId(7) } };
        }
        std::shared_ptr<std::vector<std::string>> calls;
    };
    auto calls = std::make_shared<std::vector<std::string>>();
    auto table = std::make_unique<Behaviours>();
    table->multiAutoGain = Process { calls };
    auto& strategy = build(std::move(table));

    EXPECT_TRUE(strategy.enterMultiAutoGainSelectState());
    EXPECT_TRUE(strategy.setSelectedMultiAutoGainChannels({ vov::SourceId(1) }));
    EXPECT_TRUE(strategy.startMultiAutoGain());
    // An explicitly empty list is passed on as a list; it must not turn into the command without
    // channels that startMultiAutoGain sends.
    EXPECT_TRUE(strategy.startMultiAutoGainForChannels({}));
    EXPECT_TRUE(strategy.cancelMultiAutoGain());
    EXPECT_EQ(*calls, (std::vector<std::string> { "select none", "select optional(1)", "run none", "run ", "stop" }));
    EXPECT_EQ(strategy.getMultiAutoGainState(), vov::MultiAutoGainState::inProgress);
    EXPECT_EQ(strategy.getMultiAutoGainChannels(), (std::vector<vov::SourceId> { vov::SourceId(7) }));
}

// The combined reads stop at the first failing step with that step's own error.
TEST_F(CompositeStrategy, CombinedReadsStopAtTheFirstFailingHolder)
{
    // The flag is shared with the lambda, which lives on in the table, and tells whether the app
    // type was asked for.
    auto appTypeAsked = std::make_shared<bool>(false);
    auto table = std::make_unique<Behaviours>();
    table->firmware.appType = vov::kdp::FirmwareBehaviour::AppType::fromFunction(
        [appTypeAsked](const utils::Version&) -> vov::Result<vov::FirmwareAppType>
        {
            *appTypeAsked = true;
            return vov::FirmwareAppType::type2;
        });
    // The routing holders are left unfilled, so their read fails first. If the filter ran in spite
    // of that, this exception would show it.
    table->channelAvailability = vov::kdp::ChannelAvailabilityBehaviour::fromFunction(
        [](const vov::kdp::Context&, vov::SourceOrDestinationId,
            std::optional<utils::SampleRateBand>) -> vov::Result<vov::Available>
        { throw std::logic_error("the filter must not run"); });
    auto& strategy = build(std::move(table));

    // The version holder is a placeholder and is read before the app type, so its text is the
    // answer and the flag stays false.
    EXPECT_EQ(errorText(strategy.getFirmwareVersion()), "FirmwareVersionBehaviour: getter not implemented");
    EXPECT_FALSE(*appTypeAsked);
    EXPECT_EQ(errorText(strategy.getRoutingsForAvailableChannels()), "kdp::RoutingBehaviour: getter not implemented");
    // The read for one band has its own holder, and the error names that one, not the general
    // routing holder.
    EXPECT_EQ(errorText(strategy.getRoutingsAtSampleRateBandForAvailableChannels(utils::SampleRateBand::middle)),
        "kdp::RoutingAtSampleRateBandBehaviour: getter not implemented");
}

TEST_F(CompositeStrategy, FirmwareVersionJoinsTheAppTypeOfTheVersionRead)
{
    auto table = std::make_unique<Behaviours>();
    table->firmware.version = vov::kdp::FirmwareBehaviour::Version::fromValue(utils::Version { 1, 2, 3, 4 });
    table->firmware.appType = vov::kdp::FirmwareBehaviour::AppType::fromFunction(
        [](const utils::Version& version) -> vov::Result<vov::FirmwareAppType>
        { return static_cast<vov::FirmwareAppType>(version.minor); });
    // Gives back the segment it was asked about, so the expected "ESP32" is the name the composite
    // itself passed in.
    table->firmware.segmentVersion = vov::kdp::FirmwareBehaviour::SegmentVersion::fromFunction(
        [](const vov::kdp::Context&, const vov::FirmwareSegment& segment) -> vov::Result<vov::FirmwareSegmentVersion> {
            return vov::FirmwareSegmentVersion { segment, utils::Version { 9, 0, 0, 0 } };
        });
    auto& strategy = build(std::move(table));

    EXPECT_EQ(strategy.getFirmwareVersion(),
        (vov::FirmwareVersion { vov::FirmwareAppType::type2, utils::Version { 1, 2, 3, 4 } }));
    EXPECT_EQ(strategy.getEsp32FirmwareVersion(),
        (vov::FirmwareSegmentVersion { { "ESP32" }, utils::Version { 9, 0, 0, 0 } }));
}

TEST_F(CompositeStrategy, TableExtrasReachTheStrategyHooks)
{
    auto heard = std::make_shared<std::vector<unsigned int>>();
    auto table = std::make_unique<Behaviours>();
    // The lambda holds its own shared pointer, so the vector lives as long as either the table or
    // the test needs it.
    table->userDcpReceived = [heard](unsigned int bits) { heard->push_back(bits); };
    // Set as a whole number and read back as 30.0; left unset, as on a fresh table, it gives
    // nullopt.
    table->meterReadFrequency = 30;
    table->metadata = vov::kdp::MetadataBehaviour::fromValue(metadata);
    auto& strategy = build(std::move(table));

    // The bits must arrive unchanged and in a single call.
    strategy.userDcpReceived(0x24u);
    EXPECT_EQ(*heard, (std::vector<unsigned int> { 0x24u }));
    EXPECT_EQ(strategy.getMeterReadFrequency(), 30.0);
    // Only the presence is checked. A fresh table gives no metadata, so a value here comes from
    // the holder filled above.
    ASSERT_TRUE(strategy.getMetadata());
}

} // namespace

} // namespace compositeBehaviourStrategyTests
