#include "testsupport/MessageLoop.h"
#include "ui/inputs/ChannelMeter.h"

#include "model/actions/InputActions.h"
#include "model/testsupport/PageFixture.h"

#include <gtest/gtest.h>

namespace channelMeterTests
{

namespace
{

using namespace tamberly;

utils::Level dB(float decibels)
{
    return utils::Level::fromDecibels(decibels, -200.0f);
}

TEST(ChannelMeter, InputsMeterThemselvesAndLoopbacksTheirFirstRoutedSourceOrThemselves)
{
    Model model;
    test::PageFixture()
        .input(1, "Analogue 1")
        .input(5, "Analogue 5")
        .input(6, "Analogue 6")
        .output(10, "Loopback 1", OutputType::host)
        .output(11, "Loopback 2", OutputType::host)
        .routing(5, 10)
        .routing(6, 10)
        .showIn(model);

    const auto input = model.getInputChannel(vov::SourceId { 1 });
    const auto routed = model.getOutputChannel(vov::DestinationId { 10 });
    const auto unrouted = model.getOutputChannel(vov::DestinationId { 11 });
    ASSERT_TRUE(input && routed && unrouted);

    korvalund::ActionDispatcher bus;
    struct Case
    {
        const char* name;
        GenericChannel channel;
        float expected;
    };
    const Case cases[] = {
        { "an input meters itself", *input, -1.0f },
        { "a loopback with two routed sources meters the first", *routed, -5.0f },
        { "a loopback with nothing routed meters itself", *unrouted, -11.0f },
    };
    std::vector<std::unique_ptr<MeterLevelMonitor>> monitors;
    for (const auto& c : cases)
        monitors.push_back(createLevelMonitor(c.channel, model, bus));

    bus.dispatch<actions::UpdateMeterLevels>(std::vector<vov::MeterLevel> { { vov::SourceId { 1 }, dB(-1.0f) },
        { vov::SourceId { 5 }, dB(-5.0f) }, { vov::SourceId { 6 }, dB(-6.0f) },
        { vov::DestinationId { 10 }, dB(-10.0f) }, { vov::DestinationId { 11 }, dB(-11.0f) } });
    testsupport::drainMessageLoop();

    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        EXPECT_NEAR(monitors[i]->getLevel(0).toDecibels(), cases[i].expected, 1e-3f);
    }
}

// Stands for a strip: it clears its indicator only when a reset for it comes back on the bus.
struct ResetCounter : korvalund::ActionDispatcher::Listener
{
    ResetCounter(korvalund::ActionDispatcher& busToWatch, vov::SourceOrDestinationId idToWatch)
        : bus(busToWatch)
        , id(idToWatch)
    {
        bus.addListener(*this);
    }
    ~ResetCounter() override { bus.removeListener(*this); }
    void handleAction(const korvalund::Action& action) override
    {
        if (isPeakIndicatorResetFor(action, id))
            ++resets;
    }

    korvalund::ActionDispatcher& bus;
    vov::SourceOrDestinationId id;
    int resets = 0;
};

TEST(ChannelMeter, AltClickResetsEveryIndicatorAndAPlainClickOnlyItsOwnAfterTheRoundTrip)
{
    Model model;
    test::PageFixture()
        .input(1, "Analogue 1")
        .input(2, "Analogue 2")
        .output(10, "Loopback 1", OutputType::host)
        .showIn(model);
    const auto first = model.getInputChannel(vov::SourceId { 1 });
    const auto loopback = model.getOutputChannel(vov::DestinationId { 10 });
    ASSERT_TRUE(first && loopback);

    korvalund::ActionDispatcher bus;
    ResetCounter firstStrip(bus, vov::SourceId { 1 });
    ResetCounter secondStrip(bus, vov::SourceId { 2 });
    ResetCounter loopbackStrip(bus, vov::DestinationId { 10 });

    dispatchPeakIndicatorReset(*first, false, bus);
    EXPECT_EQ(firstStrip.resets, 0) << "cleared before the action came back";
    testsupport::drainMessageLoop();
    EXPECT_EQ(firstStrip.resets, 1);
    EXPECT_EQ(secondStrip.resets, 0);
    EXPECT_EQ(loopbackStrip.resets, 0);

    dispatchPeakIndicatorReset(*loopback, false, bus);
    testsupport::drainMessageLoop();
    EXPECT_EQ(loopbackStrip.resets, 1);
    EXPECT_EQ(firstStrip.resets, 1);

    dispatchPeakIndicatorReset(*loopback, true, bus);
    testsupport::drainMessageLoop();
    EXPECT_EQ(firstStrip.resets, 2);
    EXPECT_EQ(secondStrip.resets, 1);
    EXPECT_EQ(loopbackStrip.resets, 2);
}

TEST(ChannelMeter, PeakAutoResetTimesFollowTheModelSetting)
{
    struct Case
    {
        PeakAutoResetDuration duration;
        std::optional<int> expected;
    };
    const Case cases[] = {
        { PeakAutoResetDuration::off, std::nullopt },
        { PeakAutoResetDuration::fiveSeconds, 5000 },
        { PeakAutoResetDuration::tenSeconds, 10000 },
        { PeakAutoResetDuration::fifteenSeconds, 15000 },
        { PeakAutoResetDuration::thirtySeconds, 30000 },
        { PeakAutoResetDuration::sixtySeconds, 60000 },
        { static_cast<PeakAutoResetDuration>(42), std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.duration));
        EXPECT_EQ(getPeakAutoResetMilliseconds(c.duration), c.expected);
    }

    Model model;
    model.setPeakAutoResetDuration(juce::VariantConverter<PeakAutoResetDuration>::fromVar(juce::var("5s")));
    EXPECT_EQ(getPeakAutoResetMilliseconds(model.getPeakAutoResetDuration()), 5000);
}

} // namespace

} // namespace channelMeterTests
