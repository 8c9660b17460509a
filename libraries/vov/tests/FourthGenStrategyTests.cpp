#include "vov/Exception.h"
#include "vov/KnownProductIds.h"
#include "vov/Tamberly4thGenKdpDeviceStrategy.h"

#include "kdp/router/Route.h"

#include "FourthGenFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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
    make(products::Tamberly_Gen4_Duon);

    // Element 4 is Analogue 2's jack, element 3 Analogue 1's; element 0 is no input's.
    for (const auto& [offset, value] : { std::pair { 4, 1 }, std::pair { 3, 1 }, std::pair { 0, 1 }, std::pair { 4, 0 } })
    {
        memory->writeFromDevice(offsets::trsPresent + static_cast<std::size_t>(offset), appspacetest::raw({ value }));
        strategy->userDcpReceived(1);
    }
    testdevice::drain(reporter->getTaskSequencer());

    EXPECT_EQ(controlListener.heard, (std::vector<std::string> { "range 129 0", "range 128 0", "range 129 0" }));
}

TEST_F(FourthGenStrategy, AtQuadBandRatesPeakwardIsReportedOff)
{
    make(products::Tamberly_Gen4_Duon, 192000);
    testdevice::drain(reporter->getTaskSequencer());
    EXPECT_EQ(controlListener.heard, (std::vector<std::string> { "peakward 128 false" }));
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

} // namespace
