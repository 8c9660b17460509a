/*
 * Compares the built-in description of each product with a table of short texts, one row per
 * product. Helper functions condense the channels, controls and members of the JSON document into
 * strings such as "Analogue 1-8@128", so a failed comparison shows where the difference lies. The
 * same document is also read through the device layer and the app space access, and its raw text
 * goes through a jq filter that lists structural faults. Further cases cover single members, the
 * equality of two product families, and identifiers without a description.
 */
#include "vov/KnownProductIds.h"
#include "vov/description/DeviceFacts.h"
#include "vov/families/tamberly3rdGen/BuiltInMetadata.h"
#include "vov/families/tamberly3rdGen/DescriptionTexts.h"

#include "kdp/appspace/MembersAccess.h"
#include "kdp/metadata/Metadata.h"

#include "testsupport/Process.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace thirdGenDescriptionTests
{

namespace
{

using nlohmann::json;
using Metadata = kdp::metadata::Metadata;
using Strings = std::vector<std::string>;
namespace texts = vov::kdp::tamberly::gen3::metadata;
namespace products = vov::KnownProductIds;

// "Analogue 1-8@128": a run of channels whose numbers and router pins both rise by one, so a
// wrong name, order or pin shows as a broken run.
std::string describeChannels(const json& channels)
{
    // Neighbouring channels that are written as one part of the result. The pin is that of the
    // first channel; the pins of the others follow from their distance to it.
    struct Run
    {
        std::string prefix;
        // Zero in both numbers marks a channel without a number, which forms a run of its own.
        int first = 0;
        int last = 0;
        int pin = 0;
    };
    std::vector<Run> runs;
    for (const auto& channel : channels)
    {
        // at() throws on a missing key, so a channel without a name or pin fails the test instead
        // of being described wrongly.
        const auto name = channel.at("name").get<std::string>();
        const auto pin = channel.at("router-pin").get<int>();
        const auto blank = name.rfind(' ');
        // Only a last word made up entirely of digits counts as a number, so "Headphone 1L" and
        // "Monitor 3 / HP L" stay whole. The size check is needed because all_of is true for an
        // empty range, and stoi would then throw on a name that ends in a blank. The cast keeps
        // isdigit defined for characters with negative values.
        const bool numbered = blank != std::string::npos && blank + 1 < name.size()
            && std::all_of(name.begin() + static_cast<std::ptrdiff_t>(blank) + 1, name.end(),
                [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
        const auto prefix = numbered ? name.substr(0, blank) : name;
        const int number = numbered ? std::stoi(name.substr(blank + 1)) : 0;
        // Extends the run only if prefix, number and pin all carry on. After "Monitor 1" on pin
        // 128 and "Monitor 2" on 129, a "Monitor 3" on pin 134 starts a new run, because 128 + (3
        // - 1) is 130; the result is "Monitor 1-2@128, Monitor 3-4@134". The check of last against
        // 0 keeps a numbered channel from joining an unnumbered one with the same prefix.
        if (numbered && ! runs.empty() && runs.back().prefix == prefix && runs.back().last != 0
            && runs.back().last + 1 == number && runs.back().pin + (number - runs.back().first) == pin)
            runs.back().last = number;
        else
            runs.push_back({ prefix, number, number, pin });
    }
    Strings parts;
    for (const auto& run : runs)
    {
        // Without a number, the whole name is followed by the pin, so a channel with an empty name
        // on pin 137 appears as "@137".
        if (run.first == 0)
            parts.push_back(fmt::format("{}@{}", run.prefix, run.pin));
        else if (run.first == run.last)
            parts.push_back(fmt::format("{} {}@{}", run.prefix, run.first, run.pin));
        else
            parts.push_back(fmt::format("{} {}-{}@{}", run.prefix, run.first, run.last, run.pin));
    }
    return fmt::format("{}", fmt::join(parts, ", "));
}

// One word per channel with controls, "-" for one without: the controls' first letters, and the
// member index of output controls.
std::string describeControls(const json& channels, bool withIndex)
{
    Strings words;
    for (const auto& channel : channels)
    {
        // Channels of other types get no word at all, not even "-". That includes
        // "analogue-internal", so the words line up with the plain analogue channels only.
        if (channel.at("type") != "analogue")
            continue;
        std::string word;
        // -1 means that no control was found, since 0 is a valid index, as in "lme0".
        int index = -1;
        // This list fixes the order of the letters, whatever the order in the document. The six
        // first letters all differ, so a word such as "ipv" can only mean instrument, pad and
        // velvane.
        for (const auto* name : { "instrument", "pad", "velvane", "level", "mute", "enable-hardware-control" })
            if (channel.contains("controls") && channel["controls"].contains(name))
            {
                word += name[0];
                // Each control found replaces the index, so the number in the word belongs to the
                // last one found in the order above.
                index = channel["controls"][name].at("index").get<int>();
            }
        if (withIndex && index >= 0)
            word += std::to_string(index);
        words.push_back(word.empty() ? "-" : word);
    }
    return fmt::format("{}", fmt::join(words, " "));
}

// "mixerState 244 [3, 8] 72": offset, shape and size of a member.
std::string describeMember(const json& members, const char* name)
{
    // Written as text, so that the failed comparison names the member. The check has to come first
    // because [] on a constant JSON object requires the key to exist.
    if (! members.contains(name))
        return fmt::format("{} absent", name);
    const auto& member = members[name];
    // A member without a shape prints "[]", from the empty default.
    return fmt::format("{} {} {} {}", name, member.at("offset").get<int>(),
        member.value("array-shape", std::vector<int> {}), member.at("size").get<int>());
}

// Keeps the document order, so the comparisons check the order as well as the names.
Strings names(const json& list)
{
    Strings result;
    for (const auto& entry : list)
        result.push_back(entry.at("name").get<std::string>());
    return result;
}

// The expectations for one product. An empty text or list states that the product has nothing of
// that kind.
struct DescriptionCase
{
    vov::ProductId productId;
    // Returns the description of this one product; the test compares it with the one found through
    // the product identifier.
    Metadata (*accessor)();
    const char* productName;
    std::string sources;
    std::string destinations;
    Strings clocks;
    // Only the number of pairs, whereas the stereo destinations are given by name and in order.
    std::size_t stereoSources;
    Strings stereoDestinations;
    Strings mixes;
    // Words from describeControls: inputs without the member index, outputs with it.
    const char* inputControls;
    const char* outputControls;
    // The mixer members packed behind "appVersion": their offsets prove the packing and the
    // array shapes.
    Strings mixerMembers;
};

const Strings mixesAToC { "Mix A", "Mix B", "Mix C" };
const Strings mixesAToE { "Mix A", "Mix B", "Mix C", "Mix D", "Mix E" };
const Strings adatPairs { "ADAT 1 - 2", "ADAT 3 - 4", "ADAT 5 - 6", "ADAT 7 - 8" };
const Strings allClocks { "Internal", "S/PDIF", "ADAT" };

// Takes the first list by value, so the copy can be extended and returned while the shared
// constants stay as they are.
template <typename T>
std::vector<T> joined(std::vector<T> first, const std::vector<T>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

const char* const vorstenDalvoSources = "Analogue 1-2@128, S/PDIF 1-2@384, ADAT 1-8@512, USB 1-4@1536, Mixer 1-10@768";
// Also used by the Tamberly Narvo rows of both generations, so a change here reaches more than the
// Vorsten rows.
const char* const tarvoSources = "Analogue 1-8@128, S/PDIF 1-2@384, ADAT 1-8@512, USB 1-8@1536, Mixer 1-10@768";
// Shared by the Vorsten Ostvo rows and the second-generation Tamberly Vesk.
const char* const ostvoSources = "Analogue 1-8@128, S/PDIF 1-2@384, ADAT 1-8@512, USB 1-20@1536, Mixer 1-10@768";
// The names from Monitor 7 on do not end in a plain number, so describeChannels writes each with
// its own pin. The pins still carry on: Monitor 6 is on 133 and Monitor 7 on 134.
const char* const tenMonitors = "Monitor 1-6@128, Monitor 7 / HP 1L@134, Monitor 8 / HP 1R@135, "
                                "Monitor 9 / HP 2L@136, Monitor 10 / HP 2R@137";
const char* const fourMonitorsHp = "Monitor 1-2@128, Monitor 3 / HP L@130, Monitor 4 / HP R@131";
const char* const headphones = "Headphone 1L@130, Headphone 1R@131, Headphone 2L@132, Headphone 2R@133";
// Ends with the S/PDIF pair, so the ADAT pairs and the loopback can be appended in the expected
// order.
const Strings tenMonitorPairs { "Monitor 1 - 2", "Monitor 3 - 4", "Monitor 5 - 6", "Monitor 7 - 8 / HP 1",
    "Monitor 9 - 10 / HP 2", "S/PDIF 1 - 2" };

// Rows of the Tamberly products. Loopback channels take the pins of two USB channels, which leaves
// a gap in the USB numbers: for Gen3 Vesk, USB 1-8 end on pin 1543, Loopback 1-2 have 1544 and
// 1545, and the next channel is USB 11 on 1546, which is 1536 + 10.
const std::vector<DescriptionCase>& descriptionCases()
{
    // Built on the first call and then kept. The mixer members of a row can be checked by adding
    // up: for Gen3 Quarn, mixerState has 3 * 8 elements of 3 bytes, 72 in all, so appSplitToMono
    // starts at 244 + 72 = 316, appMixerSplitToMono at 316 + 3 = 319 and mixBusStates at 319 + 5 =
    // 324. The first dimension of mixerState is the number of mixes, and mixBusStates has two
    // elements for each mix.
    static const std::vector<DescriptionCase> cases {
        { products::Tamberly_Gen3_Pimo, vov::tamberly3rdGen::tamberlyPimoMetadata, "Tamberly Pimo 3rd Gen",
            "Analogue 1-2@128", "", { "Internal" }, 0, {}, {}, "v i", "", {} },
        { products::Tamberly_Gen3_Duon, vov::tamberly3rdGen::tamberlyDuonMetadata, "Tamberly Duon 3rd Gen",
            "Analogue 1-2@128", "", { "Internal" }, 0, {}, {}, "iv iv", "", {} },
        { products::Tamberly_Gen3_Quarn, vov::tamberly3rdGen::tamberlyQuarnMetadata, "Tamberly Quarn 3rd Gen",
            "Analogue 1-4@128, USB 1-4@1536, Mixer 1-6@768",
            fmt::format("{}, USB 1-4@1536, Loopback 1-2@1540, Mixer 1-8@768", fourMonitorsHp), { "Internal" }, 4,
            { "Monitor 1 - 2", "Monitor 3 - 4 / HP", "Loopback" }, mixesAToC, "ipv ipv - -", "- - - -",
            { "mixerState 244 [3, 8] 72", "appSplitToMono 316 [3] 3", "appMixerSplitToMono 319 [5] 5",
                "mixBusStates 324 [6] 18" } },
        { products::Tamberly_Gen3_Ocren, vov::tamberly3rdGen::tamberlyOcrenMetadata, "Tamberly Ocren 3rd Gen",
            "Analogue 1-6@128, S/PDIF 1-2@384, USB 1-6@1536, Mixer 1-8@768",
            "Monitor 1-2@128, Monitor 3 / HP L@130, Monitor 4 / HP R@131, S/PDIF 1-2@384, USB 1-8@1536, "
            "Loopback 1-2@1544, Mixer 1-8@768",
            { "Internal", "S/PDIF" }, 7, { "Monitor 1 - 2", "Monitor 3 - 4 / HP", "S/PDIF 1 - 2", "Loopback" },
            { "Mix A", "Mix B", "Mix C", "Mix D" }, "ipv ipv - - - -", "- - - -",
            { "mixerState 244 [4, 8] 96", "appSplitToMono 340 [4] 4", "appMixerSplitToMono 344 [7] 7",
                "mixBusStates 351 [8] 24" } },
        { products::Tamberly_Gen3_Narvo, vov::tamberly3rdGen::tamberlyNarvoMetadata, "Tamberly Narvo 3rd Gen",
            tarvoSources,
            "Monitor 1-2@128, Monitor 3-4@134, Headphone 1L@130, Headphone 1R@131, Headphone 2L@132, "
            "Headphone 2R@133, S/PDIF 1-2@384, USB 1-10@1536, Loopback 1-2@1546, USB 13-20@1548, Mixer 1-20@768",
            allClocks, 13,
            { "Monitor 1 - 2", "Monitor 3 - 4", "Headphones 1", "Headphones 2", "S/PDIF 1 - 2", "Loopback" }, mixesAToE,
            "ipv ipv pv pv - - - -", "lme0 lme1 lme6 lme7 - - - -",
            { "mixerState 244 [5, 20] 300", "appSplitToMono 544 [6] 6", "appMixerSplitToMono 550 [13] 13",
                "mixBusStates 563 [10] 30" } },
        { products::Tamberly_Gen3_Vesk, vov::tamberly3rdGen::tamberlyVeskMetadata, "Tamberly Vesk 3rd Gen",
            "Analogue 1-8@128, S/PDIF 1-2@384, ADAT 1-8@512, USB 1-20@1536, Tamberly Internal Mic@136, @137, "
            "Mixer 1-12@768",
            fmt::format("{}, S/PDIF 1-2@384, ADAT 1-8@512, USB 1-8@1536, Loopback 1-2@1544, USB 11-20@1546, "
                        "Mixer 1-25@768",
                tenMonitors),
            allClocks, 19, joined(joined(tenMonitorPairs, adatPairs), Strings { "Loopback" }),
            { "Mix A", "Mix B", "Mix C", "Mix D", "Mix E", "Mix F" }, "ipv ipv pv pv pv pv pv pv",
            "lme0 lme1 lme2 lme3 le4 le5 le6 le7 le8 le9",
            { "mixerState 244 [6, 24] 432", "appSplitToMono 676 [11] 11", "appMixerSplitToMono 687 [19] 19",
                "mixBusStates 706 [12] 36" } },
        { products::Tamberly_Gen2_Sefra, vov::tamberly3rdGen::tamberlySefrag2Metadata, "Tamberly Sefra 2nd Gen",
            "Analogue 1-4@128, S/PDIF 1-2@384, USB 1-6@1536, Mixer 1-10@768",
            "Monitor 1 / HP 1L@128, Monitor 2 / HP 1R@129, Monitor 3 / HP 2L@130, Monitor 4 / HP 2R@131, "
            "S/PDIF 1-2@384, USB 1-6@1536, Mixer 1-12@768",
            { "Internal", "S/PDIF" }, 6, { "Monitor 1 - 2 / HP 1", "Monitor 3 - 4 / HP 2", "S/PDIF 1 - 2" }, mixesAToE,
            "ip ip - -", "lme0 lme1 lme2 lme3",
            { "mixerState 160 [5, 18] 270", "appSplitToMono 430 [3] 3", "appMixerSplitToMono 433 [6] 6",
                "mixBusStates 439 [10] 30" } },
        { products::Tamberly_Gen2_Narvo, vov::tamberly3rdGen::tamberlyNarvog2Metadata, "Tamberly Narvo 2nd Gen",
            tarvoSources, fmt::format("Monitor 1-2@128, {}, S/PDIF 1-2@384, USB 1-18@1536, Mixer 1-18@768", headphones),
            allClocks, 13, { "Monitor 1 - 2", "Headphones 1", "Headphones 2", "S/PDIF 1 - 2" }, mixesAToE,
            "ip ip p p - - - -", "lme0 lme1 - - - -",
            { "mixerState 160 [5, 18] 270", "appSplitToMono 430 [4] 4", "appMixerSplitToMono 434 [13] 13",
                "mixBusStates 447 [10] 30" } },
        { products::Tamberly_Gen2_Vesk, vov::tamberly3rdGen::tamberlyVeskg2Metadata, "Tamberly Vesk 2nd Gen",
            ostvoSources, fmt::format("{}, S/PDIF 1-2@384, ADAT 1-8@512, USB 1-18@1536, Mixer 1-18@768", tenMonitors),
            allClocks, 19, joined(tenMonitorPairs, adatPairs), mixesAToE, "- - - - - - - -",
            "lme0 lme1 lme2 lme3 lme4 lme5 lme6 lme7 lme8 lme9",
            { "mixerState 160 [5, 18] 270", "appSplitToMono 430 [10] 10", "appMixerSplitToMono 440 [19] 19",
                "mixBusStates 459 [10] 30" } },
    };
    return cases;
}

// The Vorsten documents of one size class are one table row for each family.
std::vector<DescriptionCase> vorstenCases()
{
    // These three rows have no identifier, accessor or name yet; add sets them on a copy for each
    // product. They must not get into the list as they are, because the test calls the accessor.
    const DescriptionCase dalvo { 0, nullptr, nullptr, vorstenDalvoSources,
        fmt::format("{}, USB 1-12@1536, Mixer 1-16@768", fourMonitorsHp), allClocks, 8,
        { "Monitor 1 - 2", "Monitor 3 - 4 / HP" }, mixesAToE, "iv iv", "lme0 lme1 lme2 lme3",
        { "mixerState 168 [5, 18] 270", "appSplitToMono 438 [2] 2", "appMixerSplitToMono 440 [8] 8",
            "mixBusStates 448 [10] 30" } };
    // The output controls show three kinds of output: Monitor 1-2 have level, mute and hardware
    // control, the next two lack mute, and Headphone 2L and 2R have level only.
    const DescriptionCase tarvo { 0, nullptr, nullptr, tarvoSources,
        "Monitor 1-2@128, Monitor 3 / HP 1L@130, Monitor 4 / HP 1R@131, Headphone 2L@132, Headphone 2R@133, "
        "S/PDIF 1-2@384, USB 1-18@1536, Mixer 1-18@768",
        allClocks, 13, { "Monitor 1 - 2", "Monitor 3 - 4 / HP 1", "Headphones 2", "S/PDIF 1 - 2" }, mixesAToE,
        "iv iv v v - - - -", "lme0 lme1 le2 le3 l4 l5",
        { "mixerState 168 [5, 18] 270", "appSplitToMono 438 [4] 4", "appMixerSplitToMono 442 [13] 13",
            "mixBusStates 455 [10] 30" } };
    // The offsets add up here too: 168 + 270 = 438, 438 + 10 = 448 and 448 + 19 = 467. The 10 and
    // 19 elements equal the numbers of stereo destinations and stereo sources in the row.
    const DescriptionCase ostvo { 0, nullptr, nullptr, ostvoSources,
        fmt::format("{}, S/PDIF 1-2@384, ADAT 1-8@512, USB 1-18@1536, Mixer 1-18@768", tenMonitors), allClocks, 19,
        joined(tenMonitorPairs, adatPairs), mixesAToE, "iv iv v v v v v v",
        "lme0 lme1 lme2 lme3 le4 le5 le6 le7 le8 le9",
        { "mixerState 168 [5, 18] 270", "appSplitToMono 438 [10] 10", "appMixerSplitToMono 448 [19] 19",
            "mixBusStates 467 [10] 30" } };
    std::vector<DescriptionCase> cases;
    // Takes the row by value, so the copy can be completed and moved into the list while the
    // original remains usable for the second family.
    const auto add = [&cases](DescriptionCase c, vov::ProductId id, Metadata (*accessor)(), const char* name)
    {
        c.productId = id;
        c.accessor = accessor;
        c.productName = name;
        cases.push_back(std::move(c));
    };
    add(dalvo, products::VorstenPlus_Dalvo, vov::tamberly3rdGen::vorstenPlusDalvoMetadata, "Vorsten+ Dalvo");
    add(tarvo, products::VorstenPlus_Tarvo, vov::tamberly3rdGen::vorstenPlusTarvoMetadata, "Vorsten+ Tarvo");
    add(ostvo, products::VorstenPlus_Ostvo, vov::tamberly3rdGen::vorstenPlusOstvoMetadata, "Vorsten+ Ostvo");
    add(dalvo, products::Vorsten_Dalvo_Usb, vov::tamberly3rdGen::vorstenUsbDalvoMetadata, "Vorsten Dalvo USB");
    add(tarvo, products::Vorsten_Tarvo_Usb, vov::tamberly3rdGen::vorstenUsbTarvoMetadata, "Vorsten Tarvo USB");
    add(ostvo, products::Vorsten_Ostvo_Usb, vov::tamberly3rdGen::vorstenUsbOstvoMetadata, "Vorsten Ostvo USB");
    return cases;
}

std::vector<DescriptionCase> allDescriptionCases()
{
    return joined(descriptionCases(), vorstenCases());
}

// "enablePhantomPower uint8@156{bank1,bank2}", or "name -" for a member the model lacks.
std::string describeMemberKind(const json& members, const std::string& name)
{
    if (! members.contains(name))
        return name + " -";
    const auto& member = members[name];
    auto text = fmt::format("{} {}@{}", name, member.at("type").get<std::string>(), member.at("offset").get<int>());
    // Only members with a shape get one in the text: a single flag reads "bool@156", an array of
    // two bits "bit@8[2]".
    if (member.contains("array-shape"))
        text += fmt::format("{}", member["array-shape"].get<std::vector<int>>());
    if (member.contains("bits"))
    {
        // Iterating over a JSON object yields the keys in alphabetical order, so the text does not
        // depend on their order in the document. The bit numbers themselves are not part of the
        // result.
        Strings bits;
        for (const auto& [bit, index] : member["bits"].items())
            bits.push_back(bit);
        // Two braces in a format string print one, so the three on each side put literal braces
        // around the joined names.
        text += fmt::format("{{{}}}", fmt::join(bits, ","));
    }
    return text;
}

// The type a channel's name implies.
std::string expectedTypeOf(const std::string& name)
{
    // Apart from the empty one, no prefix here is the start of another, so the order in which the
    // map is searched does not affect the result. A new prefix should keep to this.
    const std::map<std::string, std::string, std::less<>> byPrefix { { "Analogue", "analogue" }, { "S/PDIF", "spdif" },
        { "ADAT", "adat" }, { "USB", "host" }, { "Loopback", "host" }, { "Mixer", "mixer" }, { "Monitor", "analogue" },
        { "Headphone", "analogue" }, { "Tamberly Internal Mic", "analogue-internal" }, { "", "analogue-internal" } };
    // The empty prefix would match every name and, being sorted first, would hide all the others.
    // It is skipped here, and an empty name is answered after the loop.
    for (const auto& [prefix, type] : byPrefix)
        if (! prefix.empty() && name.starts_with(prefix))
            return type;
    // A name with a prefix not listed above gives "unknown", which is none of the types that the
    // jq filter accepts.
    return name.empty() ? "analogue-internal" : "unknown";
}

// Runs jq over the text with the filter; its compact output, or why it did not run.
std::string runJq(const std::string& filter, std::string_view text)
{
    // With -c, jq prints its result on one line, so a document without faults gives exactly "[]"
    // and a line break.
    const auto result = testsupport::runProcess({ "jq", "-c", filter }, text);
    // A failed run is returned as text, so the comparison in the test fails and shows the reason.
    if (result.exitCode != 0)
        return fmt::format(
            "jq failed ({}; it is installed by scripts/install-deps.sh): {}", result.exitCode, result.output);
    return result.output;
}

// The structure every built-in description must have, checked by a reader other than ours: each
// line of the result names one fault.
const char* const descriptionStructure = R"jq(
def spec: ."device-specification";
def count: reduce (."array-shape" // [])[] as $d (1; . * $d);
def elementSize: {"bool": 1, "uint8": 1, "int8": 1, "int16": 2, "uint32": 4, "appSpaceMixerChannelParams": 3}[.type];
def pairFaults($pairs; $channels): $pairs[]? as $pair | ($channels | map(.name)) as $names
    | ($names | index($pair.left)) as $left
    | select($left == null or $names[$left + 1] != $pair.right) | "pair \($pair.name)";
.structs.APP_SPACE.members as $members
| [
    (keys | select(. != ["device-specification", "enums", "structs"]) | "top-level keys \(.)"),
    (.enums | select(. != {"eDEV_KDP_USER_MESSAGE_TYPE": {"type": "uint8", "enumerators": {"eMSG_FLASH_CTRL": 6}}})
        | "enums"),
    (spec."available-sample-rates" | select(. != [44100, 48000, 88200, 96000, 176400, 192000]) | "sample rates"),
    (spec."product-name" | select(type != "string" or length == 0) | "product name"),
    (spec.clocks | select(.[0] != {"name": "Internal", "id": 41} or (map(.name) - ["Internal", "S/PDIF", "ADAT"]) != []
        or map(.id) != (map(.id) | sort)) | "clocks"),
    ((spec.sources, spec.destinations) | map(."router-pin") | select(length != (unique | length)) | "pins repeat"),
    ((spec.sources + spec.destinations)[] | select((.name | type) != "string" or (."router-pin" | type) != "number"
        or (.type | IN("analogue", "analogue-internal", "spdif", "adat", "host", "mixer") | not)) | "channel \(.name)"),
    ((spec.sources + spec.destinations)[] | select(has("peak-index") or has("static-source")) | "extra key on \(.name)"),
    (spec.sources[] | select((.type == "mixer") != has("mixer-output-index") or has("mixer-input-index"))
        | "mixer index of source \(.name)"),
    (spec.destinations[] | select((.type == "mixer") != has("mixer-input-index") or has("mixer-output-index"))
        | "mixer index of destination \(.name)"),
    ([spec.sources, spec.destinations, spec."stereo-sources", spec."stereo-destinations"][] | .[]?
        | select(has("controls")) | .name as $owner | .controls | to_entries[] | .value.member as $member
        | select(.value.struct != "APP_SPACE" or ($members | has($member) | not)
            or (.value.index | type) != "number" or .value.index >= ($members[$member] | count))
        | "control \(.key) of \($owner)"),
    pairFaults(spec."stereo-sources"; spec.sources),
    pairFaults(spec."stereo-destinations"; spec.destinations),
    (spec.mixes[]? as $mix | [spec.sources[] | select(.type == "mixer") | .name]
        | select(index($mix."mixer-source-left") == null or index($mix."mixer-source-right") == null)
        | "mix \($mix.name)"),
    ($members | to_entries[] | select((.value.offset | type) != "number"
        or .value.size != (.value | if .type == "bit" then 1 else elementSize * count end)) | "size of \(.key)"),
    ([$members | to_entries[] | {name: .key, start: .value.offset, end: (.value.offset + .value.size)}] | sort_by(.start)
        | . as $sorted | range(1; length) | select($sorted[.].start < $sorted[. - 1].end)
        | "\($sorted[. - 1].name) overlaps \($sorted[.].name)")
  ]
)jq";

} // namespace

TEST(ThirdGenDescriptions, EveryModelDescribesTheChannelsPairsMixesAndMixerMembersOfItsTables)
{
    const auto cases = allDescriptionCases();
    // 9 rows for Tamberly and 6 for Vorsten products. A row lost from either list would otherwise
    // go unnoticed.
    ASSERT_EQ(cases.size(), 15u);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.productName);
        const auto metadata = vov::tamberly3rdGen::getMetadata(c.productId);
        // The product's own accessor and the lookup by identifier must lead to the same document,
        // so two products swapped in the lookup are found here.
        EXPECT_EQ(c.accessor().asJson(), metadata.asJson());
        const auto& device = metadata.asJson().at("device-specification");
        EXPECT_EQ(kdp::metadata::getProductName(metadata), c.productName);
        // at() throws if a list is missing. The [] used on the same lists further down depends on
        // that, since it has no defined result for a missing key of a constant object.
        EXPECT_EQ(describeChannels(device.at("sources")), c.sources);
        EXPECT_EQ(describeChannels(device.at("destinations")), c.destinations);
        EXPECT_EQ(names(device.at("clocks")), c.clocks);
        EXPECT_EQ(describeControls(device["sources"], false), c.inputControls);
        EXPECT_EQ(describeControls(device["destinations"], true), c.outputControls);
        for (const auto* list : { "sources", "destinations" })
            for (const auto& channel : device[list])
            {
                const auto name = channel.at("name").get<std::string>();
                EXPECT_EQ(channel.at("type"), expectedTypeOf(name)) << name;
                // The loop variable is a character pointer, so one side has to be a std::string
                // for the text to be compared and not the address. Mixer sources carry an output
                // index, mixer destinations an input index.
                const auto* mixerIndex = list == std::string("sources") ? "mixer-output-index" : "mixer-input-index";
                if (name.starts_with("Mixer "))
                {
                    // Channel numbers start at 1 and mixer indices at 0, so "Mixer 5" must have
                    // index 4. A missing key gives -1, which no number from 1 on can match.
                    EXPECT_EQ(channel.value(mixerIndex, -1), std::stoi(name.substr(6)) - 1) << name;
                }
            }

        // The device layer's own reading: every channel has a known type, and every pair and mix
        // resolves to channels of the lists.
        const auto inputs = vov::kdp::metadata::getInputChannels(metadata);
        const auto outputs = vov::kdp::metadata::getOutputChannels(metadata);
        // A channel that the device layer left out would make its list shorter than the one in the
        // document.
        EXPECT_EQ(inputs.size(), device["sources"].size());
        EXPECT_EQ(outputs.size(), device["destinations"].size());
        EXPECT_EQ(vov::kdp::metadata::getInputLinks(metadata, inputs).size(), c.stereoSources);
        Strings outputLinks;
        for (const auto& link : vov::kdp::metadata::getOutputLinks(metadata, outputs))
            outputLinks.push_back(link.getName());
        // Checks the order of the links too, because both lists are compared element by element.
        EXPECT_EQ(outputLinks, c.stereoDestinations);
        Strings mixes;
        for (const auto& mix : vov::kdp::metadata::getMixes(metadata))
            mixes.push_back(mix.name);
        EXPECT_EQ(mixes, c.mixes);

        const auto& members = metadata.asJson().at("structs").at("APP_SPACE").at("members");
        Strings mixerMembers;
        // mixerState alone decides whether the members are described. Without it the list stays
        // empty, as the Pimo and Duon rows expect; if it is there but one of the others is not,
        // describeMember writes "absent" and the comparison fails.
        if (members.contains("mixerState"))
            for (const auto* name : { "mixerState", "appSplitToMono", "appMixerSplitToMono", "mixBusStates" })
                mixerMembers.push_back(describeMember(members, name));
        EXPECT_EQ(mixerMembers, c.mixerMembers);
        // Every member has a type that the app space can read.
        const kdp::appspace::MembersAccess access(metadata);
        EXPECT_EQ(access.getMemberNames().size(), members.size());
    }
}

TEST(ThirdGenDescriptions, PhantomPowerDigitalIoAndModelMembersFollowTheLayoutOfEachModel)
{
    // Fixes the order of the texts in every row below, because the loop describes the members in
    // this order.
    const Strings memberNames { "enablePhantomPower", "phantomPowerMode", "audioConfig", "inputAudioConfig",
        "outputAudioConfig", "instrument", "velvane", "talkbackMixMixerSource", "appMagic" };
    // Pimo and Duon differ only in the shape of velvane, one element against two; instrument has
    // two elements in both.
    const auto smallModel = [](const char* velvane)
    {
        return Strings { "enablePhantomPower bool@6", "phantomPowerMode -", "audioConfig -", "inputAudioConfig -",
            "outputAudioConfig -", "instrument bit@8[2]", velvane, "talkbackMixMixerSource -", "appMagic -" };
    };
    // Quarn and Ocren have a single phantom power flag. Narvo and Vesk have a byte at the same
    // offset, 156, with a bit for each of two banks, so the type has to be checked along with the
    // offset.
    const Strings plainPhantom { "enablePhantomPower bool@156", "phantomPowerMode -", "audioConfig -",
        "inputAudioConfig -", "outputAudioConfig -", "instrument -", "velvane -", "talkbackMixMixerSource -",
        "appMagic uint32@236" };
    // The two rows made from this differ only in the talkback member, which Vesk has at offset 173
    // and Narvo lacks.
    const auto bankedPhantom = [](const char* talkback)
    {
        return Strings { "enablePhantomPower uint8@156{bank1,bank2}", "phantomPowerMode -", "audioConfig uint8@148",
            "inputAudioConfig -", "outputAudioConfig -", "instrument -", "velvane -", talkback, "appMagic uint32@236" };
    };
    // Offset 148 holds phantomPowerMode here but audioConfig in the third-generation Narvo and
    // Vesk, so an offset taken from the other generation would reach a different member.
    const Strings secondGen { "enablePhantomPower -", "phantomPowerMode uint8@148", "audioConfig uint8@140",
        "inputAudioConfig -", "outputAudioConfig -", "instrument -", "velvane -", "talkbackMixMixerSource -",
        "appMagic uint32@152" };
    // Inputs and outputs have a configuration member each in place of the common audioConfig, and
    // the one for outputs comes first in memory, at 140 against 158.
    const Strings vorsten { "enablePhantomPower -", "phantomPowerMode -", "audioConfig -", "inputAudioConfig uint8@158",
        "outputAudioConfig uint8@140", "instrument -", "velvane -", "talkbackMixMixerSource -", "appMagic uint32@160" };
    struct Case
    {
        vov::ProductId productId;
        Strings members;
    };
    // The Vorsten+ products have no row here, because another test requires their documents to
    // equal those of the USB models in all but the product name.
    const Case cases[] = {
        { products::Tamberly_Gen3_Pimo, smallModel("velvane bit@9[1]") },
        { products::Tamberly_Gen3_Duon, smallModel("velvane bit@9[2]") },
        { products::Tamberly_Gen3_Quarn, plainPhantom },
        { products::Tamberly_Gen3_Ocren, plainPhantom },
        { products::Tamberly_Gen3_Narvo, bankedPhantom("talkbackMixMixerSource -") },
        { products::Tamberly_Gen3_Vesk, bankedPhantom("talkbackMixMixerSource uint8@173") },
        { products::Tamberly_Gen2_Sefra, secondGen },
        { products::Tamberly_Gen2_Narvo, secondGen },
        { products::Tamberly_Gen2_Vesk, secondGen },
        { products::Vorsten_Dalvo_Usb, vorsten },
        { products::Vorsten_Tarvo_Usb, vorsten },
        { products::Vorsten_Ostvo_Usb, vorsten },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(fmt::format("product {:#06x}", c.productId));
        const auto metadata = vov::tamberly3rdGen::getMetadata(c.productId);
        const auto& members = metadata.asJson().at("structs").at("APP_SPACE").at("members");
        Strings described;
        for (const auto& name : memberNames)
            described.push_back(describeMemberKind(members, name));
        EXPECT_EQ(described, c.members);
    }
}

TEST(ThirdGenDescriptions, ProductsWithoutABuiltInDescriptionGetAnEmptyOne)
{
    for (const vov::ProductId productId : { 0x4E02u, 0x4E05u, 0x4E09u, 0x4E16u, 0x4E1Au, 0u, 0xFFFFFFFFu })
    {
        SCOPED_TRACE(productId);
        const auto metadata = vov::tamberly3rdGen::getMetadata(productId);
        // An empty object and a null value are not equal in this comparison, so the result must be
        // a document of the right type and not just lack content.
        EXPECT_EQ(metadata.asJson(), json::object());
    }
}

TEST(ThirdGenDescriptions, TheTwoVorstenFamiliesShareEachSizeClassButTheProductName)
{
    const std::pair<Metadata (*)(), Metadata (*)()> pairs[] = {
        { vov::tamberly3rdGen::vorstenUsbDalvoMetadata, vov::tamberly3rdGen::vorstenPlusDalvoMetadata },
        { vov::tamberly3rdGen::vorstenUsbTarvoMetadata, vov::tamberly3rdGen::vorstenPlusTarvoMetadata },
        { vov::tamberly3rdGen::vorstenUsbOstvoMetadata, vov::tamberly3rdGen::vorstenPlusOstvoMetadata },
    };
    for (const auto& [usb, plus] : pairs)
    {
        // These are copies, so removing keys below leaves the source documents alone.
        auto usbDocument = usb().asJson();
        auto plusDocument = plus().asJson();
        // Has to read the name before it is erased below.
        SCOPED_TRACE(usbDocument["device-specification"]["product-name"].get<std::string>());
        // The documents must differ before the product name is removed and be equal afterwards,
        // which proves that the name is the only difference.
        EXPECT_NE(usbDocument, plusDocument);
        usbDocument["device-specification"].erase("product-name");
        plusDocument["device-specification"].erase("product-name");
        EXPECT_EQ(usbDocument, plusDocument);
    }
}

TEST(ThirdGenDescriptions, EveryBuiltInTextPassesTheStructuralCheckOfJq)
{
    // The texts go to jq as they are stored and not after a round trip through our own JSON
    // reader, so a text that jq cannot parse fails as well.
    const std::string_view* documents[] = { &texts::Tamberly_Pimo_3rd_Gen_json, &texts::Tamberly_Duon_3rd_Gen_json,
        &texts::Tamberly_Quarn_3rd_Gen_json, &texts::Tamberly_Ocren_3rd_Gen_json, &texts::Tamberly_Narvo_3rd_Gen_json,
        &texts::Tamberly_Vesk_3rd_Gen_json, &texts::Tamberly_Sefra_2nd_Gen_json, &texts::Tamberly_Narvo_2nd_Gen_json,
        &texts::Tamberly_Vesk_2nd_Gen_json, &texts::Vorsten_Plus_Dalvo_json, &texts::Vorsten_Plus_Tarvo_json,
        &texts::Vorsten_Plus_Ostvo_json, &texts::Vorsten_USB_Dalvo_json, &texts::Vorsten_USB_Tarvo_json,
        &texts::Vorsten_USB_Ostvo_json };
    // The filter gathers its fault texts in one array. It works out each size from type and shape:
    // mixerState of Gen3 Quarn must give 3 * 8 * 3 = 72, while a bit member must give 1 whatever
    // its shape. It then sorts the members by offset and reports one that starts before its
    // predecessor ends. The channels of a stereo pair must be neighbours in the channel list, left
    // before right.
    for (const auto* document : documents)
    {
        SCOPED_TRACE(json::parse(*document)["device-specification"]["product-name"].get<std::string>());
        // For each control, the filter looks up the member it names and compares the index with
        // the number of elements: for a member of shape [5], an index of 5 is reported. A member
        // without a shape counts as one element.
        EXPECT_EQ(runJq(descriptionStructure, *document), "[]\n");
    }

    // The check itself finds a fault: controls that name a member the description lacks.
    auto broken = json::parse(texts::Tamberly_Quarn_3rd_Gen_json);
    // A filter that returned an empty array for any input would pass the loop above, but not this
    // case.
    broken["structs"]["APP_SPACE"]["members"].erase("appMixerSplitToMono");
    // Searches for this one text, so further faults in the result do not matter.
    EXPECT_NE(runJq(descriptionStructure, broken.dump()).find("control mixer-split-to-mono of Analogue 1 - 2"),
        std::string::npos);
}

} // namespace thirdGenDescriptionTests
