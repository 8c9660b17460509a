#include "vov/Device.h"
#include "vov/Exception.h"
#include "vov/KnownProductIds.h"
#include "vov/device/KdpDevice.h"
#include "vov/families/tamberly4thGen/Tamberly4thGenKdpDeviceStrategy.h"

#include "kdp/router/Route.h"
#include "pal/DcpProtocol.h"

#include "FourthGenFixture.h"
#include "ProbeStrategy.h"

#include <gtest/gtest.h>

#include <fmt/ostream.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace fourthGenStrategyTests
{

namespace
{

using namespace fourthgentest;
using vov::SourceId;
namespace products = vov::KnownProductIds;

class ControlListener : public vov::DeviceListener
{
public:
    void onPreampGainRangeChanged(vov::SourceId source, const vov::GainRange& range) override
    {
        heard.push_back(fmt::format("range {} {:.0f}", source.value(), range.minimum.toDecibels()));
    }

    void onPeakwardEnabledChanged(vov::SourceId source, bool on) override
    {
        heard.push_back(fmt::format("peakward {} {}", source.value(), on));
    }

    void onVelvaneModeChanged(vov::SourceId source, vov::VelvaneMode mode) override
    {
        heard.push_back(fmt::format("velvane mode {} {}", source.value(), static_cast<int>(mode)));
    }

    void onInputTypeChanged(vov::SourceId source, vov::InputType type) override
    {
        heard.push_back(fmt::format("input type {} {}", source.value(), static_cast<int>(type)));
    }

    void onPhantomPowerChanged(vov::SourceId source, bool on) override
    {
        heard.push_back(fmt::format("phantom {} {}", source.value(), on));
    }

    std::vector<std::string> heard;
};

class FourthGenStrategy : public FourthGenDevice
{
protected:
    FourthGenStrategy() { reporter->addListener(controlListener); }
    ~FourthGenStrategy() override { reporter->removeListener(controlListener); }

    void make(std::uint32_t productId, std::uint32_t sampleRate = 48000)
    {
        emulator->withState([&](auto& state) { state.sampleRate = sampleRate; });
        start(productId);
        strategy = std::make_unique<vov::Tamberly4thGenKdpDeviceStrategy>(
            *device, metadata, vov::KdpDevice::ChangeBroadcaster(reporter.get()));
    }

    void TearDown() override { strategy.reset(); }

    std::unique_ptr<vov::Tamberly4thGenKdpDeviceStrategy> strategy;
    ControlListener controlListener;
};

TEST_F(FourthGenStrategy, AnswersFromItsDescriptionAndLeavesTheRestToTheBase)
{
    deviceHolds(offsets::buttons, { 4, 9 });
    make(products::Tamberly_Gen4_Duon);

    // Counts left from before the strategy was made are cleared.
    EXPECT_EQ(bytes(offsets::buttons, 2), appspacetest::raw({ 0, 0 }));
    EXPECT_EQ(strategy->getProductName(), "Duon 4th Gen");
    EXPECT_EQ(strategy->getMeterReadFrequency(), 30.0);
    EXPECT_TRUE(strategy->getMetadata().has_value());
    EXPECT_EQ(strategy->getMixes().value().size(), 1u);
    // The description has no stereo pairs: the Duon's fixed table, of whose rows only the
    // mixer-less "USB 1"/"USB 2" row finds its channels.
    const auto links = strategy->getInputLinks();
    ASSERT_TRUE(links);
    ASSERT_EQ(links->size(), 1u);
    EXPECT_EQ(links->front().getShortName(), "1-2");

    const auto pad = strategy->getPadForChannel(SourceId(128));
    ASSERT_FALSE(pad);
    EXPECT_EQ(pad.error().what(), std::string("getPadForChannel"));
    const auto persist = strategy->setPhantomPowerPersist(true);
    ASSERT_FALSE(persist);
    EXPECT_EQ(persist.error().what(), std::string("Phantom power persist feature not supported on device"));
    const auto digitalIo = strategy->getDigitalIoConfig();
    ASSERT_FALSE(digitalIo);
    EXPECT_EQ(digitalIo.error().what(), std::string("Digital IO mode feature not supported on device"));
    // The refusal is the device operation's alone: routing still reads the channels' availability.
    EXPECT_TRUE(strategy->getRoutingsForAvailableChannels());
}

TEST_F(FourthGenStrategy, TheCoProcessorKindAddsItsFirmwareSegmentAndOpensItsFeatures)
{
    const auto segmentNames = [&]
    {
        std::vector<std::string> names;
        const auto segments = strategy->getFirmwareSegments();
        for (const auto& segment : segments.value())
            names.push_back(segment.name);
        return names;
    };
    make(products::Tamberly_Gen4_Duon);
    const auto single = segmentNames();
    EXPECT_EQ(std::count(single.begin(), single.end(), "ESP32"), 0);

    strategy.reset();
    emulator->withState([&](auto& state) { state.sampleRate = 48000; });
    start(products::Tamberly_Gen4_Vesk);
    strategy = std::make_unique<vov::Tamberly4thGenKdpDeviceStrategy>(*device, metadata,
        vov::KdpDevice::ChangeBroadcaster(reporter.get()), vov::Tamberly4thGenKdpDeviceStrategy::MultiProcessor {});
    auto multi = single;
    multi.push_back("ESP32");
    EXPECT_EQ(segmentNames(), multi);
    // Past the gate, the app space answers: this description has no persistence member.
    const auto persist = strategy->getPhantomPowerPersist();
    ASSERT_FALSE(persist);
    EXPECT_EQ(std::string(persist.error().what()).find("feature not supported on device"), std::string::npos);
}

TEST_F(FourthGenStrategy, GainGoesThroughTheInputControls)
{
    make(products::Tamberly_Gen4_Duon);

    ASSERT_TRUE(strategy->setPreampGainForChannel(SourceId(129), utils::Level::fromDecibels(42.6f, -128.0f)));
    EXPECT_EQ(bytes(offsets::gain + 1, 1)[0], 43);
    ASSERT_TRUE(strategy->setPreampGainForChannel(SourceId(129), utils::Level::fromDecibels(80.0f, -128.0f)));
    EXPECT_EQ(bytes(offsets::gain + 1, 1)[0], 70);
    EXPECT_EQ(strategy->getPreampGainRangeForChannel(SourceId(129)).value().maximum,
        utils::Level::fromDecibels(70.0f, -128.0f));
}

TEST_F(FourthGenStrategy, AJackChangeReportsTheGainRangeOfItsInput)
{
    // Analogue 1 is switched to instrument (1 is on in the toggle form), Analogue 2 is a line input.
    deviceHolds(offsets::instrument, { 1, 0 });
    make(products::Tamberly_Gen4_Duon);

    // Element 4 is Analogue 2's jack, element 3 Analogue 1's; element 0 is no input's.
    for (const auto& [offset, value] :
        { std::pair { 4, 1 }, std::pair { 3, 1 }, std::pair { 0, 1 }, std::pair { 4, 0 } })
    {
        memory->writeFromDevice(offsets::trsPresent + static_cast<std::size_t>(offset), appspacetest::raw({ value }));
        strategy->userDcpReceived(1);
    }
    testdevice::drain(reporter->getTaskSequencer());

    EXPECT_EQ(controlListener.heard, (std::vector<std::string> { "range 129 0", "range 128 7", "range 129 0" }));
}

TEST_F(FourthGenStrategy, AtQuadBandRatesTheSecondVelvaneModeIsForgottenAndPeakwardIsReportedOff)
{
    // Analogue 1 remembers Velvane's second mode and has it switched off.
    for (const auto rate : { 96000u, 192000u })
    {
        SCOPED_TRACE(rate);
        initialBytes.clear();
        deviceHolds(offsets::velvane, { 0, 2 });
        controlListener.heard.clear();
        make(products::Tamberly_Gen4_Duon, rate);
        testdevice::drain(reporter->getTaskSequencer());

        const bool quad = rate == 192000u;
        EXPECT_EQ(controlListener.heard,
            quad ? (std::vector<std::string> { "velvane mode 128 0", "peakward 128 false" })
                 : std::vector<std::string> {});
        EXPECT_EQ(bytes(offsets::velvane, 2), appspacetest::raw({ 0, quad ? 1 : 2 }));
    }
}

TEST(PreampControlStrategy, TakesTheToggleFormFromFirmware1_2_2079OnSingleProcessorModels)
{
    using vov::PreampControlStrategy;
    struct Case
    {
        std::uint32_t product;
        utils::Version version;
        PreampControlStrategy expected;
    };
    const Case cases[] = {
        { products::Tamberly_Gen4_Duon, { 1, 2, 2079, 0 }, PreampControlStrategy::toggle },
        { products::Tamberly_Gen4_Duon, { 1, 2, 2078, 9 }, PreampControlStrategy::immediate },
        { products::Tamberly_Gen4_Pimo, { 1, 1, 3000, 0 }, PreampControlStrategy::immediate },
        { products::Tamberly_Gen4_Quarn, { 2, 0, 0, 0 }, PreampControlStrategy::toggle },
        { products::Tamberly_Gen4_Duon, { 0, 0, 0, 0 }, PreampControlStrategy::immediate },
        { products::Tamberly_Gen4_Hexor, { 2, 0, 0, 0 }, PreampControlStrategy::immediate },
        { products::Tamberly_Gen4_Brask, { 1, 2, 2079, 0 }, PreampControlStrategy::immediate },
        { products::Tamberly_Gen4_Vesk, { 3, 0, 0, 0 }, PreampControlStrategy::immediate },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(fmt::format("{:x} {}", c.product, fmt::streamed(c.version)));
        EXPECT_EQ(vov::getPreampControlStrategy(vov::FirmwareVersion { {}, c.version }, c.product), c.expected);
    }

    const std::pair<std::uint16_t, int> minors[]
        = { { 0, 0 }, { 1920, 0 }, { 1921, 1 }, { 2005, 1 }, { 2006, 2 }, { 2452, 2 } };
    for (const auto& [patch, minor] : minors)
        EXPECT_EQ(vov::minorFromPatchNumber(patch), minor) << patch;
}

TEST_F(FourthGenStrategy, FirmwareFrom1_2_2079WritesThePreampSwitchesAsToggleRequests)
{
    struct Case
    {
        const char* name;
        std::initializer_list<int> version; // major, minor, patch, build: 16 bits each
        int on;
        int off;
    };
    const Case cases[] = {
        { "1.2.2079.0", { 1, 0, 2, 0, 0x1F, 0x08, 0, 0 }, 2, 3 },
        { "1.2.2078.5", { 1, 0, 2, 0, 0x1E, 0x08, 5, 0 }, 1, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        strategy.reset();
        initialBytes.clear();
        deviceHolds(offsets::version, c.version);
        make(products::Tamberly_Gen4_Duon);
        EXPECT_EQ(fmt::format("{}", fmt::streamed(strategy->getFirmwareVersion().value().version)), c.name);

        ASSERT_TRUE(strategy->setPhantomPowerForChannel(SourceId(129), true));
        EXPECT_EQ(bytes(offsets::phantom + 1, 1)[0], c.on);
        ASSERT_TRUE(strategy->setPhantomPowerForChannel(SourceId(129), false));
        EXPECT_EQ(bytes(offsets::phantom + 1, 1)[0], c.off);
        ASSERT_TRUE(strategy->setInputTypeForChannel(SourceId(129), vov::InputType::instrument));
        EXPECT_EQ(bytes(offsets::instrument + 1, 1)[0], c.on);
        ASSERT_TRUE(strategy->setInputTypeForChannel(SourceId(129), vov::InputType::line));
        EXPECT_EQ(bytes(offsets::instrument + 1, 1)[0], c.off);

        // The device reports its switches in the same form.
        testdevice::drain(reporter->getTaskSequencer());
        controlListener.heard.clear();
        memory->writeFromDevice(offsets::instrument, appspacetest::raw({ c.on }));
        memory->writeFromDevice(offsets::phantom, appspacetest::raw({ c.on }));
        strategy->userDcpReceived(1);
        testdevice::drain(reporter->getTaskSequencer());
        // Without its jack in, the instrument input keeps the default range.
        EXPECT_EQ(controlListener.heard,
            (std::vector<std::string> { "input type 128 1", "range 128 0", "phantom 128 true" }));
        EXPECT_EQ(strategy->getInputTypeForChannel(SourceId(128)), vov::InputType::instrument);
    }
}

TEST_F(FourthGenStrategy, FirmwareWithoutMajorAndMinorTakesTheMinorFromItsPatchNumber)
{
    // Patch 2452, build 7.
    deviceHolds(offsets::version + 4, { 0x94, 0x09, 7, 0 });
    emulator->withState([&](auto& state) { state.sampleRate = 48000; });
    start(products::Tamberly_Gen4_Duon, false, true, false);
    strategy = std::make_unique<vov::Tamberly4thGenKdpDeviceStrategy>(
        *device, metadata, vov::KdpDevice::ChangeBroadcaster(reporter.get()));

    const auto version = strategy->getFirmwareVersion();
    ASSERT_TRUE(version);
    EXPECT_EQ(version->version, (utils::Version { 1, 2, 2452, 7 }));
    EXPECT_EQ(version->appType, vov::FirmwareAppType::type2);
    // 1.2.2452 is past 1.2.2079: phantom power is switched by toggle requests.
    ASSERT_TRUE(strategy->setPhantomPowerForChannel(SourceId(128), true));
    EXPECT_EQ(bytes(offsets::phantom, 1)[0], 2);
}

TEST_F(FourthGenStrategy, InputTypesThatCannotBeSetOrRead)
{
    make(products::Tamberly_Gen4_Duon);
    struct Case
    {
        const char* name;
        vov::Result<void> result;
        const char* message;
    };
    const auto failureOf = [](const auto& result) { return vov::Result<void>(utils::unexpected(result.error())); };
    const Case cases[] = {
        { "microphone", strategy->setInputTypeForChannel(SourceId(128), vov::InputType::microphone),
            "microphone input type not supported" },
        { "set without the switch", strategy->setInputTypeForChannel(SourceId(130), vov::InputType::line),
            "instrument control not supported on given channel" },
        { "a Duon's analogue input without the switch offers no type",
            failureOf(strategy->getInputTypeForChannel(SourceId(130))),
            "instrument control not supported on given channel" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.result);
        EXPECT_EQ(c.result.error().what(), std::string(c.message));
    }

    // A Pimo's analogue input without the switch is a microphone input, and only that.
    strategy.reset();
    make(products::Tamberly_Gen4_Pimo);
    EXPECT_EQ(strategy->getInputTypeForChannel(SourceId(130)), vov::InputType::microphone);
}

TEST_F(FourthGenStrategy, VelvaneSwitchesOnInTheRememberedModeAndSettingAModeSwitchesItOn)
{
    // Analogue 1 remembers the second mode.
    deviceHolds(offsets::velvane, { 0, 2 });
    make(products::Tamberly_Gen4_Duon);

    ASSERT_TRUE(strategy->setVelvaneForChannel(SourceId(128), true));
    EXPECT_EQ(bytes(offsets::velvane, 1)[0], 2);
    ASSERT_TRUE(strategy->setVelvaneForChannel(SourceId(128), false));
    EXPECT_EQ(bytes(offsets::velvane, 1)[0], 0);
    EXPECT_EQ(strategy->getVelvaneForChannel(SourceId(128)), false);
    EXPECT_EQ(strategy->getVelvaneModeForChannel(SourceId(128)), vov::VelvaneMode::presenceAndDrive);

    ASSERT_TRUE(strategy->setVelvaneModeForChannel(SourceId(128), vov::VelvaneMode::presence));
    EXPECT_EQ(bytes(offsets::velvane, 2), appspacetest::raw({ 1, 1 }));
    EXPECT_EQ(strategy->getVelvaneForChannel(SourceId(128)), true);

    const auto none = strategy->getVelvaneForChannel(SourceId(129));
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().what(), std::string("velvane control not supported on given channel"));
}

TEST_F(FourthGenStrategy, ButtonCountersReachTheListenersAsClicks)
{
    make(products::Tamberly_Gen4_Duon);

    for (const int count : { 3, 5, 2, 6 })
    {
        memory->writeFromDevice(offsets::buttons + 1, appspacetest::raw({ count }));
        strategy->userDcpReceived(1);
    }
    testdevice::drain(reporter->getTaskSequencer());

    EXPECT_EQ(listener.events, std::vector<vov::HardwareUserInterfaceEvent>(6, vov::ButtonClicked { 1 }));
}

TEST_F(FourthGenStrategy, EveryRoutingWriteDropsTheCachedRouter)
{
    make(products::Tamberly_Gen4_Duon);
    const auto firstRoute = [&] { return strategy->getCachedRouter().getRoutes().front(); };
    const auto deviceRoutes = [&](kdp::router::Route route)
    { emulator->withState([&](auto& state) { state.router.tables[0][0] = route.getWord(); }); };

    deviceRoutes(kdp::router::Route(384, 128));
    EXPECT_EQ(firstRoute(), kdp::router::Route(384, 128));
    // Changed behind the strategy's back: the cache still holds the old table.
    deviceRoutes(kdp::router::Route(385, 128));
    EXPECT_EQ(firstRoute(), kdp::router::Route(384, 128));

    ASSERT_TRUE(strategy->setRoutings({ vov::Routing { vov::ValidSourceId(385), vov::ValidDestinationId(129) } }));
    const auto afterSet = strategy->getCachedRouter().getRoutes();
    EXPECT_NE(std::find(afterSet.begin(), afterSet.end(), kdp::router::Route(385, 129)), afterSet.end());

    deviceRoutes(kdp::router::Route(384, 129));
    ASSERT_TRUE(strategy->clearRoutings({ vov::Routing { vov::ValidSourceId(384), vov::ValidDestinationId(129) } }));
    const auto afterClear = strategy->getCachedRouter().getRoutes();
    EXPECT_EQ(std::find(afterClear.begin(), afterClear.end(), kdp::router::Route(384, 129)), afterClear.end());
}

// The emulated device, noting when each peak read reaches it.
class PeakReadClock : public deviceemulator::EmulatedDevice
{
public:
    using EmulatedDevice::EmulatedDevice;

    std::uint32_t dcpCommand(std::uint16_t category, std::uint16_t command, const void* data, std::size_t dataSize,
        void* response, std::size_t* responseSize) override
    {
        if (category == Pal::dcp::category::peak && command == Pal::dcp::peakCommand::read)
        {
            std::lock_guard lock(mutex);
            reads.push_back(std::chrono::steady_clock::now());
        }
        return EmulatedDevice::dcpCommand(category, command, data, dataSize, response, responseSize);
    }

    std::vector<std::chrono::steady_clock::time_point> readTimes() const
    {
        std::lock_guard lock(mutex);
        return reads;
    }

private:
    mutable std::mutex mutex;
    std::vector<std::chrono::steady_clock::time_point> reads;
};

class FourthGenFactory : public vov::KdpDeviceStrategyFactory
{
public:
    explicit FourthGenFactory(kdp::metadata::Metadata description)
        : description(std::move(description))
    {
    }

    std::unique_ptr<vov::KdpDeviceStrategy> makeDeviceStrategy(
        Pal::Device& device, vov::KdpDevice::ChangeBroadcaster owner, const utils::TaskSequencer&) override
    {
        return std::make_unique<vov::Tamberly4thGenKdpDeviceStrategy>(device, description, owner);
    }

private:
    kdp::metadata::Metadata description;
};

class MeterListener : public vov::DeviceListener
{
public:
    void onMeterLevelsChanged(const std::vector<vov::MeterLevel>& levels) override
    {
        const auto* source = levels.empty() ? nullptr : std::get_if<SourceId>(&levels.front().channel);
        readings.add(source ? fmt::format("first source {}", source->value()) : "other");
    }

    probe::Journal readings;
};

TEST_F(FourthGenStrategy, TheDevicesMeterTaskReadsTheMetersAtThirtyHertz)
{
    // Router entry 0 carries USB 1 to Monitor 1, so a Duon's first meter is USB 1's.
    emulator->withState(
        [](auto& state)
        {
            state.sampleRate = 48000;
            state.router.tables[0][0] = kdp::router::Route(384, 128).getWord();
        });
    start(products::Tamberly_Gen4_Duon);
    auto platform = std::make_shared<PeakReadClock>(emulator);
    platform->initialise();
    auto facade = std::make_shared<vov::KdpDevice>(platform, std::make_unique<FourthGenFactory>(metadata));
    MeterListener meters;
    {
        vov::Device handle(facade);
        handle.addListener(meters);
        ASSERT_TRUE(handle.startMetering().get());
        constexpr std::size_t ticks = 5;
        ASSERT_TRUE(meters.readings.waitFor("first source 384", ticks));
        ASSERT_TRUE(handle.stopMetering().get());
        testdevice::drain(facade->getTaskSequencer());

        // The read made while the device was built clears the peaks and is not a tick. The
        // sequencer starts a repeating task again one period after the end of its last run, so
        // no two ticks are closer than 1/30 s (33 333 333 ns, as the sequencer truncates it).
        const auto times = platform->readTimes();
        ASSERT_GE(times.size(), ticks + 1);
        for (std::size_t i = 2; i < times.size(); ++i)
            EXPECT_GE(times[i] - times[i - 1], std::chrono::nanoseconds(33'333'333)) << "tick " << i;
    }
    facade.reset();
}

} // namespace

} // namespace fourthGenStrategyTests
