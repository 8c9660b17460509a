#include "vov/behaviours/NotImplementedBehaviours.h"
#include "vov/behaviours/PropertyBehaviour.h"

#include "vov/AutoGain.h"
#include "vov/Firmware.h"
#include "vov/Identifiers.h"
#include "vov/InputControls.h"
#include "vov/MixerControls.h"
#include "vov/PanPosition.h"
#include "vov/Routing.h"
#include "vov/ValueWrappers.h"

#include "utils/Hertz.h"
#include "utils/Version.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace propertyBehaviourTests
{

namespace
{

using vov::Result;
using vov::SourceId;
using vov::kdp::Context;
using vov::kdp::DeviceProcessBehaviour;
using vov::kdp::Getter;
using vov::kdp::PropertyBehaviour;
using vov::kdp::ReadonlyPropertyBehaviour;
using vov::kdp::Setter;
using vov::kdp::WriteonlyPropertyBehaviour;

// Every holder row's signature shape must build from its placeholder. Compiling this function
// instantiates each holder's model, so a shape the templates cannot take fails the build.
[[maybe_unused]] void everySignatureShapeBuilds()
{
    using vov::kdp::NotImplementedDeviceProcessBehaviour;
    using vov::kdp::NotImplementedPropertyBehaviour;
    using vov::kdp::NotImplementedReadonlyPropertyBehaviour;
    using vov::kdp::NotImplementedWriteonlyPropertyBehaviour;
    using Routings = std::vector<vov::Routing>;

    PropertyBehaviour<Getter<bool>, Setter<bool>> noKey { NotImplementedPropertyBehaviour("a") };
    PropertyBehaviour<Getter<vov::ValueWithOptions<vov::ImpedanceMode>, SourceId>, Setter<SourceId, vov::ImpedanceMode>>
        oneKeyReadDiffersFromWrite { NotImplementedPropertyBehaviour("b") };
    PropertyBehaviour<Getter<vov::PanPosition, vov::MixId, SourceId>, Setter<vov::MixId, SourceId, vov::PanPosition>>
        twoKeys { NotImplementedPropertyBehaviour("c") };
    PropertyBehaviour<Getter<std::vector<vov::MixId>>, Setter<std::vector<vov::MixId>>> byValueList {
        NotImplementedPropertyBehaviour("d")
    };
    PropertyBehaviour<Getter<Routings, utils::SampleRateBand>, Setter<const Routings&, utils::SampleRateBand>>
        keyAfterWrittenValue { NotImplementedPropertyBehaviour("e") };
    ReadonlyPropertyBehaviour<Getter<vov::Available, vov::SourceOrDestinationId, std::optional<utils::SampleRateBand>>>
        availability { NotImplementedReadonlyPropertyBehaviour("f") };
    ReadonlyPropertyBehaviour<Result<vov::FirmwareAppType>(utils::Version)> withoutContext {
        NotImplementedReadonlyPropertyBehaviour("g")
    };
    WriteonlyPropertyBehaviour<Setter<>> action { NotImplementedWriteonlyPropertyBehaviour("h") };
    WriteonlyPropertyBehaviour<Setter<vov::MixId, const vov::MixerParameters&>> mixerParameters {
        NotImplementedWriteonlyPropertyBehaviour("i")
    };
    WriteonlyPropertyBehaviour<Setter<const Routings&, utils::SampleRateBand>> clearAtBand {
        NotImplementedWriteonlyPropertyBehaviour("j")
    };
    DeviceProcessBehaviour<Setter<const std::vector<SourceId>&>, Setter<const std::vector<SourceId>&>,
        Getter<vov::SingleAutoGainState, SourceId>>
        singleAutoGain { NotImplementedDeviceProcessBehaviour("k") };
}

// A read-only holder has no write that takes arguments, a write-only holder no read that does.
template <typename Holder, typename... Args>
concept CanSet = requires(Holder holder, Args... args)
{
    holder.set(args...);
};
template <typename Holder, typename... Args>
concept CanGet = requires(const Holder holder, Args... args)
{
    holder.get(args...);
};
using ReadonlyGain = ReadonlyPropertyBehaviour<Getter<utils::Level, SourceId>>;
using WriteonlyGain = WriteonlyPropertyBehaviour<Setter<SourceId, utils::Level>>;
static_assert(
    CanGet<ReadonlyGain, const Context&, SourceId> && ! CanSet<ReadonlyGain, Context&, SourceId, utils::Level>);
static_assert(
    CanSet<WriteonlyGain, Context&, SourceId, utils::Level> && ! CanGet<WriteonlyGain, const Context&, SourceId>);

// The holders take the context by reference and never look inside it, so the behaviours
// below run against this stand-in; its address shows what reached the behaviour.
struct Probe
{
};

TEST(NotImplementedBehaviour, EveryOperationFailsNamingThePlaceholder)
{
    using Gain = PropertyBehaviour<Result<float>(const Probe&, SourceId), Result<void>(Probe&, SourceId, float)>;
    using ReadonlyName = ReadonlyPropertyBehaviour<Result<std::string>(const Probe&)>;
    using WriteonlyAmount = WriteonlyPropertyBehaviour<Result<void>(Probe&, SourceId, int)>;
    using SingleAutoGain = DeviceProcessBehaviour<Result<void>(Probe&, const std::vector<SourceId>&),
        Result<void>(Probe&, const std::vector<SourceId>&), Result<vov::SingleAutoGainState>(const Probe&, SourceId)>;
    struct Select
    {
    };
    using MultiAutoGain = DeviceProcessBehaviour<Result<void>(Probe&, std::variant<Select>), Result<void>(Probe&),
        Result<int>(const Probe&)>;

    Probe probe;
    Gain gain { vov::kdp::NotImplementedPropertyBehaviour("kdp::GainBehaviour") };
    const ReadonlyName name { vov::kdp::NotImplementedReadonlyPropertyBehaviour("kdp::ProductNameBehaviour") };
    WriteonlyAmount amount { vov::kdp::NotImplementedWriteonlyPropertyBehaviour("kdp::DriveAmountBehaviour") };
    SingleAutoGain single { vov::kdp::NotImplementedDeviceProcessBehaviour("kdp::SingleAutoGainBehaviour") };
    MultiAutoGain multi { vov::kdp::NotImplementedDeviceProcessBehaviour("kdp::MultiAutoGainBehaviour") };

    struct Case
    {
        std::function<utils::Error()> call;
        std::string message;
    };
    const Case cases[] = {
        { [&] { return gain.get(probe, SourceId { 1 }).error(); }, "kdp::GainBehaviour: getter not implemented" },
        { [&] { return gain.set(probe, SourceId { 1 }, 2.0f).error(); }, "kdp::GainBehaviour: setter not implemented" },
        { [&] { return name.get(probe).error(); }, "kdp::ProductNameBehaviour: getter not implemented" },
        { [&] { return amount.set(probe, SourceId {}, 3).error(); },
            "kdp::DriveAmountBehaviour: setter not implemented" },
        { [&] { return single.start(probe, { SourceId { 1 } }).error(); },
            "kdp::SingleAutoGainBehaviour: start not implemented" },
        { [&] { return single.stop(probe, {}).error(); }, "kdp::SingleAutoGainBehaviour: stop not implemented" },
        { [&] { return single.currentState(probe, SourceId { 2 }).error(); },
            "kdp::SingleAutoGainBehaviour: currentState not implemented" },
        { [&] { return multi.start(probe, Select {}).error(); }, "kdp::MultiAutoGainBehaviour: start not implemented" },
        { [&] { return multi.stop(probe).error(); }, "kdp::MultiAutoGainBehaviour: stop not implemented" },
        { [&] { return multi.currentState(probe).error(); },
            "kdp::MultiAutoGainBehaviour: currentState not implemented" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        const auto error = c.call();
        EXPECT_TRUE(error.is<vov::NotImplemented>());
        EXPECT_EQ(error.what(), c.message);
    }
}

// Counts its reads in a cache that get updates although it is not const.
struct CountingBehaviour
{
    Result<int> get(const Probe&, SourceId) { return ++reads; }
    Result<void> set(Probe&, SourceId, int value)
    {
        reads = value;
        return {};
    }

    int reads = 0;
    std::shared_ptr<int> life = std::make_shared<int>();
};

using CountedProperty = PropertyBehaviour<Result<int>(const Probe&, SourceId), Result<void>(Probe&, SourceId, int)>;

TEST(PropertyBehaviour, CopiesShareOneBehaviour)
{
    Probe probe;
    const CountedProperty first { CountingBehaviour {} };
    CountedProperty second = first;

    EXPECT_EQ(first.get(probe, SourceId { 1 }), 1);
    EXPECT_EQ(second.get(probe, SourceId { 1 }), 2);
    ASSERT_TRUE(second.set(probe, SourceId { 1 }, 10).has_value());
    EXPECT_EQ(first.get(probe, SourceId { 1 }), 11);
}

TEST(PropertyBehaviour, ReassigningReleasesTheOldBehaviourOnceNoCopyHoldsIt)
{
    CountingBehaviour old;
    const std::weak_ptr<int> oldLife = old.life;
    CountedProperty slot { std::move(old) };
    CountedProperty handedOut = slot;

    slot = CountedProperty { CountingBehaviour {} };
    EXPECT_FALSE(oldLife.expired());
    handedOut = slot;
    EXPECT_TRUE(oldLife.expired());
}

// A behaviour that subscribes in its constructor can be neither copied nor moved: it is built
// where the holder keeps it.
struct PinnedBehaviour
{
    explicit PinnedBehaviour(int value)
        : value(value)
    {
    }
    PinnedBehaviour(const PinnedBehaviour&) = delete;
    PinnedBehaviour& operator=(const PinnedBehaviour&) = delete;

    Result<int> get(const Probe&) const { return value; }

    int value;
};

TEST(PropertyBehaviour, BuildsTheBehaviourInPlace)
{
    Probe probe;
    const ReadonlyPropertyBehaviour<Result<int>(const Probe&)> holder { std::in_place_type<PinnedBehaviour>, 7 };
    EXPECT_EQ(holder.get(probe), 7);
}

TEST(PropertyBehaviour, FromValueAnswersTheSameValueForEveryKeyAgainAndAgain)
{
    Probe probe;
    const auto name = ReadonlyPropertyBehaviour<Result<std::string>(const Probe&, SourceId)>::fromValue("Zenth 2");
    for (int round = 0; round < 2; ++round)
        for (const auto key : { SourceId { 0 }, SourceId { 41 }, SourceId {} })
            EXPECT_EQ(name.get(probe, key), "Zenth 2");

    const auto appType = ReadonlyPropertyBehaviour<Result<vov::FirmwareAppType>(utils::Version)>::fromValue(
        vov::FirmwareAppType { 2 });
    EXPECT_EQ(appType.get(utils::Version { 1, 2, 3, 4 }), vov::FirmwareAppType { 2 });
}

Result<std::string> describeSource(const Probe&, SourceId source)
{
    return fmt::format("{}", source);
}

TEST(PropertyBehaviour, FunctionAdaptersForwardContextKeysAndValue)
{
    Probe probe;
    const Probe* seenContext = nullptr;
    std::vector<std::string> calls;

    auto level = PropertyBehaviour<Result<float>(const Probe&, vov::MixId, SourceId),
        Result<void>(Probe&, vov::MixId, SourceId, float)>::
        fromFunctions(
            [&](const Probe& context, vov::MixId mix, SourceId source) -> Result<float>
            {
                seenContext = &context;
                return static_cast<float>(mix.value() * 10 + source.value());
            },
            [&](Probe& context, vov::MixId mix, SourceId source, float value) -> Result<void>
            {
                seenContext = &context;
                calls.push_back(fmt::format("level {} {} {}", mix.value(), source, value));
                return {};
            });
    EXPECT_EQ(level.get(probe, vov::MixId { 3 }, SourceId { 4 }), 34.0f);
    EXPECT_EQ(seenContext, &probe);
    seenContext = nullptr;
    ASSERT_TRUE(level.set(probe, vov::MixId { 1 }, SourceId { 2 }, 0.5f).has_value());
    EXPECT_EQ(seenContext, &probe);

    auto destinations = WriteonlyPropertyBehaviour<Result<void>(Probe&, std::vector<vov::MixId>)>::fromFunction(
        [&](Probe&, std::vector<vov::MixId> mixes) -> Result<void>
        {
            calls.push_back(fmt::format("destinations {}", mixes.size()));
            return vov::result::error("talkback busy");
        });
    EXPECT_EQ(destinations.set(probe, { vov::MixId { 0 }, vov::MixId { 2 } }).error().what(), "talkback busy");

    const auto described
        = ReadonlyPropertyBehaviour<Result<std::string>(const Probe&, SourceId)>::fromFunction(describeSource);
    EXPECT_EQ(described.get(probe, SourceId { 5 }), "optional(5)");
    EXPECT_EQ(described.get(probe, SourceId {}), "none");

    EXPECT_EQ(calls, (std::vector<std::string> { "level 1 optional(2) 0.5", "destinations 2" }));
}

struct ThrowingBehaviour
{
    Result<int> get(const Probe&) const { throw vov::TimeoutExpired("segment read"); }
    Result<void> set(Probe&, int) { throw std::runtime_error("transport failed"); }
    Result<void> start(Probe&) { throw vov::DeviceDisconnected(); }
    Result<void> stop(Probe&) { return {}; }
    Result<int> currentState(const Probe&) const { throw vov::DeviceDisconnected(); }
};

TEST(PropertyBehaviour, ExceptionsOfTheHeldBehaviourReachTheCaller)
{
    Probe probe;
    PropertyBehaviour<Result<int>(const Probe&), Result<void>(Probe&, int)> property { ThrowingBehaviour {} };
    EXPECT_THROW(property.get(probe), vov::TimeoutExpired);
    EXPECT_THROW(property.set(probe, 1), std::runtime_error);

    DeviceProcessBehaviour<Result<void>(Probe&), Result<void>(Probe&), Result<int>(const Probe&)> process {
        ThrowingBehaviour {}
    };
    EXPECT_THROW(process.start(probe), vov::DeviceDisconnected);
    EXPECT_TRUE(process.stop(probe).has_value());
    EXPECT_THROW(process.currentState(probe), vov::DeviceDisconnected);
}

} // namespace

} // namespace propertyBehaviourTests
