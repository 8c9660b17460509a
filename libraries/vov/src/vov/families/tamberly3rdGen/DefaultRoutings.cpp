#include "vov/families/tamberly3rdGen/DefaultRoutings.h"

#include "vov/ChannelFinders.h"
#include "vov/KnownProductIds.h"

#include <fmt/format.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

namespace vov
{

namespace
{

struct DefaultRoutingTable
{
    // Routed one to one onto "Mixer 1", "Mixer 2", ...
    std::vector<std::string> mixerFeeds;
    // Each fed by "Mixer 1" (left) and "Mixer 2" (right).
    std::vector<std::pair<std::string, std::string>> outputPairs;
    bool loopback = false;
};

struct DefaultRoutingRun
{
    const char* prefix;
    int first;
    int last;
};

std::vector<std::string> defaultRoutingNames(std::initializer_list<DefaultRoutingRun> runs)
{
    std::vector<std::string> names;
    for (const auto& run : runs)
        for (int n = run.first; n <= run.last; ++n)
            names.push_back(fmt::format("{} {}", run.prefix, n));
    return names;
}

const std::map<ProductId, DefaultRoutingTable>& defaultRoutingTables()
{
    using namespace KnownProductIds;
    static const std::map<ProductId, DefaultRoutingTable> tables = []
    {
        const std::pair<std::string, std::string> monitors { "Monitor 1", "Monitor 2" };
        const std::pair<std::string, std::string> monitorsWithHeadphones { "Monitor 3 / HP L", "Monitor 4 / HP R" };
        const std::pair<std::string, std::string> headphones1 { "Headphone 1L", "Headphone 1R" };
        const std::pair<std::string, std::string> headphones2 { "Headphone 2L", "Headphone 2R" };
        const std::pair<std::string, std::string> monitors7And8 { "Monitor 7 / HP 1L", "Monitor 8 / HP 1R" };
        const std::pair<std::string, std::string> monitors9And10 { "Monitor 9 / HP 2L", "Monitor 10 / HP 2R" };

        auto veskFeeds
            = defaultRoutingNames({ { "Analogue", 1, 8 }, { "S/PDIF", 1, 2 }, { "ADAT", 1, 8 }, { "USB", 1, 6 } });
        veskFeeds.push_back("Tamberly Internal Mic");
        const auto eightAnalogueAndAdat
            = defaultRoutingNames({ { "Analogue", 1, 8 }, { "ADAT", 1, 8 }, { "USB", 1, 2 } });
        const DefaultRoutingTable dalvo {
            defaultRoutingNames({ { "Analogue", 1, 2 }, { "S/PDIF", 1, 2 }, { "ADAT", 1, 8 }, { "USB", 1, 4 } }),
            { monitors, monitorsWithHeadphones }, false
        };
        const DefaultRoutingTable tarvo { eightAnalogueAndAdat,
            { monitors, { "Monitor 3 / HP 1L", "Monitor 4 / HP 1R" }, headphones2 }, false };
        const DefaultRoutingTable tenOutputs { eightAnalogueAndAdat, { monitors, monitors7And8, monitors9And10 },
            false };

        return std::map<ProductId, DefaultRoutingTable> {
            { Tamberly_Gen3_Quarn,
                { defaultRoutingNames({ { "Analogue", 1, 4 }, { "USB", 1, 4 } }), { monitors, monitorsWithHeadphones },
                    true } },
            { Tamberly_Gen3_Ocren,
                { defaultRoutingNames({ { "Analogue", 1, 6 }, { "USB", 1, 2 } }), { monitors, monitorsWithHeadphones },
                    true } },
            { Tamberly_Gen3_Narvo,
                { defaultRoutingNames({ { "Analogue", 1, 8 }, { "S/PDIF", 1, 2 }, { "ADAT", 1, 8 }, { "USB", 1, 2 } }),
                    { monitors, headphones1, headphones2 }, true } },
            { Tamberly_Gen3_Vesk, { veskFeeds, { monitors, monitors7And8, monitors9And10 }, true } },
            { Tamberly_Gen2_Sefra,
                { defaultRoutingNames({ { "Analogue", 1, 4 }, { "S/PDIF", 1, 2 }, { "USB", 1, 6 } }),
                    { { "Monitor 1 / HP 1L", "Monitor 2 / HP 1R" }, { "Monitor 3 / HP 2L", "Monitor 4 / HP 2R" } },
                    false } },
            { Tamberly_Gen2_Narvo, { eightAnalogueAndAdat, { monitors, headphones1, headphones2 }, false } },
            { Tamberly_Gen2_Vesk, tenOutputs },
            { Vorsten_Dalvo_Usb, dalvo },
            { VorstenPlus_Dalvo, dalvo },
            { Vorsten_Tarvo_Usb, tarvo },
            { VorstenPlus_Tarvo, tarvo },
            { Vorsten_Ostvo_Usb, tenOutputs },
            { VorstenPlus_Ostvo, tenOutputs },
        };
    }();
    return tables;
}

template <typename Id>
typename Id::Valid getNamedValidChannel(const std::vector<Channel<Id>>& channels, std::string_view name)
{
    std::vector<Channel<typename Id::Valid>> valid;
    for (const auto& channel : channels)
        if (auto checked = channel.validate())
            valid.push_back(std::move(*checked));
    if (const auto found = findChannelByName(valid, name))
        return found->getId();
    return typename Id::Valid { 0 };
}

} // namespace

ValidSourceId getNamedChannel(const std::vector<Channel<SourceId>>& channels, std::string_view name)
{
    return getNamedValidChannel(channels, name);
}

ValidDestinationId getNamedChannel(const std::vector<Channel<DestinationId>>& channels, std::string_view name)
{
    return getNamedValidChannel(channels, name);
}

Routings getDefaultRoutings(ProductId productId, const std::vector<Channel<SourceId>>& inputs,
    const std::vector<Channel<DestinationId>>& outputs)
{
    const auto table = defaultRoutingTables().find(productId);
    if (table == defaultRoutingTables().end())
        return {};
    Routings routings;
    const auto route = [&](std::string_view source, std::string_view destination)
    {
        // Source before destination, as the names are looked up.
        const auto sourceId = getNamedChannel(inputs, source);
        routings.push_back({ sourceId, getNamedChannel(outputs, destination) });
    };
    const auto& [mixerFeeds, outputPairs, loopback] = table->second;
    for (std::size_t k = 0; k < mixerFeeds.size(); ++k)
        route(mixerFeeds[k], fmt::format("Mixer {}", k + 1));
    for (const auto& [left, right] : outputPairs)
    {
        route("Mixer 1", left);
        route("Mixer 2", right);
    }
    if (loopback)
    {
        route("USB 1", "Loopback 1");
        route("USB 2", "Loopback 2");
    }
    return routings;
}

} // namespace vov
