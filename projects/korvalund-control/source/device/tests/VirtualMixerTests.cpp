/*
 * Checks the simulated mixer on its own, without a device: how solo and mute combine, how
 * arguments are refused, and which controls a bus offers. The tests drive a mixer through its
 * setters, then read it back through the getters or straight from its public maps. Most of this
 * rests on threeSourceMixer(), and errorText() turns results into text so that one comparison
 * covers both success and the reason for a refusal.
 */
#include "device/VirtualMixer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace tamberly
{
namespace virtualMixerTests
{

namespace
{

// The only bus threeSourceMixer() creates, which makes the ids 2 and 7 used further down unknown
// buses.
const vov::MixId bus { 1 };

vov::SourceId source(int number)
{
    return vov::SourceId { number };
}

// One bus with sources 1, 2 and 3, all audible.
VirtualMixer threeSourceMixer()
{
    VirtualMixer mixer;
    // Indexing creates the bus. Its own level and mute stay unset, and the bus control test
    // depends on that.
    auto& mix = mixer.mixes[bus];
    for (int number = 1; number <= 3; ++number)
        mix.channels[source(number)] = {};
    return mixer;
}

std::array<bool, 3> effectiveMutes(const VirtualMixer& mixer)
{
    std::array<bool, 3> mutes {};
    // Source n lands at index n - 1, so { true, false, false } means that only source 1 is
    // silenced.
    for (int number = 1; number <= 3; ++number)
        mutes[std::size_t(number - 1)] = mixer.getEffectiveMute(bus, source(number)).value();
    return mutes;
}

template <typename T>
std::string errorText(const vov::Result<T>& result)
{
    // A call that succeeds against expectation shows up as "success" in the mismatch, and the
    // error is read only when there is one.
    return result.has_value() ? "success" : result.error().what();
}

} // namespace

TEST(VirtualMixer, SoloAndMuteSequencesKeepTheStoredEffectiveMutes)
{
    enum class Op
    {
        mute,
        solo
    };
    struct Step
    {
        Op op;
        int source;
        bool on;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        std::array<bool, 3> expected;
    };
    // The order of steps matters. Mute 1 then solo 1 lets source 1 through, { false, true, true },
    // while solo 1 then mute 1 silences all three, although both end with source 1 muted and
    // soloed. The effective mute therefore cannot be worked out from the final flags alone; each
    // call has to update the stored value.
    const Case cases[] = {
        { "a mute without a solo is the effective mute", { { Op::mute, 1, true } }, { true, false, false } },
        { "a solo mutes every other source and lets a muted one through",
            { { Op::mute, 1, true }, { Op::solo, 1, true } }, { false, true, true } },
        { "unmuting a soloed source changes nothing",
            { { Op::mute, 1, true }, { Op::solo, 1, true }, { Op::mute, 1, false } }, { false, true, true } },
        { "unsoloing restores the mutes", { { Op::mute, 1, true }, { Op::solo, 1, true }, { Op::solo, 1, false } },
            { true, false, false } },
        { "two solos pass both", { { Op::solo, 1, true }, { Op::solo, 2, true } }, { false, false, true } },
        { "unsoloing one of two solos mutes it",
            { { Op::solo, 1, true }, { Op::solo, 2, true }, { Op::solo, 1, false } }, { true, false, true } },
        { "muting a soloed source mutes it", { { Op::solo, 1, true }, { Op::mute, 1, true } }, { true, true, true } },
        { "a mute under another's solo outlasts the solo",
            { { Op::solo, 1, true }, { Op::mute, 2, true }, { Op::solo, 1, false } }, { false, true, false } },
        { "unmuting under another's solo stays effectively muted",
            { { Op::mute, 2, true }, { Op::solo, 1, true }, { Op::mute, 2, false } }, { false, true, true } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto mixer = threeSourceMixer();
        for (const auto& step : c.steps)
        {
            const auto result = step.op == Op::mute ? mixer.setMute(bus, source(step.source), step.on)
                                                    : mixer.setSolo(bus, source(step.source), step.on);
            // A refused step ends the whole test, because the mutes compared afterwards would no
            // longer belong to the row's sequence.
            ASSERT_TRUE(result.has_value());
        }
        EXPECT_EQ(effectiveMutes(mixer), c.expected);
        // With no solo left, each stored effective mute must have fallen back to the source's own
        // mute. Under a solo the two may differ, as when a muted source is soloed, so the
        // comparison is limited to this case.
        if (! VirtualMixer::isSoloActive(mixer.mixes.at(bus)))
        {
            for (const auto& [id, channel] : mixer.mixes.at(bus).channels)
                EXPECT_EQ(channel.effectiveMute, channel.mute);
        }
    }
}

TEST(VirtualMixer, PerSourceCallsAreValidatedInOrderAndChangeNothingWhenRefused)
{
    struct Case
    {
        const char* name;
        VirtualMixer mixer;
        vov::MixId mix;
        vov::SourceId source;
        const char* expected;
    };
    // The second row is wrong twice, with an unknown bus and an unrouted source 9. It must report
    // the bus, which fixes the order of the checks.
    const Case cases[] = {
        { "no buses", VirtualMixer {}, bus, source(1), "Invalid MixId" },
        { "unknown bus", threeSourceMixer(), vov::MixId { 2 }, source(9), "Invalid MixId" },
        { "source not routed", threeSourceMixer(), bus, source(9), "Source not routed to mixer" },
        { "unset source", threeSourceMixer(), bus, vov::SourceId {}, "Source not routed to mixer" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The calls work on a copy, which leaves the row's own mixer as the reference for the last
        // comparison.
        auto mixer = c.mixer;
        EXPECT_EQ(errorText(mixer.validateMixerArguments(c.mix, c.source)), c.expected);
        EXPECT_EQ(errorText(mixer.setLevel(c.mix, c.source, utils::Level { 1.0f })), c.expected);
        EXPECT_EQ(errorText(mixer.getLevel(c.mix, c.source)), c.expected);
        EXPECT_EQ(errorText(mixer.setPan(c.mix, c.source, vov::PanPosition {})), c.expected);
        EXPECT_EQ(errorText(mixer.getPan(c.mix, c.source)), c.expected);
        EXPECT_EQ(errorText(mixer.setMute(c.mix, c.source, true)), c.expected);
        EXPECT_EQ(errorText(mixer.getMute(c.mix, c.source)), c.expected);
        EXPECT_EQ(errorText(mixer.setSolo(c.mix, c.source, true)), c.expected);
        EXPECT_EQ(errorText(mixer.getSolo(c.mix, c.source)), c.expected);
        EXPECT_EQ(errorText(mixer.getEffectiveMute(c.mix, c.source)), c.expected);
        // The setters above asked for real changes, such as a mute and a solo. An access that
        // created missing map entries would also break this equality.
        EXPECT_EQ(mixer, c.mixer);
    }
}

TEST(VirtualMixer, LevelAndPanChangeOneSourceAndBusControlsNeedTheirField)
{
    auto mixer = threeSourceMixer();
    const auto left = vov::PanPosition::construct(-1.0f).value();
    ASSERT_TRUE(mixer.setLevel(bus, source(2), utils::Level { 0.5f }).has_value());
    ASSERT_TRUE(mixer.setPan(bus, source(2), left).has_value());
    EXPECT_EQ(mixer.getLevel(bus, source(2)), utils::Level { 0.5f });
    EXPECT_EQ(mixer.getPan(bus, source(2)), left);
    // Sources 1 and 3 must still equal a freshly made channel, so a change that spilled over to
    // any of their fields is caught.
    for (const int other : { 1, 3 })
        EXPECT_EQ(mixer.mixes.at(bus).channels.at(source(other)), VirtualMixer::VirtualMixerChannel {});

    EXPECT_EQ(errorText(mixer.getMixLevel(bus)), "Mix does not support level control");
    EXPECT_EQ(errorText(mixer.setMixLevel(bus, utils::Level { 1.0f })), "Mix does not support level control");
    EXPECT_EQ(errorText(mixer.getMixMute(bus)), "Mix does not support mute control");
    EXPECT_EQ(errorText(mixer.setMixMute(bus, true)), "Mix does not support mute control");
    // For an unknown bus these calls report the map lookup's own message, not the "Invalid MixId"
    // of the per-source calls.
    EXPECT_EQ(errorText(mixer.getMixLevel(vov::MixId { 7 })), "unordered_map::at: key not found");
    EXPECT_EQ(errorText(mixer.setMixMute(vov::MixId { 7 }, true)), "unordered_map::at: key not found");

    // Giving a field a value is what makes the bus support that control. A stored false is enough
    // for mute, since presence counts and not the value.
    mixer.mixes.at(bus).level = utils::Level {};
    mixer.mixes.at(bus).mute = false;
    ASSERT_TRUE(mixer.setMixLevel(bus, utils::Level { 2.0f }).has_value());
    ASSERT_TRUE(mixer.setMixMute(bus, true).has_value());
    EXPECT_EQ(mixer.getMixLevel(bus), utils::Level { 2.0f });
    EXPECT_EQ(mixer.getMixMute(bus), true);
}

} // namespace virtualMixerTests
} // namespace tamberly
