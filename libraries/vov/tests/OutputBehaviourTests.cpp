/*
 * Checks how main level, output level, split-to-mono and talkback settings are converted to stored
 * members and back. Values set through a behaviour are checked in the app space; values written
 * straight into the app space play a change by the device and are checked through the getters and
 * the listener's events. Notifications received by the memory tell the settings that are saved
 * from the levels, which are not. The last test needs no device and works on the talkback bit map
 * alone.
 */
#include "vov/behaviours/OutputBehaviours.h"

#include "vov/routing/TalkbackDestinations.h"

#include "RoutingFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace outputBehaviourTests
{

namespace
{

using namespace routingtest;
using Strings = std::vector<std::string>;

// Zero gain has no finite decibel value, since the logarithm of 0 is minus infinity, so the
// conversions need a fixed number for it: -127 below.
const utils::Level silence(0.0f);

// Levels are amplitude ratios, so 20 dB is a factor of 10 and -6 dB about 0.5. The result is
// rounded to float, so converting it back can miss a whole decibel by a little.
utils::Level decibels(double dB)
{
    return utils::Level(static_cast<float>(std::pow(10.0, dB / 20.0)));
}

class Outputs : public RoutingDevice
{
protected:
    void SetUp() override
    {
        start();
        mainLevel.emplace(std::in_place_type<vov::kdp::StandardMainOutputLevelBehaviour>, *context);
        outputLevel.emplace(std::in_place_type<vov::kdp::StandardOutputLevelBehaviour>, *context);
        splitToMono.emplace(std::in_place_type<Split>, *context);
        talkback.emplace(std::in_place_type<vov::kdp::StandardTalkbackDestinationsBehaviour>, *context);
        talkbackLevel.emplace(std::in_place_type<vov::kdp::StandardTalkbackSourceLevelBehaviour>, *context);
    }

    using Split = vov::kdp::StandardOutputSplitToMonoBehaviour;
    using MainLevel
        = vov::kdp::PropertyBehaviour<vov::kdp::Getter<utils::Level>, vov::kdp::Setter<const utils::Level&>>;
    using TalkbackLevel = vov::kdp::PropertyBehaviour<vov::kdp::Getter<vov::ValueWithRange<utils::Level>>,
        vov::kdp::Setter<const utils::Level&>>;
    using Talkback = vov::kdp::PropertyBehaviour<vov::kdp::Getter<std::vector<vov::MixId>>,
        vov::kdp::Setter<const std::vector<vov::MixId>&>>;
    using SplitToMono = vov::kdp::PropertyBehaviour<vov::kdp::Getter<bool, vov::DestinationId>,
        vov::kdp::Setter<vov::DestinationId, bool>>;

    // Reads members as int32 whatever width they are written with; talkbackOutputMap is set as a
    // uint16 further down.
    std::int32_t storedInt(const char* member, int index = 0) const
    {
        return appSpace->get<std::int32_t>(member, { index }).value();
    }

    // Filled in SetUp once start() has run, hence optional.
    std::optional<MainLevel> mainLevel;
    std::optional<vov::kdp::OutputLevelBehaviour> outputLevel;
    std::optional<SplitToMono> splitToMono;
    std::optional<Talkback> talkback;
    std::optional<TalkbackLevel> talkbackLevel;

    // The identifier, 150 in the reports, is not the index into the stored arrays; that is
    // monitor1Element.
    const vov::DestinationId monitor1 { pins::monitor };
    // Monitor 1 is the sixth analogue output.
    static constexpr int monitor1Element = 5;
};

TEST_F(Outputs, LevelsAreStoredAsWholeDecibelsEachInItsOwnWay)
{
    struct Case
    {
        const char* name;
        std::function<vov::Result<void>(utils::Level)> set;
        const char* member;
        int element;
        utils::Level level;
        std::int32_t stored;
    };
    // The lambdas give the setters one signature, so that they fit one table; the output's also
    // needs a destination.
    const auto main = [this](utils::Level l) { return mainLevel->set(*context, l); };
    const auto output = [this](utils::Level l) { return outputLevel->set(*context, monitor1, l); };
    const auto talkbackSource = [this](utils::Level l) { return talkbackLevel->set(*context, l); };
    // The main level rounds to the nearest decibel, -6.6 to -7, while an output cuts towards zero,
    // -6.6 to -6 and -0.4 to 0. Cutting makes exact values delicate: if -4 dB came back from float
    // as -3.9999, it would be stored as -3. Talkback stores the attenuation as a positive number,
    // -20.4 dB as 20. Main and talkback levels above 0 dB are held at 0.
    const Case cases[] = {
        { "main +3 dB", main, "masterVolume", 0, decibels(3), 0 },
        { "main silence", main, "masterVolume", 0, silence, -127 },
        { "main -6.6 dB rounds", main, "masterVolume", 0, decibels(-6.6), -7 },
        { "main -6.4 dB rounds", main, "masterVolume", 0, decibels(-6.4), -6 },
        { "output -6.6 dB cuts", output, "outputLevel", monitor1Element, decibels(-6.6), -6 },
        { "output -0.4 dB cuts", output, "outputLevel", monitor1Element, decibels(-0.4), 0 },
        { "output at exactly -4 dB", output, "outputLevel", monitor1Element, utils::Decibels(-4).toLevel(), -4 },
        { "output silence", output, "outputLevel", monitor1Element, silence, -127 },
        { "talkback -20.4 dB", talkbackSource, "talkbackMixSourceOffset", 0, decibels(-20.4), 20 },
        { "talkback +2 dB", talkbackSource, "talkbackMixSourceOffset", 0, decibels(2), 0 },
        { "talkback silence", talkbackSource, "talkbackMixSourceOffset", 0, silence, 127 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.set(c.level));
        EXPECT_EQ(storedInt(c.member, c.element), c.stored);
    }
    // Levels are not saved to flash.
    EXPECT_TRUE(memory->getReceivedNotifications().empty());
}

TEST_F(Outputs, StoredLevelsReadBackAndReportAsGains)
{
    struct Case
    {
        const char* member;
        std::int32_t stored;
        utils::Level level;
        const char* report;
    };
    // -127 reads as the gain of -127 dB and only values beyond it, such as -128, as zero gain.
    // Silence set through a behaviour is stored as -127 and so reads back as a tiny gain. Talkback
    // is the same with the sign turned: 127 is still a gain, 200 is silence.
    const Case cases[] = {
        { "masterVolume", -127, utils::Decibels(-127).toLevel(), "main level" },
        { "masterVolume", -128, silence, "main level" },
        { "masterVolume", -6, utils::Decibels(-6).toLevel(), "main level" },
        { "talkbackMixSourceOffset", 200, silence, "talkback level" },
        { "talkbackMixSourceOffset", 127, utils::Decibels(-127).toLevel(), "talkback level" },
        { "talkbackMixSourceOffset", 20, utils::Decibels(-20).toLevel(), "talkback level" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(fmt::format("{} {}", c.member, c.stored));
        listener.events.clear();
        ASSERT_TRUE(appSpace->set<std::int32_t>(c.member, c.stored, { 0 }));
        // The main getter gives a plain level, the talkback getter a level with its range, hence
        // the extra .value.
        const auto read = std::string(c.member) == "masterVolume" ? mainLevel->get(*context).value()
                                                                  : talkbackLevel->get(*context).value().value;
        EXPECT_EQ(read, c.level);
        // Reports carry the linear gain, not the stored decibels.
        EXPECT_EQ(events(), (Strings { fmt::format("{} {}", c.report, c.level.toGain()) }));
    }
    // The upper end is gain 1.0, 0 dB, which matches +2 dB being stored as 0 above.
    const auto range = talkbackLevel->get(*context).value();
    EXPECT_EQ(range.min, utils::Decibels(-127).toLevel());
    EXPECT_EQ(range.max, utils::Level(1.0f));
}

TEST_F(Outputs, OutputControlsReportOnlyForDestinations)
{
    ASSERT_TRUE(appSpace->set<std::int32_t>("outputLevel", -12, { monitor1Element }));
    EXPECT_EQ(outputLevel->get(*context, monitor1).value(), utils::Decibels(-12).toLevel());

    ASSERT_TRUE(splitToMono->set(*context, monitor1, true));
    EXPECT_EQ(appSpace->get<std::uint8_t>("splitMono", { monitor1Element }).value(), 1);
    EXPECT_TRUE(splitToMono->get(*context, monitor1).value());
    // The split is the only value set through a behaviour so far, and it accounts for the single
    // notification.
    EXPECT_EQ(memory->getReceivedNotifications(), (std::vector<std::uint32_t> { 21 }));

    EXPECT_EQ(
        events(), (Strings { fmt::format("level 150 {}", utils::Decibels(-12).toLevel().toGain()), "split 150 true" }));

    // A change that names a source is not an output's.
    listener.events.clear();
    // Built as concrete types so that notify can be called directly with a hand-made change. For
    // the level behaviour the control name fits, so the source identifier has to be what makes it
    // ignore the change.
    vov::kdp::StandardOutputLevelBehaviour level(*context);
    Split split(*context);
    const vov::kdp::Context::Device::ChannelControlChanged fromSource { vov::SourceId(pins::analogue), "level",
        std::int32_t(-3) };
    level.notify(*context, fromSource);
    split.notify(*context, fromSource);
    EXPECT_TRUE(events().empty());

    EXPECT_FALSE(outputLevel->set(*context, vov::DestinationId(pins::host), silence));
}

TEST_F(Outputs, TalkbackGoesToMixesByPairsOfBits)
{
    // Each mix has two bits, by its position in the device's list: mix A is position 0, 0x03, and
    // mix C position 2, 0x30, together 0x33. The map keeps no request order, so C, A reads back as
    // A, C.
    const vov::MixId mixA { pins::mixer }, mixC { pins::mixer + 4 };
    ASSERT_TRUE(talkback->set(*context, { mixC, mixA }));
    EXPECT_EQ(storedInt("talkbackOutputMap"), 0x33);
    EXPECT_EQ(talkback->get(*context).value(), (std::vector<vov::MixId> { mixA, mixC }));
    EXPECT_EQ(memory->getReceivedNotifications(), (std::vector<std::uint32_t> { 21 }));

    // A mix the device lacks writes nothing.
    EXPECT_EQ(talkback->set(*context, { mixA, vov::MixId { 1 } }).error().what(),
        std::string("MixId for Talkback Destination not found"));
    // Mix A was valid, but writing it alone would have left 0x03; the old map shows that the
    // request is refused as a whole.
    EXPECT_EQ(storedInt("talkbackOutputMap"), 0x33);

    // Half a pair is a map the device should never hold: read fails, and nobody hears of it.
    ASSERT_TRUE(appSpace->set<std::uint16_t>("talkbackOutputMap", 0x0001, { 0 }));
    EXPECT_EQ(talkback->get(*context).error().what(), std::string("Invalid Talkback Destination Map"));
    // An empty list is a valid request and replaces even an invalid map.
    ASSERT_TRUE(talkback->set(*context, {}));
    EXPECT_EQ(storedInt("talkbackOutputMap"), 0);
    // Two events for the whole test: neither the refused request nor the half pair was reported.
    EXPECT_EQ(events(), (Strings { "talkback to 768 772", "talkback to" }));
}

TEST(TalkbackDestinations, MixesBeyondTheEighthHaveNoBits)
{
    std::vector<vov::Mix> mixes;
    for (int n = 0; n < 10; ++n)
        mixes.push_back({ vov::MixId { n }, fmt::format("Mix {}", n), {}, {} });

    // Sixteen bits at two per mix reach eight mixes, so a full map gives identifiers 0 to 7 and
    // leaves out 8 and 9.
    vov::TalkbackDestinations all(0xFFFF, mixes);
    EXPECT_EQ(all.getMixIds().value().size(), 8u);
    EXPECT_EQ(all.getMixIds().value().back(), vov::MixId { 7 });
    EXPECT_EQ(
        all.setMixId(vov::MixId { 8 }).error().what(), std::string("Could not set MixId for Talkback Destination"));

    vov::TalkbackDestinations none(0, mixes);
    ASSERT_TRUE(none.setMixId(vov::MixId { 7 }));
    // Position 7 owns bits 14 and 15: 3 << 14 = 0xC000.
    EXPECT_EQ(none.getDestinationsMap(), 0xC000);
}

} // namespace

} // namespace outputBehaviourTests
