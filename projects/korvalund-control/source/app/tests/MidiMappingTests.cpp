/*
 * Checks the two lookup tables that turn controller numbers and NRPN parameter numbers into mixer,
 * preamp and headphone targets. Two helpers give an empty optional for a number without an entry,
 * so mapped and unmapped numbers share one comparison. Many listed numbers sit at the edges of
 * blocks, and size checks after each list guard the rest.
 */
#include "app/midi/MidiMapping.h"

#include <gtest/gtest.h>

#include <optional>

namespace midiMappingTests
{

namespace
{

using tamberly::InputChannel;
using tamberly::midi::Mapping;
using tamberly::midi::MidiAction;

constexpr auto preamp = InputChannel::Type::preamp;
constexpr auto host = InputChannel::Type::host;
// Stands both for an empty field inside a Mapping and for a number that has no Mapping at all.
constexpr auto none = std::nullopt;

std::optional<Mapping> findControl(int controller)
{
    const auto& map = tamberly::midi::cc::map();
    if (const auto found = map.find(controller); found != map.end())
        return found->second;
    return std::nullopt;
}

// The table is nested, MSB first. An unknown MSB and a known MSB without this LSB end in the same
// empty result.
std::optional<Mapping> findNrpn(int msb, int lsb)
{
    const auto& map = tamberly::midi::nrpn::map();
    if (const auto outer = map.find(msb); outer != map.end())
        if (const auto inner = outer->second.find(lsb); inner != outer->second.end())
            return inner->second;
    return std::nullopt;
}

TEST(MidiMapping, ControllersMapToTheirTargets)
{
    struct Case
    {
        int controller;
        std::optional<Mapping> expected;
    };
    // Within a block the index counts up from the first controller: preamp gain starts at 12, so
    // 19 is preamp 7.
    const Case cases[] = {
        { 11, none },
        { 12, Mapping { MidiAction::preampGain, preamp, 0, none } },
        { 19, Mapping { MidiAction::preampGain, preamp, 7, none } },
        { 20, Mapping { MidiAction::mixerLevel, preamp, 0, 0 } },
        { 27, Mapping { MidiAction::mixerLevel, preamp, 7, 0 } },
        { 28, Mapping { MidiAction::mixerLevel, host, 0, 0 } },
        { 29, Mapping { MidiAction::mixerLevel, host, 1, 0 } },
        { 37, Mapping { MidiAction::mixerPan, preamp, 7, 0 } },
        { 38, none },
        { 39, Mapping { MidiAction::mixerPan, host, 0, 0 } },
        { 61, Mapping { MidiAction::mixLevel, none, 0, 0 } },
        { 62, Mapping { MidiAction::mixMute, none, 0, 0 } },
        { 63, none },
        { 76, Mapping { MidiAction::headphoneLevel, none, 0, none } },
        { 77, Mapping { MidiAction::headphoneLevel, none, 1, none } },
        { 101, Mapping { MidiAction::preamp48V, preamp, 0, none } },
        { 125, none },
        { 127, Mapping { MidiAction::preampInst, preamp, 1, none } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.controller);
        EXPECT_EQ(findControl(c.controller), c.expected);
    }
    // The list holds 14 mapped controllers; the total also fails when one is added or dropped
    // elsewhere in the table.
    EXPECT_EQ(tamberly::midi::cc::map().size(), 86u);
}

TEST(MidiMapping, NrpnParametersMapToTheirTargets)
{
    struct Case
    {
        int msb;
        int lsb;
        std::optional<Mapping> expected;
    };
    // For a channel the LSB is four times the mix, plus 0 for level, 1 for pan, 2 for mute or 3
    // for solo: 31 is 4 * 7 + 3, solo in mix 7. LSBs 32 to 38 belong to preamps, so 15/32 maps and
    // 16/32 does not. The mix buses have no pan, which leaves 58/1 empty.
    const Case cases[] = {
        { 0, 0, Mapping { MidiAction::mixerLevel, preamp, 0, 0 } },
        { 0, 1, Mapping { MidiAction::mixerPan, preamp, 0, 0 } },
        { 0, 2, Mapping { MidiAction::mixerMute, preamp, 0, 0 } },
        { 0, 3, Mapping { MidiAction::mixerSolo, preamp, 0, 0 } },
        { 0, 31, Mapping { MidiAction::mixerSolo, preamp, 0, 7 } },
        { 0, 32, Mapping { MidiAction::preampSafe, preamp, 0, none } },
        { 0, 38, Mapping { MidiAction::preampVelvaneMode, preamp, 0, none } },
        { 0, 39, none },
        { 15, 32, Mapping { MidiAction::preampSafe, preamp, 15, none } },
        { 16, 32, none },
        { 17, 4, Mapping { MidiAction::mixerLevel, InputChannel::Type::spdif, 1, 1 } },
        { 33, 0, Mapping { MidiAction::mixerLevel, InputChannel::Type::adat, 15, 0 } },
        { 57, 1, Mapping { MidiAction::mixerPan, host, 23, 0 } },
        { 58, 0, Mapping { MidiAction::mixLevel, none, 0, 0 } },
        { 58, 1, none },
        { 58, 28, Mapping { MidiAction::mixLevel, none, 0, 7 } },
        { 58, 30, Mapping { MidiAction::mixMute, none, 0, 7 } },
        { 59, 0, none },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.msb << "/" << c.lsb);
        EXPECT_EQ(findNrpn(c.msb, c.lsb), c.expected);
    }

    // 16 preamp MSBs with 39 LSBs, 42 other channel MSBs with 32, and the mix buses' 16.
    std::size_t parameters = 0;
    for (const auto& [msb, inner] : tamberly::midi::nrpn::map())
        parameters += inner.size();
    EXPECT_EQ(tamberly::midi::nrpn::map().size(), 59u);
    EXPECT_EQ(parameters, 16u * 39u + 42u * 32u + 16u);
}

} // namespace

} // namespace midiMappingTests
