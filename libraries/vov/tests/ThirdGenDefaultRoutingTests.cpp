/*
 * Checks which source feeds each mixer input and each output by default, product by product, and
 * how channels are found by name. The channel lists come from a product's built-in metadata and go
 * to the routing function together with the product identifier. The identifiers in the result are
 * then turned back into names, so a table of short texts can state the expected routings in order.
 * Further cases pin exact identifiers for two models, expect no routings for some products, and
 * take a channel away to see what becomes of its routing.
 */
#include "vov/KnownProductIds.h"
#include "vov/description/DeviceFacts.h"
#include "vov/families/tamberly3rdGen/BuiltInMetadata.h"
#include "vov/families/tamberly3rdGen/DefaultRoutings.h"

#include "kdp/metadata/Metadata.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace thirdGenDefaultRoutingTests
{

namespace
{

using Strings = std::vector<std::string>;
using Inputs = std::vector<vov::Channel<vov::SourceId>>;
using Outputs = std::vector<vov::Channel<vov::DestinationId>>;
using NamePair = std::pair<std::string, std::string>;

// "Analogue 1-2, Tamberly Internal Mic" as the names it stands for.
Strings expandNames(const std::string& runs)
{
    Strings names;
    std::istringstream stream(runs);
    for (std::string run; std::getline(stream, run, ',');)
    {
        // Runs are separated by a comma and a blank, so all but the first start with a blank that
        // would otherwise end up in the names.
        run.erase(0, run.find_first_not_of(' '));
        const auto blank = run.rfind(' ');
        // Looks for the dash only from the last blank on. "Tamberly Internal Mic" has none there
        // and is kept whole, as is a name with a single number.
        const auto dash = run.find('-', blank);
        if (dash == std::string::npos)
        {
            names.push_back(run);
            continue;
        }
        const auto prefix = run.substr(0, blank);
        // stoi stops at the first character that is no digit, so "1-4" gives 1 as the start, and
        // the text after the dash gives 4 as the end.
        for (int n = std::stoi(run.substr(blank + 1)); n <= std::stoi(run.substr(dash + 1)); ++n)
            names.push_back(fmt::format("{} {}", prefix, n));
    }
    return names;
}

// Returns the name of the first channel with this identifier. An identifier that no channel has
// comes back as "<0>" or the like, so a wrong routing shows as a readable difference in the
// comparison.
template <typename Channel, typename Id>
std::string nameOf(const std::vector<Channel>& channels, Id id)
{
    for (const auto& channel : channels)
        if (channel.getId() == id)
            return channel.getName();
    return fmt::format("<{}>", id.value());
}

struct Device
{
    Inputs inputs;
    Outputs outputs;
};

// Both lists come from the same metadata, so the identifiers in a routing made from them can be
// looked up in them again.
Device deviceOf(vov::ProductId productId)
{
    const auto metadata = vov::tamberly3rdGen::getMetadata(productId);
    return { vov::kdp::metadata::getInputChannels(metadata), vov::kdp::metadata::getOutputChannels(metadata) };
}

vov::Channel<vov::SourceId> input(vov::SourceId id, const char* name)
{
    return { id, vov::ChannelType::analogue, 0, name, "" };
}

} // namespace

TEST(ThirdGenDefaultRoutings, EachModelFeedsTheMixerThenMonitorsTheFirstMixThenLoopsBack)
{
    const NamePair monitors { "Monitor 1", "Monitor 2" };
    const NamePair monitorsHp { "Monitor 3 / HP L", "Monitor 4 / HP R" };
    const NamePair headphones1 { "Headphone 1L", "Headphone 1R" };
    const NamePair headphones2 { "Headphone 2L", "Headphone 2R" };
    const NamePair monitors7And8 { "Monitor 7 / HP 1L", "Monitor 8 / HP 1R" };
    const NamePair monitors9And10 { "Monitor 9 / HP 2L", "Monitor 10 / HP 2R" };
    namespace products = vov::KnownProductIds;
    struct Case
    {
        // Products that must get identical routings.
        std::vector<vov::ProductId> productIds;
        const char* mixerFeeds;
        // Left and right output of each pair. Mixer 1 feeds the left one and Mixer 2 the right
        // one, after all mixer feeds.
        std::vector<NamePair> outputPairs;
        bool loopback;
        // Total number of routings, written out as a check on the other columns: Gen3 Quarn has 8
        // feeds, 2 output pairs and 2 loopback channels, so 8 + 4 + 2 = 14.
        std::size_t count;
    };
    const Case cases[] = {
        { { products::Tamberly_Gen3_Quarn }, "Analogue 1-4, USB 1-4", { monitors, monitorsHp }, true, 14 },
        { { products::Tamberly_Gen3_Ocren }, "Analogue 1-6, USB 1-2", { monitors, monitorsHp }, true, 14 },
        { { products::Tamberly_Gen3_Narvo }, "Analogue 1-8, S/PDIF 1-2, ADAT 1-8, USB 1-2",
            { monitors, headphones1, headphones2 }, true, 28 },
        { { products::Tamberly_Gen3_Vesk }, "Analogue 1-8, S/PDIF 1-2, ADAT 1-8, USB 1-6, Tamberly Internal Mic",
            { monitors, monitors7And8, monitors9And10 }, true, 33 },
        { { products::Tamberly_Gen2_Sefra }, "Analogue 1-4, S/PDIF 1-2, USB 1-6",
            { { "Monitor 1 / HP 1L", "Monitor 2 / HP 1R" }, { "Monitor 3 / HP 2L", "Monitor 4 / HP 2R" } }, false, 16 },
        { { products::Tamberly_Gen2_Narvo }, "Analogue 1-8, ADAT 1-8, USB 1-2", { monitors, headphones1, headphones2 },
            false, 24 },
        { { products::Tamberly_Gen2_Vesk }, "Analogue 1-8, ADAT 1-8, USB 1-2",
            { monitors, monitors7And8, monitors9And10 }, false, 24 },
        { { products::Vorsten_Dalvo_Usb, products::VorstenPlus_Dalvo }, "Analogue 1-2, S/PDIF 1-2, ADAT 1-8, USB 1-4",
            { monitors, monitorsHp }, false, 20 },
        { { products::Vorsten_Tarvo_Usb, products::VorstenPlus_Tarvo }, "Analogue 1-8, ADAT 1-8, USB 1-2",
            { monitors, { "Monitor 3 / HP 1L", "Monitor 4 / HP 1R" }, headphones2 }, false, 24 },
        { { products::Vorsten_Ostvo_Usb, products::VorstenPlus_Ostvo }, "Analogue 1-8, ADAT 1-8, USB 1-2",
            { monitors, monitors7And8, monitors9And10 }, false, 24 },
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> expected;
        const auto feeds = expandNames(c.mixerFeeds);
        // The position in the feed list decides the mixer input: for Gen3 Ocren, "USB 1" is the
        // seventh feed and goes to "Mixer 7".
        for (std::size_t k = 0; k < feeds.size(); ++k)
            expected.push_back(fmt::format("{} > Mixer {}", feeds[k], k + 1));
        for (const auto& [left, right] : c.outputPairs)
        {
            expected.push_back("Mixer 1 > " + left);
            expected.push_back("Mixer 2 > " + right);
        }
        if (c.loopback)
        {
            expected.push_back("USB 1 > Loopback 1");
            expected.push_back("USB 2 > Loopback 2");
        }
        // Ends the test if a table row disagrees with itself, before any product is compared with
        // a wrong expectation.
        ASSERT_EQ(expected.size(), c.count);

        vov::Routings first;
        for (const auto productId : c.productIds)
        {
            SCOPED_TRACE(fmt::format("product {:#06x}", productId));
            const auto device = deviceOf(productId);
            const auto routings = vov::getDefaultRoutings(productId, device.inputs, device.outputs);
            Strings routed;
            // Each destination may be fed only once; insert reports false for a repeated one.
            std::set<std::int32_t> destinations;
            for (const auto& routing : routings)
            {
                routed.push_back(fmt::format("{} > {}", nameOf(device.inputs, vov::SourceId(routing.source)),
                    nameOf(device.outputs, vov::DestinationId(routing.destination))));
                EXPECT_TRUE(destinations.insert(routing.destination.value()).second) << routed.back();
            }
            // Compares the order of the routings as well as their content.
            EXPECT_EQ(routed, expected);
            // The USB and "+" models of one size class share the list, identifiers included.
            if (first.empty())
                first = routings;
            EXPECT_EQ(routings, first);
        }
    }
}

TEST(ThirdGenDefaultRoutings, TheNarvoHeadphonesAndTheVeskTalkbackMicrophoneAreRoutedByTheirPins)
{
    const auto narvo = deviceOf(vov::KnownProductIds::Tamberly_Gen3_Narvo);
    const auto narvoRoutings
        = vov::getDefaultRoutings(vov::KnownProductIds::Tamberly_Gen3_Narvo, narvo.inputs, narvo.outputs);
    // Has to end the test on a mismatch, because the indices below would reach past a shorter
    // list.
    ASSERT_EQ(narvoRoutings.size(), 28u);
    std::vector<std::int32_t> monitored;
    // The 20 mixer feeds (8 analogue, 2 S/PDIF, 8 ADAT, 2 USB) have indices 0 to 19, the three
    // output pairs 20 to 25, and the loopback 26 and 27.
    for (std::size_t i = 20; i < 26; ++i)
        monitored.push_back(narvoRoutings[i].destination.value());
    // Not "Monitor 3" and "Monitor 4" (134 and 135), which come before the headphones in the list.
    EXPECT_EQ(monitored, (std::vector<std::int32_t> { 128, 129, 130, 131, 132, 133 }));

    const auto vesk = deviceOf(vov::KnownProductIds::Tamberly_Gen3_Vesk);
    const auto veskRoutings
        = vov::getDefaultRoutings(vov::KnownProductIds::Tamberly_Gen3_Vesk, vesk.inputs, vesk.outputs);
    // Ahead of the microphone come 8 analogue, 2 S/PDIF, 8 ADAT and 6 USB feeds, 24 in all, so its
    // routing has index 24 and its destination is 768 + 24 = 792.
    ASSERT_EQ(veskRoutings.size(), 33u);
    // Mixer input index 24, the talkback source that first-time set-up names.
    EXPECT_EQ(veskRoutings[24], (vov::Routing { vov::ValidSourceId(136), vov::ValidDestinationId(768 + 24) }));
}

TEST(ThirdGenDefaultRoutings, ProductsWithoutAFactoryRoutingGetNone)
{
    // These lists do yield routings for their own product, so an empty result below comes from the
    // product identifier and not from missing channels.
    const auto quarn = deviceOf(vov::KnownProductIds::Tamberly_Gen3_Quarn);
    for (const vov::ProductId productId : { 0x4E10u, 0x4E11u, 0x4E02u, 0x4E05u, 0x4E09u, 0x4E1Au, 0u })
    {
        SCOPED_TRACE(productId);
        EXPECT_TRUE(vov::getDefaultRoutings(productId, quarn.inputs, quarn.outputs).empty());
    }
}

TEST(ThirdGenDefaultRoutings, ANameIsLookedUpAmongSetIdentifiersFirstMatchFirstAndAMissingOneGivesZero)
{
    // The first entry has the wanted name but a default identifier and is passed over, which makes
    // 7 the first match, ahead of 8. The last entry differs from "Analogue 2" only in case and
    // must not match.
    const Inputs inputs { input(vov::SourceId {}, "Analogue 1"), input(vov::SourceId(7), "Analogue 1"),
        input(vov::SourceId(8), "Analogue 1"), input(vov::SourceId(9), "analogue 2") };
    EXPECT_EQ(vov::getNamedChannel(inputs, "Analogue 1"), vov::ValidSourceId(7));
    EXPECT_EQ(vov::getNamedChannel(inputs, "Analogue 2"), vov::ValidSourceId(0));
    const Outputs outputs { { vov::DestinationId(3), vov::ChannelType::mixer, 0, "Mixer 1", "1" } };
    EXPECT_EQ(vov::getNamedChannel(outputs, "Mixer 1"), vov::ValidDestinationId(3));
    EXPECT_EQ(vov::getNamedChannel(outputs, "Mixer 2"), vov::ValidDestinationId(0));

    // A channel missing from the lists still gives its routing, with identifier 0.
    auto quarn = deviceOf(vov::KnownProductIds::Tamberly_Gen3_Quarn);
    // Removes the eighth feed: Analogue 1-4 have indices 0 to 3 and USB 1-4 have indices 4 to 7.
    std::erase_if(quarn.inputs, [](const auto& channel) { return channel.getName() == "USB 4"; });
    const auto routings
        = vov::getDefaultRoutings(vov::KnownProductIds::Tamberly_Gen3_Quarn, quarn.inputs, quarn.outputs);
    // The count stays at 14, so a missing channel does not move the routings behind it.
    ASSERT_EQ(routings.size(), 14u);
    EXPECT_EQ(routings[7], (vov::Routing { vov::ValidSourceId(0), vov::ValidDestinationId(768 + 7) }));
}

} // namespace thirdGenDefaultRoutingTests
