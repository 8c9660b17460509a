/*
 * Covers the routing table of a device, the availability of its sources and the reason given when
 * some cannot be used. Most tests start from a device that is already shown, change it through the
 * model's setters, and compare both the state read back and the callbacks recorded on the way. The
 * reason is worked out from sample rate, digital mode and offered modes, so it is tested from a
 * table with a new model for each row. The last test runs the same setters with no device shown.
 */
#include "model/Model.h"
#include "model/ModelLocalisation.h"

#include "model/testsupport/RecordingModelListener.h"

#include "SectionFixture.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace modelRoutingTests
{

namespace
{

using test::destination;
using test::RecordingModelListener;
using test::source;
using Names = std::vector<std::string>;
using Reason = Model::RoutingSourcesUnavailableReason;

// Adds nothing to its base, which supplies the model and listener used in the test bodies; it
// gives these tests a suite name of their own.
struct ModelRouting : test::ShownDevice
{
};

TEST_F(ModelRouting, SetRoutingsReplacesTheNodeSortedAndAlwaysReports)
{
    const auto stored = *model.getRoutings();
    // Sets exactly what is stored, and the change is still reported.
    model.setRoutings(stored);
    // Replacing the node shows up as two device state changes, and the routings callback follows
    // them.
    EXPECT_EQ(
        listener.getNames(), (Names { "onDeviceStateChanged", "onDeviceStateChanged", "onModelRoutingsChanged" }));
    const auto device = model.getDeviceSubtree();
    // The replaced node ends up as the last child, whatever place it had before, so nothing may
    // rely on a fixed index for it.
    EXPECT_TRUE(device.getChild(device.getNumChildren() - 1).hasType("Routings"));

    listener.clear();
    model.setRoutings({ Routing { source(3), destination(5) }, Routing { source(1), destination(7) },
        Routing { source(1), destination(2) } });
    // Ordered by source and then by destination: 3 to 5, 1 to 7, 1 to 2 becomes 1 to 2, 1 to 7, 3
    // to 5. The callback carries the sorted list as well, not the one passed in.
    const juce::Array<Routing> sorted { Routing { source(1), destination(2) }, Routing { source(1), destination(7) },
        Routing { source(3), destination(5) } };
    EXPECT_EQ(model.getRoutings(), sorted);
    EXPECT_EQ(std::get<0>(*listener.lastArguments<juce::Array<Routing>>("onModelRoutingsChanged")), sorted);
}

TEST_F(ModelRouting, RoutingsNeverGoMissingAndUnusableRoutesAreLeftOut)
{
    int routingsSeenMissing = 0;
    // Runs inside each callback during the call below, so it sees the states in between and not
    // just the final one. Removing the old node before adding the new one would be caught here.
    listener.onCall
        = [&](const RecordingModelListener::Call&) { routingsSeenMissing += model.deviceSupportsRouting() ? 0 : 1; };
    model.setRoutings({ Routing { source(1), destination(2) }, Routing { vov::SourceId::invalid, destination(3) } });
    EXPECT_EQ(routingsSeenMissing, 0) << "no listener may find the device without its routings";
    EXPECT_EQ(model.getRoutings(), (juce::Array<Routing> { Routing { source(1), destination(2) } }));
}

TEST_F(ModelRouting, AvailabilityBelongsToPairs)
{
    // Sources 1 and 2 form a pair, so switching off 2 takes 1 with it and is reported once.
    // Repeating the call changes nothing and is silent.
    model.setRoutingSourceAvailable(source(2), false);
    EXPECT_FALSE(model.isRoutingSourceAvailable(source(1)));
    EXPECT_FALSE(model.isRoutingSourceAvailable(source(2)));
    EXPECT_EQ(listener.count("onRoutingSourceAvailabilityChanged"), 1u);
    model.setRoutingSourceAvailable(source(2), false);
    EXPECT_EQ(listener.count("onRoutingSourceAvailabilityChanged"), 1u);

    listener.clear();
    model.setRoutingSourceAvailable(source(9), true);
    EXPECT_TRUE(listener.getNames().empty()) << "a mono source has no availability of its own";
    EXPECT_FALSE(model.isRoutingSourceAvailable(source(9)));
    // One of the two missing pairs was switched off above; the other is unavailable in the fixture
    // from the start. The mono source stays in this list although asking for its availability
    // gives false.
    EXPECT_EQ(model.getAvailableRoutingSources().size(), 4) << "the mono source stays, both unavailable pairs go";
}

TEST_F(ModelRouting, SourcesByNameAndIdentifier)
{
    EXPECT_EQ(model.getAdatRoutingSources().size(), 1);
    // The fixture has an ADAT source, but not an available one, so the two lists differ.
    EXPECT_TRUE(model.getAvailableAdatRoutingSources().isEmpty());
    EXPECT_EQ(model.getSpdifRoutingSources().size(), 1);
    // Finds one side of a stereo pair: 21 is the right side of Mix A. Source 9 is in no pair, so
    // the lookup gives nothing although it is a mono source.
    EXPECT_EQ(model.getMonoRoutingSource(source(21))->name, "Mix A R");
    EXPECT_FALSE(model.getMonoRoutingSource(source(9)));
    EXPECT_EQ(model.getRoutingSourceGroups().size(), 3);
}

TEST_F(ModelRouting, UserConfigurableRoutingsAndTheirSources)
{
    model.setRoutings({ Routing { source(1), destination(4) }, Routing { source(5), destination(2) },
        Routing { source(9), destination(3) }, Routing { source(20), destination(0) } });
    // Counts valid and invalid routes alike; the next check picks out the two whose source cannot
    // be used.
    EXPECT_EQ(model.getUserConfigurableRoutings().size(), 4);
    EXPECT_EQ(model.getInvalidUserConfigurableRoutings(),
        (juce::Array<Routing> { Routing { source(5), destination(2) }, Routing { source(9), destination(3) } }))
        << "an unavailable pair and a source in no pair";

    const auto linePair = model.getOutputChannel(destination(0));
    // A stereo output is answered with the whole pair, so source 20 on destination 0 gives "Mix
    // A". The mono output at destination 4 gets the single side, "Analogue 1 - 2 L".
    const auto fed = model.getSourceRoutedToOutputChannel(*linePair);
    ASSERT_TRUE(fed);
    EXPECT_EQ(getChannelName(*fed), "Mix A");
    const auto mono = model.getSourceRoutedToOutputChannel(*model.getOutputChannel(destination(4)));
    ASSERT_TRUE(mono);
    EXPECT_EQ(getChannelName(*mono), "Analogue 1 - 2 L");
}

TEST(ModelRoutingReason, FollowsSampleRateAndDigitalIoMode)
{
    using Mode = vov::DigitalIoMode;
    struct Case
    {
        std::optional<int> rate;
        bool dualAdatOffered;
        std::optional<Mode> mode;
        std::optional<Reason> expected;
        // Used as the trace label too. Where no reason is expected it is empty and not compared.
        const char* text;
    };
    // Rate, mode and offered modes act together. At 88200 with coaxial S/PDIF the lost inputs are
    // 5 to 16 if dual ADAT is offered and 5 to 8 if not; at 44100 without dual ADAT nothing is
    // lost. Above 96 kHz the rate alone decides, even with no mode known, while a missing rate
    // gives no reason at all.
    const Case cases[] = {
        { 192000, false, std::nullopt, Reason::sampleRateAbove96k,
            "Mix sources and some channels are unavailable at sample rates above 96 kHz" },
        { 44100, true, Mode::dualAdat, Reason::spdifInputs, "S/PDIF inputs are unavailable" },
        { 48000, true, Mode::coaxialSpdif, Reason::adatInputs9To16, "ADAT inputs 9-16 are unavailable" },
        { 88200, true, Mode::coaxialSpdif, Reason::adatInputs5To16, "ADAT inputs 5-16 are unavailable" },
        { 96000, true, Mode::dualAdat, Reason::spdifAndAdatInputs9To16,
            "S/PDIF channels and ADAT channels 9-16 are unavailable" },
        { 44100, false, Mode::opticalSpdif, Reason::allAdatChannels, "ADAT channels are unavailable" },
        { 88200, false, Mode::coaxialSpdif, Reason::adatInputs5To8, "ADAT inputs 5-8 are unavailable" },
        { 44100, false, Mode::coaxialSpdif, std::nullopt, "" },
        { 44100, true, std::nullopt, std::nullopt, "" },
        { std::nullopt, true, Mode::dualAdat, std::nullopt, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        auto state = test::sectionsFixture();
        state.sampleRate = c.rate;
        state.digitalIoMode = c.mode;
        state.availableDigitalIoModes = { Mode::coaxialSpdif, Mode::opticalSpdif };
        if (c.dualAdatOffered)
            state.availableDigitalIoModes.push_back(Mode::dualAdat);
        Model model;
        model.setDevice(state);
        const auto reason = model.getRoutingSourcesUnavailableReason();
        EXPECT_EQ(reason, c.expected);
        if (reason)
        {
            EXPECT_EQ(Model::routingSourcesUnavailableReasonToString(*reason), c.text);
        }
    }
}

TEST(ModelRoutingReason, TextIsTranslatedBeforeItsPlaceholderIsFilled)
{
    // Answers each lookup with the same text. It needs a name, since a temporary would be gone
    // before the text is asked for below.
    const modelLocalisation::ScopedTranslator translator(
        [](const juce::Identifier&) { return std::optional<juce::String> { "ADAT {Inputs} {Inputs}" }; });
    // Just the first placeholder is filled, so a translation that repeats it keeps the second one
    // as written.
    EXPECT_EQ(Model::routingSourcesUnavailableReasonToString(Reason::adatInputs5To8), "ADAT 5-8 {Inputs}");
}

TEST(ModelRoutingWithoutDevice, SettersCallNothing)
{
    Model model;
    RecordingModelListener listener(model);
    // With no device there is no node to write to, so both setters return without a callback and
    // do not create one.
    model.setRoutings({ Routing { source(1), destination(2) } });
    model.setRoutingSourceAvailable(source(1), true);
    EXPECT_TRUE(listener.getNames().empty());
    EXPECT_FALSE(model.deviceSupportsRouting());
    EXPECT_FALSE(model.getRoutingSourcesUnavailableReason());
}

} // namespace

} // namespace modelRoutingTests
} // namespace tamberly
