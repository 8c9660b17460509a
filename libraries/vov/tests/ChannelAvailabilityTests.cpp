/*
 * Checks which channels are reported available for a sample rate band, a digital I/O mode, an
 * interface mode and a model's channel limits, and how filterRoutings applies those answers.
 * makeAvailability builds the behaviour over two functions that read the fixture's digitalIo and
 * rate at each call, so a test can change these members after building it. availability() then
 * turns a run of pins into a string of flags, which is compared with a literal or with the output
 * of leading().
 */
#include "vov/behaviours/GetChannelAvailabilityBehaviour.h"

#include "vov/behaviours/NotImplementedBehaviours.h"

#include "RoutingFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace channelAvailabilityTests
{

namespace
{

using namespace routingtest;
using utils::SampleRateBand;
using vov::DigitalIoMode;
using Band = std::optional<SampleRateBand>;
using Counts = vov::StaticChannelAvailabilitySpecs::ChannelCounts;

class ChannelAvailability : public RoutingDevice
{
protected:
    void SetUp() override { start(); }

    // What the stand-in digital I/O behaviour answers; empty when the mode cannot be read.
    struct DigitalIo
    {
        DigitalIoMode mode;
        bool offersDualAdat;
    };

    // The lambdas capture this, so the behaviour returned must not outlive the fixture.
    vov::GetChannelAvailabilityBehaviour makeAvailability(const vov::StaticChannelAvailabilitySpecs& specs)
    {
        const auto digitalIoMode = vov::kdp::DigitalIoModeBehaviour::fromFunctions(
            [this](const vov::kdp::Context&) -> vov::Result<vov::ValueWithOptions<DigitalIoMode>>
            {
                if (! digitalIo)
                    return vov::result::error("Error reading digital IO mode");
                using Option = vov::ValueWithAvailability<DigitalIoMode>;
                // Whether a model has dual ADAT is told by the availability of that option, not by
                // the current mode: with optical S/PDIF selected, offersDualAdat decides whether
                // ADAT channels remain.
                return vov::ValueWithOptions<DigitalIoMode> { digitalIo->mode,
                    { Option { DigitalIoMode::coaxialSpdif }, Option { DigitalIoMode::opticalSpdif },
                        Option { DigitalIoMode::dualAdat, vov::Available(digitalIo->offersDualAdat) } } };
            },
            [](vov::kdp::Context&, DigitalIoMode) -> vov::Result<void> { return {}; });
        const auto sampleRate = vov::kdp::SampleRateBehaviour::fromFunctions(
            [this](const vov::kdp::Context&) -> vov::Result<utils::Hertz>
            {
                if (! rate)
                    return vov::result::error("invalid sample rate");
                return *rate;
            },
            [](vov::kdp::Context&, utils::Hertz) -> vov::Result<void> { return {}; });
        return vov::GetChannelAvailabilityBehaviour(digitalIoMode, sampleRate, specs);
    }

    // "110" for three channels of which the first two are available.
    template <typename Id>
    std::string availability(const vov::GetChannelAvailabilityBehaviour& behaviour, int firstPin, int count, Band band)
    {
        std::string flags;
        for (int pin = firstPin; pin < firstPin + count; ++pin)
        {
            const auto available = behaviour.get(*context, Id(pin), band);
            // An error gives '!', which keeps a failed read apart from a channel that is merely
            // unavailable; it is tested first because only a successful result may be
            // dereferenced.
            flags += ! available ? '!' : bool(*available) ? '1' : '0';
        }
        return flags;
    }

    // leading(4, 8) gives "11110000". available must lie between 0 and of, since a negative count
    // would convert to a huge string length.
    static std::string leading(int available, int of)
    {
        return std::string(available, '1') + std::string(of - available, '0');
    }

    // The mode goes into the app space, not into a fixture member, and takes effect on a behaviour
    // that is already built. A failed ASSERT_TRUE leaves only this helper, not the calling test.
    void setInterfaceMode(vov::InterfaceModeType mode)
    {
        ASSERT_TRUE(appSpace->set<std::uint8_t>("adatExpansionMode", static_cast<std::uint8_t>(mode), { 0 }));
    }

    std::optional<DigitalIo> digitalIo = DigitalIo { DigitalIoMode::coaxialSpdif, true };
    // 48 kHz falls in the low band. An empty value makes the rate unreadable, which matters to
    // queries that need a band and are given none.
    std::optional<utils::Hertz> rate = utils::Hertz(48000);
};

TEST(FourthGenChannelAvailabilitySpecs, ChosenByProductAndLimitingNothingForOthers)
{
    using vov::StaticChannelAvailabilitySpecs;
    struct Case
    {
        vov::ProductId productId;
        StaticChannelAvailabilitySpecs expected;
    };
    // The four values are the playback limits, the ADAT limits, the ADAT limits in dual ADAT mode,
    // and whether mixer sources stay available in the high band. A missing table or band limits
    // nothing, while an entry of 0 leaves no channel, so a high band without ADAT has to be listed
    // with its 0.
    const Case cases[] = {
        { 0x4E1D,
            { Counts { { SampleRateBand::middle, 18 }, { SampleRateBand::high, 10 } },
                Counts { { SampleRateBand::low, 8 }, { SampleRateBand::middle, 4 }, { SampleRateBand::high, 0 } },
                Counts { { SampleRateBand::middle, 8 }, { SampleRateBand::high, 0 } }, false } },
        { 0x4E1B,
            { Counts { { SampleRateBand::middle, 14 }, { SampleRateBand::high, 10 } },
                Counts { { SampleRateBand::middle, 4 }, { SampleRateBand::high, 0 } }, std::nullopt, false } },
        { 0x4E19, { std::nullopt, std::nullopt, std::nullopt, true } },
        { 0, { std::nullopt, std::nullopt, std::nullopt, true } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.productId);
        EXPECT_EQ(vov::staticChannelAvailability::make4thGenSpecs(c.productId), c.expected);
    }
    EXPECT_EQ(vov::staticChannelAvailability::make4thGenSpecs(0x4E1C),
        vov::staticChannelAvailability::make4thGenSpecs(0x4E1B));
}

TEST_F(ChannelAvailability, AdatChannelsFollowTheBandAndTheDigitalIoMode)
{
    struct Case
    {
        const char* name;
        int rate;
        Band band;
        std::optional<DigitalIo> digitalIo;
        std::string sources;
        std::string destinations;
    };
    // The two ADAT tables differ in each band they share (8 and 16, 4 and 8), so a count shows
    // which one was used. The first has no high entry, for the case of a band without a limit.
    const vov::StaticChannelAvailabilitySpecs specs { std::nullopt,
        Counts { { SampleRateBand::low, 8 }, { SampleRateBand::middle, 4 } },
        Counts { { SampleRateBand::low, 16 }, { SampleRateBand::middle, 8 }, { SampleRateBand::high, 4 } }, false };
    const DigitalIo coaxial { DigitalIoMode::coaxialSpdif, true };
    // With no band given, 96000 Hz means the middle band: the plain limit gives 4 channels, dual
    // ADAT gives 8. A band that is given wins over the rate, so low at 96000 Hz gives 8. Optical
    // S/PDIF removes the ADAT channels only where dual ADAT is not offered, and an unreadable mode
    // falls back to the plain limits instead of failing.
    const Case cases[] = {
        { "band of the rate", 96000, std::nullopt, coaxial, leading(4, 16), leading(4, 8) },
        { "band given", 96000, SampleRateBand::low, coaxial, leading(8, 16), leading(8, 8) },
        { "band without an entry", 48000, SampleRateBand::high, coaxial, leading(16, 16), leading(8, 8) },
        { "dual ADAT", 96000, std::nullopt, DigitalIo { DigitalIoMode::dualAdat, true }, leading(8, 16),
            leading(8, 8) },
        { "dual ADAT in the high band", 192000, std::nullopt, DigitalIo { DigitalIoMode::dualAdat, true },
            leading(4, 16), leading(4, 8) },
        { "optical S/PDIF on a model with dual ADAT", 44100, std::nullopt,
            DigitalIo { DigitalIoMode::opticalSpdif, true }, leading(8, 16), leading(8, 8) },
        { "optical S/PDIF on a model without dual ADAT", 44100, std::nullopt,
            DigitalIo { DigitalIoMode::opticalSpdif, false }, leading(0, 16), leading(0, 8) },
        { "unreadable mode", 44100, std::nullopt, std::nullopt, leading(8, 16), leading(8, 8) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        rate = utils::Hertz(c.rate);
        digitalIo = c.digitalIo;
        const auto behaviour = makeAvailability(specs);
        EXPECT_EQ(availability<vov::SourceId>(behaviour, pins::adat, 16, c.band), c.sources);
        EXPECT_EQ(availability<vov::DestinationId>(behaviour, pins::adat, 8, c.band), c.destinations);
    }
}

TEST_F(ChannelAvailability, SourcesOfTheOtherKindsByBandAndMode)
{
    struct Case
    {
        const char* name;
        Band band;
        std::optional<DigitalIo> digitalIo;
        bool mixerInHighBand;
        std::string spdif;
        std::string playback;
        std::string mixer;
    };
    const DigitalIo coaxial { DigitalIoMode::coaxialSpdif, true };
    const DigitalIo dualAdat { DigitalIoMode::dualAdat, true };
    // S/PDIF sources go away in the high band and in dual ADAT mode. Mixer sources go away in the
    // high band unless the specs keep them. Playback follows its own limits: 6 in the middle band
    // gives "11111100". An unreadable mode counts as one that leaves S/PDIF usable.
    const Case cases[] = {
        { "low band", SampleRateBand::low, coaxial, false, "11", leading(8, 8), "11" },
        { "middle band", SampleRateBand::middle, coaxial, false, "11", leading(6, 8), "11" },
        { "high band", SampleRateBand::high, coaxial, false, "00", leading(2, 8), "00" },
        { "high band with mixer sources", SampleRateBand::high, coaxial, true, "00", leading(2, 8), "11" },
        { "dual ADAT", SampleRateBand::low, dualAdat, false, "00", leading(8, 8), "11" },
        { "unreadable mode", SampleRateBand::middle, std::nullopt, false, "11", leading(6, 8), "11" },
        { "unreadable mode, high band", SampleRateBand::high, std::nullopt, false, "00", leading(2, 8), "00" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        digitalIo = c.digitalIo;
        const auto behaviour = makeAvailability({ Counts { { SampleRateBand::middle, 6 }, { SampleRateBand::high, 2 } },
            std::nullopt, std::nullopt, c.mixerInHighBand });
        EXPECT_EQ(availability<vov::SourceId>(behaviour, pins::spdif, 2, c.band), c.spdif);
        EXPECT_EQ(availability<vov::SourceId>(behaviour, pins::host, 8, c.band), c.playback);
        EXPECT_EQ(availability<vov::SourceId>(behaviour, pins::mixer, 2, c.band), c.mixer);
        EXPECT_EQ(availability<vov::SourceId>(behaviour, pins::analogue, 2, c.band), "11");
        // Recording channels are never limited.
        EXPECT_EQ(availability<vov::DestinationId>(behaviour, pins::host, 26, c.band), leading(26, 26));
    }
}

TEST_F(ChannelAvailability, AdatExpansionLeavesOnlyTheHeadphoneOutputs)
{
    const auto behaviour
        = makeAvailability({ std::nullopt, Counts { { SampleRateBand::low, 0 } }, std::nullopt, false });
    // Without a rate, a "0" or "1" below shows that the answer was reached without looking up the
    // band.
    rate.reset();
    setInterfaceMode(vov::InterfaceModeType::adatExpansion);

    // Headphones 1 by its type, "Headphone Out 2" by its name; "headphone Out 3" is not.
    EXPECT_EQ(availability<vov::DestinationId>(behaviour, pins::headphones, 3, std::nullopt), "110");
    EXPECT_EQ(availability<vov::DestinationId>(behaviour, pins::analogue, 2, std::nullopt), "00");
    EXPECT_EQ(availability<vov::DestinationId>(behaviour, pins::adat, 2, std::nullopt), "00");

    // Back in main mode the same behaviour object allows all three headphone outputs, so the mode
    // is read at each query.
    setInterfaceMode(vov::InterfaceModeType::main);
    EXPECT_EQ(availability<vov::DestinationId>(behaviour, pins::headphones, 3, std::nullopt), "111");
    // An ADAT output needs the band, and so the rate.
    EXPECT_EQ(availability<vov::DestinationId>(behaviour, pins::adat, 1, std::nullopt), "!");
    // The band is given, so the missing rate does not matter and the low limit of 0 answers with
    // "0" instead of an error.
    EXPECT_EQ(availability<vov::DestinationId>(behaviour, pins::adat, 1, SampleRateBand::low), "0");
}

TEST_F(ChannelAvailability, UnknownChannelsAreUnavailableAndAnUnreadableRateIsAnError)
{
    const auto behaviour = makeAvailability({});
    rate.reset();
    // An id that no channel has gives "0" and not '!', so it is settled before the unreadable rate
    // could matter.
    EXPECT_EQ(availability<vov::SourceId>(behaviour, 4000, 1, std::nullopt), "0");
    EXPECT_EQ(availability<vov::DestinationId>(behaviour, 4000, 1, std::nullopt), "0");
    EXPECT_EQ(
        behaviour.get(*context, vov::SourceId(pins::analogue), std::nullopt).error().what(), "invalid sample rate");
    // Giving the band is enough for a source; an analogue output needs neither band nor rate.
    EXPECT_EQ(availability<vov::SourceId>(behaviour, pins::analogue, 1, SampleRateBand::high), "1");
    EXPECT_EQ(availability<vov::DestinationId>(behaviour, pins::analogue, 1, std::nullopt), "1");
}

TEST_F(ChannelAvailability, FilteringKeepsRoutingsWithBothEndsAvailableInOrder)
{
    const vov::kdp::ChannelAvailabilityBehaviour availability(makeAvailability(
        { Counts { { SampleRateBand::middle, 1 } }, Counts { { SampleRateBand::middle, 2 } }, std::nullopt, false }));
    // In the middle band one playback and two ADAT channels remain. "USB 2" is the second playback
    // source and "ADAT Out 3" the third ADAT output, so the first and third routings are dropped
    // and the others keep their order.
    const vov::Routings routings { names("USB 2", "Line 1"), names("ADAT 1", "USB 1"),
        names("Analogue 1", "ADAT Out 3"), names("Analogue 1", "Line 2"), names("USB 1", "ADAT Out 2") };

    const auto middle = vov::kdp::filterRoutings(*context, availability, SampleRateBand::middle, routings);
    EXPECT_EQ(names(middle.value()),
        (std::vector<std::string> { "ADAT 1 -> USB 1", "Analogue 1 -> Line 2", "USB 1 -> ADAT Out 2" }));
    // The rate of 48000 Hz means the low band, for which neither table has an entry, so nothing is
    // dropped.
    EXPECT_EQ(vov::kdp::filterRoutings(*context, availability, std::nullopt, routings).value(), routings);
    EXPECT_TRUE(vov::kdp::filterRoutings(*context, availability, std::nullopt, {}).value().empty());

    rate.reset();
    // A failed availability read fails the whole call; it does not pass for an unavailable
    // channel.
    EXPECT_EQ(
        vov::kdp::filterRoutings(*context, availability, std::nullopt, routings).error().what(), "invalid sample rate");

    const vov::kdp::ChannelAvailabilityBehaviour placeholder { vov::kdp::NotImplementedReadonlyPropertyBehaviour(
        "kdp::ChannelAvailabilityBehaviour") };
    // A holder without an implementation gets a message from filterRoutings itself, not the usual
    // text of the placeholder.
    EXPECT_EQ(vov::kdp::filterRoutings(*context, placeholder, std::nullopt, routings).error().what(),
        "Filtering routings is not implemented.");
    // With nothing to filter, the placeholder's error does not come up and the empty list is a
    // success.
    EXPECT_TRUE(vov::kdp::filterRoutings(*context, placeholder, std::nullopt, {}).value().empty());
}

} // namespace

} // namespace channelAvailabilityTests
