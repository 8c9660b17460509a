#include "RemoteTreeTestSupport.h"

#include "korvalund/oca/AutoGain.h"
#include "korvalund/oca/MainOutputs.h"
#include "korvalund/oca/Settings.h"
#include "korvalund/oca/testkit/RecordingControlAdapter.h"

#include <gtest/gtest.h>

namespace fixedBlockTests
{

namespace
{

using namespace remoteTreeTestSupport;
using namespace korvalund::oca;
using korvalund::oca::testkit::RecordedCall;
using korvalund::oca::testkit::RecordingControlAdapter;
namespace ids = aes70::classes;

using Calls = std::vector<RecordedCall>;

struct FixedBlockFixture : testing::Test, TreeFixture
{
    // Puts the block on the device and subscribes to it and its members.
    template <class Block, class... Args>
    std::shared_ptr<Block> put(Args&&... args)
    {
        auto made = std::make_shared<Block>(control, std::forward<Args>(args)...);
        EXPECT_TRUE(device.get_root_block().add(made));
        subscribeTree(*made);
        takeEvents();
        return made;
    }

    std::shared_ptr<RecordingControlAdapter> control = std::make_shared<RecordingControlAdapter>();
};

TEST_F(FixedBlockFixture, SettingsListOnlyWhatTheDirectMonitorRecordHas)
{
    using Record = SettingsConfig::DirectMonitor;
    struct Case
    {
        const char* name;
        SettingsConfig config;
        std::vector<std::string> roles;
        bytes enabledReading;
        bytes modeReading;
    };
    const Case cases[] = {
        { "no record", {}, {}, {}, {} },
        { "on without a mode", { Record { true, std::nullopt } }, { "DirectMonitorEnabled" }, u8(1), {} },
        { "stereo", { Record { false, DirectMonitorMode::stereo } }, { "DirectMonitorEnabled", "DirectMonitorMode" },
            u8(0), concat({ u16(1), u16(0), u16(1) }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto settings = put<Settings>(c.config);
        EXPECT_EQ(roleOf(settings->get_ono()), "Settings");
        EXPECT_EQ(memberRoles(settings->get_ono()), c.roles);
        if (! c.enabledReading.empty())
        {
            EXPECT_EQ(
                call(child(settings->get_ono(), "DirectMonitorEnabled"), ids::boolean_actuator::get_setting).answer,
                c.enabledReading);
        }
        if (! c.modeReading.empty())
        {
            EXPECT_EQ(call(child(settings->get_ono(), "DirectMonitorMode"), ids::switch_::get_position).answer,
                c.modeReading);
        }
        device.get_root_block().remove(*settings);
    }
}

TEST_F(FixedBlockFixture, SettingsAnnounceOnlyChangesAndPassThePhonesChoice)
{
    const auto settings
        = put<Settings>(SettingsConfig { SettingsConfig::DirectMonitor { false, DirectMonitorMode::mono } });
    const auto mode = child(settings->get_ono(), "DirectMonitorMode");
    settings->updateDirectMonitorMode(DirectMonitorMode::mono);
    EXPECT_TRUE(takeEvents().empty());
    settings->updateDirectMonitorMode(DirectMonitorMode::stereo);
    EXPECT_EQ(takeEvents(), (std::vector<bytes> { changed(ids::switch_::position, u16(1)) }));
    settings->updateDirectMonitorEnabled(true);
    EXPECT_EQ(takeEvents(), (std::vector<bytes> { changed(ids::boolean_actuator::setting, u8(1)) }));

    call(mode, ids::switch_::set_position, u16(0));
    call(child(settings->get_ono(), "DirectMonitorEnabled"), ids::boolean_actuator::set_setting, u8(0));
    EXPECT_EQ(control->take(), (Calls { { "setDirectMonitorMode", { 0 } }, { "setDirectMonitorEnabled", { 0 } } }));
}

TEST_F(FixedBlockFixture, AutoGainShowsTheDurationAndTheStageAndRunsItsCommands)
{
    const auto autoGain = put<AutoGain>(std::chrono::milliseconds(10000));
    const auto block = autoGain->get_ono();
    EXPECT_EQ(memberRoles(block), (std::vector<std::string> { "DurationMs", "MultiChannelAutoGain" }));
    const auto multi = child(block, "MultiChannelAutoGain");
    EXPECT_EQ(memberRoles(multi),
        (std::vector<std::string> {
            "AutoGainStage", "StartAutoGainCommand", "CancelAutoGainCommand", "BeginChannelSelectionCommand" }));
    EXPECT_EQ(call(child(block, "DurationMs"), ids::uint32_sensor::get_reading).answer,
        concat({ u32(10000), u32(0), u32(0xFFFFFFFF) }));
    const auto stage = child(multi, "AutoGainStage");
    EXPECT_EQ(call(stage, ids::string_sensor::get_string).answer, str("idle"));

    autoGain->updateAutoGainStage(MultiChannelAutoGainStage::channelSelection);
    autoGain->updateAutoGainStage(MultiChannelAutoGainStage::channelSelection);
    EXPECT_EQ(takeEvents(), (std::vector<bytes> { changed(ids::string_sensor::string, str("channel-selection")) }));
    autoGain->updateAutoGainStage(static_cast<MultiChannelAutoGainStage>(9));
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_EQ(call(stage, ids::string_sensor::get_string).answer, str("channel-selection"));

    struct Case
    {
        const char* role;
        std::uint8_t written;
        Calls expected;
    };
    const Case cases[] = {
        { "CancelAutoGainCommand", 1, { { "cancelMultiChannelAutoGain", {} } } },
        { "CancelAutoGainCommand", 0, {} },
        { "StartAutoGainCommand", 1, { { "startMultiChannelAutoGain", {} } } },
        { "BeginChannelSelectionCommand", 1, { { "beginMultiChannelAutoGainSelection", {} } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.role);
        const auto command = child(multi, c.role);
        call(command, ids::boolean_actuator::set_setting, u8(c.written));
        EXPECT_EQ(control->take(), c.expected);
        EXPECT_EQ(call(command, ids::boolean_actuator::get_setting).answer, u8(0));
    }
}

TEST_F(FixedBlockFixture, AutoGainDurationIsHeldWithinThirtyTwoBits)
{
    const auto longest = put<AutoGain>(std::chrono::milliseconds(std::int64_t { 1 } << 40));
    EXPECT_EQ(call(child(longest->get_ono(), "DurationMs"), ids::uint32_sensor::get_reading).answer,
        concat({ u32(0xFFFFFFFF), u32(0), u32(0xFFFFFFFF) }));
}

MainOutputsConfig threeGroups()
{
    MainOutputsConfig config;
    config.activeMonitorGroup = MainOutputsConfig::ActiveMonitorGroup { true, MonitorGroup { 1 },
        { { MonitorGroup { 0 }, "main" }, { MonitorGroup { 1 }, "alt1" }, { MonitorGroup { 2 }, "alt2" } } };
    config.mute = false;
    config.dim = true;
    config.gain = utils::Decibels(-20);
    config.sumToMono = MainOutputsConfig::SumToMono { false, false };
    return config;
}

TEST_F(FixedBlockFixture, MainOutputsListTheConfiguredControls)
{
    struct Case
    {
        const char* name;
        MainOutputsConfig config;
        std::vector<std::string> roles;
    };
    MainOutputsConfig onlyGain;
    onlyGain.gain = utils::Decibels(-10);
    const Case cases[] = {
        { "nothing configured", {}, { "LeftMeter", "RightMeter" } },
        { "only gain", onlyGain, { "LeftMeter", "RightMeter", "Gain" } },
        { "everything", threeGroups(),
            { "ActiveMonitorGroup", "LeftMeter", "RightMeter", "Mute", "Dim", "Gain", "SumToMono" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto main = put<MainOutputs>(c.config);
        EXPECT_EQ(roleOf(main->get_ono()), "MainOutputs");
        EXPECT_EQ(memberRoles(main->get_ono()), c.roles);
        main->updateMute(true);
        main->updateDim(false);
        main->updateActiveMonitorGroup(MonitorGroup { 0 });
        if (c.roles.size() == 3)
        {
            EXPECT_TRUE(takeEvents().empty());
        }
        device.get_root_block().remove(*main);
        takeEvents();
    }
}

TEST_F(FixedBlockFixture, MainOutputsTakeTheirInitialStateAndClampTheLevel)
{
    const auto main = put<MainOutputs>(threeGroups());
    const auto block = main->get_ono();
    struct Case
    {
        const char* role;
        aes70::OcaMethodID method;
        bytes answer;
    };
    const Case cases[] = {
        { "ActiveMonitorGroup", ids::switch_::get_position, concat({ u16(1), u16(0), u16(2) }) },
        { "ActiveMonitorGroup", ids::switch_::get_position_names,
            concat({ u16(3), str("main"), str("alt1"), str("alt2") }) },
        { "ActiveMonitorGroup", ids::worker::get_enabled, u8(1) },
        { "LeftMeter", ids::level_sensor::get_reading, concat({ f32(-63), f32(-63), f32(0) }) },
        { "Mute", ids::mute::get_state, u8(2) },
        { "Dim", ids::boolean_actuator::get_setting, u8(1) },
        { "Gain", ids::gain::get_gain, concat({ f32(-20), f32(-127), f32(0) }) },
        { "SumToMono", ids::worker::get_enabled, u8(0) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.role);
        EXPECT_EQ(call(child(block, c.role), c.method).answer, c.answer);
    }

    const auto gain = child(block, "Gain");
    main->updateGain(utils::Decibels(3));
    EXPECT_EQ(takeEvents(), (std::vector<bytes> { changed(ids::gain::gain_property, f32(0)) }));
    call(gain, ids::gain::set_gain, f32(-140));
    EXPECT_EQ(control->take(), (Calls { { "setMainOutputsLevel", { -127 } } }));

    // The program's disable of the mono sum holds against the phone.
    const auto mono = child(block, "SumToMono");
    call(mono, ids::worker::set_enabled, u8(1));
    call(mono, ids::boolean_actuator::set_setting, u8(1));
    EXPECT_TRUE(control->take().empty());
    main->setSumToMonoEnabled(true);
    call(mono, ids::boolean_actuator::set_setting, u8(1));
    EXPECT_EQ(control->take(), (Calls { { "setMainOutputsSumToMono", { 1 } } }));
}

TEST_F(FixedBlockFixture, MonitorGroupsFollowTheConfiguredPositions)
{
    const auto main = put<MainOutputs>(threeGroups());
    const auto groups = child(main->get_ono(), "ActiveMonitorGroup");
    call(groups, ids::switch_::set_position, u16(2));
    EXPECT_EQ(control->take(), (Calls { { "setMainOutputsActiveMonitorGroup", { 2 } } }));
    takeEvents();

    main->updateActiveMonitorGroup(MonitorGroup { 5 });
    EXPECT_TRUE(takeEvents().empty());
    main->updateActiveMonitorGroup(MonitorGroup { 0 });
    EXPECT_EQ(takeEvents(), (std::vector<bytes> { changed(ids::switch_::position, u16(0)) }));

    main->updateMonitorSwitchingEnabled(false);
    main->updateMonitorSwitchingEnabled(false);
    EXPECT_EQ(takeEvents(), (std::vector<bytes> { changed(ids::worker::enabled, u8(0)) }));
    call(groups, ids::switch_::set_position, u16(1));
    EXPECT_TRUE(control->take().empty());
}

} // namespace

} // namespace fixedBlockTests
