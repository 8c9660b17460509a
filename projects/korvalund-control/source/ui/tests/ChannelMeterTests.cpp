/*
 * Checks how meter levels and peak resets travel over an action dispatcher to the monitors and
 * watches bound to channels. Delivery is asynchronous, so the tests build their listeners first,
 * dispatch, and drain the message loop before they read what arrived. Page fixtures fill the model
 * with channels and routings, while small counting helpers record which watch was called and when,
 * even if a callback destroys or creates watches. A separate table maps the auto-reset setting to
 * milliseconds.
 */
#include "testsupport/MessageLoop.h"
#include "ui/inputs/ChannelMeter.h"
#include "ui/meters/PeakIndicatorResetWatch.h"

#include "model/actions/InputActions.h"
#include "model/testsupport/PageFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    // The table below dereferences these, so a missing channel has to stop the test here.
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
    // Kept parallel to the cases: monitor i belongs to case i. They are created before the
    // dispatch so that they are there to receive the levels.
    std::vector<std::unique_ptr<MeterLevelMonitor>> monitors;
    for (const auto& c : cases)
        monitors.push_back(createLevelMonitor(c.channel, model, bus));

    // Each level is the negated channel id, so the value read tells which channel was metered.
    // Loopback 10 must show -5 from source 5, not -6 from its second source or -10 from itself.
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
struct ResetCounter
{
    // The callback captures this object's address, so a counter must stay where it was built.
    ResetCounter(const korvalund::ActionDispatcher& bus, vov::SourceOrDestinationId id)
        : watch(bus, id, [this] { ++resets; })
    {
    }

    // Declared before the watch, so the count exists before the callback can run and is still
    // there while the watch is destroyed.
    int resets = 0;
    PeakIndicatorResetWatch watch;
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

    // With false, the reset concerns the given channel alone. The count stays 0 until the loop
    // runs, which shows that the dispatch does not call the watch directly.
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

    // With true, the channel passed in no longer limits the reset: the counts go from 1, 0, 1 to
    // 2, 1, 2, including the inputs although a loopback was given.
    dispatchPeakIndicatorReset(*loopback, true, bus);
    testsupport::drainMessageLoop();
    EXPECT_EQ(firstStrip.resets, 2);
    EXPECT_EQ(secondStrip.resets, 1);
    EXPECT_EQ(loopbackStrip.resets, 2);
}

// What the first watch's reset does to the watches of the bus while the reset is handed out.
enum class DuringReset
{
    nothing,
    destroysItself,
    destroysTheOthers,
    destroysEveryWatch,
    // The new watch must miss the reset being handed out and count from the next one on.
    makesAWatchOfItsChannel,
};

// Named watches on one bus that count their resets; the first one's reset runs the case's effect once.
struct Watches
{
    explicit Watches(const korvalund::ActionDispatcher& busToUse)
        : bus(busToUse)
    {
    }

    void make(const std::string& name, int source)
    {
        // The name is captured by value because the caller's string may be a temporary. Using an
        // existing name replaces that watch.
        alive[name] = std::make_unique<PeakIndicatorResetWatch>(bus, vov::SourceId { source },
            [this, name]
            {
                // Counted before the effect runs, since the effect may erase this very watch.
                ++calls[name];
                // The effect is swapped for nothing before it is applied, so it happens on the
                // first reset and later ones merely count. Nothing after the call reads the
                // captures, which may be gone with the watch.
                if (name == "first")
                    apply(std::exchange(effect, DuringReset::nothing));
            });
    }

    void apply(DuringReset during)
    {
        switch (during)
        {
            case DuringReset::nothing:
                break;
            case DuringReset::destroysItself:
                alive.erase("first");
                break;
            case DuringReset::destroysTheOthers:
                // Leaves the watch whose callback is running and removes those still waiting for
                // their turn.
                std::erase_if(alive, [](const auto& entry) { return entry.first != "first"; });
                break;
            case DuringReset::destroysEveryWatch:
                alive.clear();
                break;
            case DuringReset::makesAWatchOfItsChannel:
                // Source 1 is the channel the first watch listens to, so the new watch would match
                // the current reset too.
                make("made", 1);
                break;
        }
    }

    // A copy of the test's dispatcher that reaches the same bus: actions sent on the test's own
    // object arrive at watches made with this one.
    korvalund::ActionDispatcher bus;
    DuringReset effect = DuringReset::nothing;
    // Held apart from the watches so that counts survive their destruction. A watch that was never
    // called has no entry, which is why the expected maps leave out "other" when one channel is
    // reset.
    std::map<std::string, int> calls;
    std::map<std::string, std::unique_ptr<PeakIndicatorResetWatch>> alive;
};

// Counts, at each meter update, the resets the first watch had taken: a reset is handed out in its
// turn among the bus's other actions, not later.
struct ResetsSeenAtEachUpdate : korvalund::ActionDispatcher::Listener
{
    ResetsSeenAtEachUpdate(const korvalund::ActionDispatcher& busToWatch, const Watches& watchesToRead)
        : bus(busToWatch)
        , watches(watchesToRead)
    {
        bus.addListenerFor<actions::UpdateMeterLevels>(*this);
    }
    ~ResetsSeenAtEachUpdate() override { bus.removeListener(*this); }

    void handleAction(const korvalund::Action& action) override
    {
        // The conversion gives null for actions of another type, so resets passing by are not
        // recorded.
        if (action.to<actions::UpdateMeterLevels>() == nullptr)
            return;
        const auto first = watches.calls.find("first");
        // A watch not called yet has no entry and counts as 0.
        seen.push_back(first != watches.calls.end() ? first->second : 0);
    }

    korvalund::ActionDispatcher bus;
    // Refers to the test's object, which must outlive this listener; the test declares it first,
    // so it is destroyed last.
    const Watches& watches;
    std::vector<int> seen;
};

// A reset may destroy meters or build new ones while it is handed out, as a rebuilt page or a
// removed strip does: a watch gone before its turn is not called, one made takes the resets after.
TEST(PeakIndicatorResetWatch, AResetReachesTheWatchesOfItsChannelThatLiveAtTheirTurnInBusOrder)
{
    using Calls = std::map<std::string, int>;
    struct Case
    {
        const char* name;
        bool resetAll;
        DuringReset during;
        // Both maps hold running totals, not the calls of one reset. If the first watch destroys
        // itself, it stays at 1 while the second goes from 1 to 2.
        Calls afterFirst;
        Calls afterSecond;
    };
    const Case cases[] = {
        { "one channel", false, DuringReset::nothing, { { "first", 1 }, { "second", 1 } },
            { { "first", 2 }, { "second", 2 } } },
        { "all", true, DuringReset::nothing, { { "first", 1 }, { "second", 1 }, { "other", 1 } },
            { { "first", 2 }, { "second", 2 }, { "other", 2 } } },
        { "one channel, the first destroys itself", false, DuringReset::destroysItself,
            { { "first", 1 }, { "second", 1 } }, { { "first", 1 }, { "second", 2 } } },
        { "all, the first destroys the others", true, DuringReset::destroysTheOthers, { { "first", 1 } },
            { { "first", 2 } } },
        { "one channel, the first destroys every watch and the router", false, DuringReset::destroysEveryWatch,
            { { "first", 1 } }, { { "first", 1 }, { "later", 1 } } },
        { "all, the first destroys every watch and the router", true, DuringReset::destroysEveryWatch,
            { { "first", 1 } }, { { "first", 1 }, { "later", 1 } } },
        { "one channel, the first makes a watch of it", false, DuringReset::makesAWatchOfItsChannel,
            { { "first", 1 }, { "second", 1 } }, { { "first", 2 }, { "second", 2 }, { "made", 1 } } },
        { "all, the first makes a watch", true, DuringReset::makesAWatchOfItsChannel,
            { { "first", 1 }, { "second", 1 }, { "other", 1 } },
            { { "first", 2 }, { "second", 2 }, { "other", 2 }, { "made", 1 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        korvalund::ActionDispatcher bus;
        Watches watches(bus);
        const ResetsSeenAtEachUpdate order(bus, watches);
        // Creation order is the order of the calls expected here: the first watch must be reached
        // before the others for its effect to hit watches still waiting.
        watches.make("first", 1);
        watches.make("second", 1);
        watches.make("other", 2);
        watches.effect = c.during;
        // Builds a fresh action for each dispatch, because the bus takes ownership of the one it
        // is given.
        const auto reset = [&]() -> std::unique_ptr<korvalund::Action>
        {
            if (c.resetAll)
                return std::make_unique<actions::ResetAllPeakIndicators>();
            return std::make_unique<actions::ResetPeakIndicator>(vov::SourceId { 1 });
        };

        // The reset sits between two empty meter updates sent as one batch. The recorder reads the
        // first watch's count at both, so 0 then 1 proves the reset ran between them.
        std::vector<std::unique_ptr<korvalund::Action>> turns;
        turns.push_back(std::make_unique<actions::UpdateMeterLevels>(std::vector<vov::MeterLevel> {}));
        turns.push_back(reset());
        turns.push_back(std::make_unique<actions::UpdateMeterLevels>(std::vector<vov::MeterLevel> {}));
        bus.dispatchAll(std::move(turns));
        testsupport::drainMessageLoop();
        EXPECT_EQ(watches.calls, c.afterFirst);
        EXPECT_EQ(order.seen, (std::vector { 0, 1 })) << "the reset in its turn";

        // Made once every watch had gone: the bus's router went with the last, a new one comes.
        if (watches.alive.empty())
            watches.make("later", 1);
        // The effect was used up by the first reset, so this one shows which watches are left and
        // whether a newly made one is connected.
        bus.dispatch(reset());
        testsupport::drainMessageLoop();
        EXPECT_EQ(watches.calls, c.afterSecond);
    }
}

TEST(ChannelMeter, PeakAutoResetTimesFollowTheModelSetting)
{
    struct Case
    {
        PeakAutoResetDuration duration;
        std::optional<int> expected;
    };
    // Off and a value outside the listed durations, here 42, both give no time. The others are
    // their seconds times 1000, so fifteen seconds gives 15000.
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
    // Takes the setting through its text form: "5s" is converted to the enum, stored in the model,
    // read back and turned into 5000.
    model.setPeakAutoResetDuration(juce::VariantConverter<PeakAutoResetDuration>::fromVar(juce::var("5s")));
    EXPECT_EQ(getPeakAutoResetMilliseconds(model.getPeakAutoResetDuration()), 5000);
}

} // namespace

} // namespace channelMeterTests
