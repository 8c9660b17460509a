/*
 * Checks the builders that turn a run, given by a name prefix, a first number and a count, into
 * the channels, links, routings, mixes and clocks of a virtual device. Each builder's result is
 * passed through a describe overload, so that a single table can hold rows of text for all of
 * them, or the name of the exception where a builder throws. The channel lists shared by the cases
 * are built once at namespace scope. Serial numbers are counted across the whole process, so their
 * test starts this program again as a child.
 */
#include "device/RuleBuilders.h"
#include "device/VirtualModel.h"
#include "device/models/VirtualPimo4thGen.h"
#include "device/models/VirtualVesk4thGen.h"

#include "testsupport/Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

namespace tamberly
{
namespace ruleBuilderTests
{

namespace
{

using Source = vov::Channel<vov::SourceId>;
using Destination = vov::Channel<vov::DestinationId>;
using vov::ChannelType;

std::string hex(std::int64_t value)
{
    std::ostringstream text;
    text << std::hex << "0x" << value;
    return text.str();
}

// Prints the router pin next to the identifier, since the builder fills in both; in the generated
// rows they are equal.
template <typename Channel>
std::string describe(const std::vector<Channel>& channels)
{
    std::string text;
    for (const auto& c : channels)
        text += "[" + c.name + "|" + c.shortName + "|" + hex(c.id.value()) + "|" + hex(c.routerPin) + "]";
    return text;
}

template <typename Channel>
std::string describe(const std::vector<vov::ChannelLink<Channel>>& links)
{
    std::string text;
    for (const auto& l : links)
        text += "[" + l.name + "|" + l.shortName + "|" + hex(l.leftId.value()) + "-" + hex(l.rightId.value()) + "]";
    return text;
}

std::string describe(const vov::Routings& routings)
{
    std::string text;
    for (const auto& r : routings)
        text += "[" + hex(r.source.value()) + ">" + hex(r.destination.value()) + "]";
    return text;
}

std::string describe(const std::vector<vov::Mix>& mixes)
{
    std::string text;
    for (const auto& m : mixes)
        text += "[" + m.name + "|" + hex(m.id.value()) + "|" + hex(m.leftMixerSource.value()) + "-"
            + hex(m.rightMixerSource.value()) + "]";
    return text;
}

std::string describe(const vov::Clocks& clocks)
{
    std::string text;
    for (const auto& c : clocks)
        text += "[" + std::to_string(c.id.value()) + "|" + c.name + "|"
            + std::to_string(static_cast<int>(c.lockStatus.value())) + "]";
    return text;
}

std::string describe(const VirtualMixer& mixer)
{
    // Collected in a std::map first, so the text is sorted by identifier and does not depend on
    // the order in which the mixer keeps its mixes.
    std::map<std::int32_t, std::size_t> buses;
    for (const auto& [id, bus] : mixer.mixes)
        buses[id.value()] = bus.channels.size();
    std::string text;
    for (const auto& [id, size] : buses)
        text += "[" + hex(id) + "|" + std::to_string(size) + "]";
    return text;
}

const auto spdif = generateChannels<Source>(ChannelType::spdif, 0x180, 2, "S/PDIF", 1);
const auto analogue3 = generateChannels<Source>(ChannelType::analogue, 0x80, 3, "Analogue", 1);
// The same run as analogue3 with one channel more, which is what an odd link count needs to
// complete its last pair.
const auto analogue4 = generateChannels<Source>(ChannelType::analogue, 0x80, 4, "Analogue", 1);
// Names and identifiers start apart: 0x600 is USB 9 and the last one, 0x603, is USB 12.
const auto hostOut = generateChannels<Destination>(ChannelType::host, 0x600, 4, "USB", 9);
// Three outputs on purpose: Mixer 1 and 2 serve a first stereo mix, and a second one finds Mixer 3
// but no Mixer 4.
const auto mixerOutputs = generateChannels<Source>(ChannelType::mixer, 0x300, 3, "Mixer", 1);
// Has to stay below spdif and mixerOutputs, because constants in one source file are initialised
// from top to bottom.
const auto sourcesWithMixer = virtualModel::joined({ spdif, mixerOutputs });

} // namespace

TEST(RuleBuilders, TurnRunsIntoRowsAndFailWholeOnAMissingName)
{
    struct Case
    {
        const char* what;
        // Held as a function so that the builder runs inside the try block below. Called while the
        // table is being filled, a throwing builder would end the whole test.
        std::function<std::string()> build;
        // The rows described, or the name of the exception.
        std::string expected;
    };
    // A negative count throws length_error for channels and routings but simply gives no links.
    // Links step by two: a count of 3 starts pairs at 1 and 3, and the second needs channel 4. The
    // routing run from USB 12 finds its first destination but not USB 13. In each failing case no
    // partial result comes back.
    const Case cases[] = {
        { "no channels", [] { return describe(generateChannels<Source>(ChannelType::host, 0x600, 0, "USB", 1)); }, "" },
        { "negative channel count",
            [] { return describe(generateChannels<Source>(ChannelType::host, 0x600, -1, "USB", 1)); }, "length_error" },
        { "S/PDIF run", [] { return describe(spdif); }, "[S/PDIF 1|1|0x180|0x180][S/PDIF 2|2|0x181|0x181]" },
        { "numbers count apart from identifiers",
            [] { return describe(generateChannels<Destination>(ChannelType::adat, 0x200, 2, "ADAT", 5)); },
            "[ADAT 5|5|0x200|0x200][ADAT 6|6|0x201|0x201]" },
        { "empty prefix keeps the space",
            [] { return describe(generateChannels<Source>(ChannelType::host, 1, 1, "", 1)); }, "[ 1|1|0x1|0x1]" },
        { "S/PDIF link", [] { return describe(generateChannelLinks(spdif, "S/PDIF", 2, 1)); },
            "[S/PDIF 1 - 2|1 - 2|0x180-0x181]" },
        { "odd link count without the channel after the run",
            [] { return describe(generateChannelLinks(analogue3, "Analogue", 3, 1)); }, "bad_optional_access" },
        { "odd link count with it", [] { return describe(generateChannelLinks(analogue4, "Analogue", 3, 1)); },
            "[Analogue 1 - 2|1 - 2|0x80-0x81][Analogue 3 - 4|3 - 4|0x82-0x83]" },
        { "no links for a negative count", [] { return describe(generateChannelLinks(analogue3, "Nothing", -2, 1)); },
            "" },
        { "routing run", [] { return describe(generateRoutings(spdif, hostOut, "S/PDIF", "USB", 2, 1, 9)); },
            "[0x180>0x600][0x181>0x601]" },
        { "routing run with one name missing",
            [] { return describe(generateRoutings(spdif, hostOut, "S/PDIF", "USB", 2, 1, 12)); },
            "bad_optional_access" },
        { "negative routing count",
            [] { return describe(generateRoutings(spdif, hostOut, "S/PDIF", "USB", -1, 1, 9)); }, "length_error" },
        { "stereo mix", [] { return describe(buildStereoMixes(sourcesWithMixer, { "Mix A" })); },
            "[Mix A|0x300|0x300-0x301]" },
        { "stereo mix without its right output",
            [] {
                // Mix B needs Mixer 4, which is not in the list, and Mix A is lost along with it.
                return describe(buildStereoMixes(sourcesWithMixer, { "Mix A", "Mix B" }));
            },
            "bad_optional_access" },
        { "no mixes without a mixer", [] { return describe(buildStereoMixes(spdif, {})); }, "" },
        { "clocks",
            [] {
                // Identifiers count up from 41 in the order given; the number beside each name is
                // its lock status.
                return describe(buildClocks(41, { { "Internal", 1 }, { "S/PDIF", 0 }, { "ADAT", 0 } }));
            },
            "[41|Internal|1][42|S/PDIF|0][43|ADAT|0]" },
        { "no clocks", [] { return describe(buildClocks(41, {})); }, "" },
        { "five mixes step by two from Mixer 1",
            [] {
                // Only Mixer 1 is looked up; the other buses are counted on from its identifier,
                // up to 0x308, although the list ends at 0x302. Asking for 9 S/PDIF sources gives
                // 2 per bus, as many as there are.
                return describe(buildVirtualMixer(sourcesWithMixer, 5, { { ChannelType::spdif, 9 } }));
            },
            "[0x300|2][0x302|2][0x304|2][0x306|2][0x308|2]" },
        { "no mixes still needs Mixer 1", [] { return describe(buildVirtualMixer(spdif, 0, {})); },
            "bad_optional_access" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string result;
        // Just the two expected kinds of exception are turned into text. Another kind leaves the
        // test body, and the framework reports it as a failure.
        try
        {
            result = c.build();
        }
        catch (const std::bad_optional_access&)
        {
            result = "bad_optional_access";
        }
        catch (const std::length_error&)
        {
            result = "length_error";
        }
        EXPECT_EQ(result, c.expected);
    }

    // Every bus of a built mixer is at 0 dB and not muted, fed only by the sources of its groups.
    const auto mixer = buildVirtualMixer(sourcesWithMixer, 1, { { ChannelType::mixer, 1 }, { ChannelType::adat, 4 } });
    const auto& bus = mixer.mixes.at(vov::MixId { 0x300 });
    EXPECT_EQ(bus.level, virtualModel::decibels(0.0));
    EXPECT_EQ(bus.mute, false);
    // The mixer group is limited to 1, so only the first of its three sources is fed in. The ADAT
    // group asks for 4 and finds none, which is no error.
    ASSERT_EQ(bus.channels.size(), 1u);
    EXPECT_EQ(bus.channels.begin()->first, vov::SourceId { 0x300 });
}

// Run alone, in a process of its own, by SerialNumbersCountAcrossModelsFromOneInAFreshProcess.
TEST(FreshProcess, DISABLED_SerialNumbersCountAcrossModelsFromOne)
{
    using InitialState = VirtualDevice::InitialState;
    // Not const, because its serial number is overwritten below. The expected numbers hold only if
    // nothing in the process has asked for options before.
    auto first = getTamberlyPimo4thGenOptions(InitialState::defaults);
    const auto vesk = getTamberlyVesk4thGenOptions(InitialState::defaults);
    const auto second = getTamberlyPimo4thGenOptions(InitialState::defaults);
    EXPECT_EQ(first.serialNumber, "S1VD0000000001");
    // The letters and digits in front depend on the model, but the count is shared: this model
    // takes 2, and the next device of the first model gets 3.
    EXPECT_EQ(vesk.serialNumber, "S0VD0000000002");
    EXPECT_EQ(second.serialNumber, "S1VD0000000003");
    // With the serial numbers made equal, the comparison shows that nothing else differs between
    // two sets of options of the same model.
    first.serialNumber = second.serialNumber;
    EXPECT_EQ(first, second);
}

TEST(FreshProcess, SerialNumbersCountAcrossModelsFromOneInAFreshProcess)
{
    // On Linux this link leads to the running program, so the child process is this same test
    // binary.
    const auto self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The filter alone would not run a test whose name starts with DISABLED_, so the flag is
    // needed too. The filter in turn keeps out other tests that could use up serial numbers first.
    const auto result = testsupport::runProcess({ self, "--gtest_also_run_disabled_tests",
        "--gtest_filter=FreshProcess.DISABLED_SerialNumbersCountAcrossModelsFromOne" });
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // A filter that matches no test also ends with exit code 0. Looking for one passed test
    // catches the case where the test is renamed and this filter is not.
    EXPECT_NE(result.output.find("[  PASSED  ] 1 test"), std::string::npos) << result.output;
}

} // namespace ruleBuilderTests
} // namespace tamberly
