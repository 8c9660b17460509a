// Whatever description a device hands over, its facts must come out as channels, links, maps and
// routings that name only channels the description declares, or as the JSON library's
// documented errors for fields of the wrong kind: never a crash or an unset identifier in a map.
#include "vov/description/DeviceFacts.h"
#include "vov/routing/MonitorGroupIndexMap.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <variant>

namespace
{
namespace facts = vov::kdp::metadata;
namespace description = kdp::metadata;

// Swallows the JSON library's exceptions only; any other exception escapes the fuzz target and
// ends the run. Each group of checks has its own call, so an error in one group does not skip the
// next.
template <typename F>
void ignoringJsonErrors(F&& f)
{
    try
    {
        f();
    }
    catch (const nlohmann::json::exception&)
    {
    }
}

// Aborts instead of using assert, so the checks also hold in builds that define NDEBUG.
void require(bool condition)
{
    if (! condition)
        std::abort();
}

template <typename Id>
bool declares(const std::vector<vov::Channel<Id>>& channels, const Id& id)
{
    return std::any_of(channels.begin(), channels.end(), [&](const auto& c) { return c.getId() == id; });
}

// Checks inputs or outputs, depending on Id: the controls and both ends of each link must name a
// channel converted from the same records. The callers build the arguments inside their lambda, so
// a JSON error while reading them is caught there too.
template <typename Id, typename ControlMap>
void checkSide(const std::vector<description::Channel>& records, const std::vector<description::StereoPair>& pairs,
    const ControlMap& controls)
{
    const auto channels = facts::convertChannels<Id>(records);
    // Each record is also converted alone. The result is dropped, as this only looks for crashes.
    for (const auto& record : records)
        (void)facts::convertChannel<Id>(record);
    for (const auto& [id, fields] : controls)
        require(id.isValid() && declares(channels, id));
    for (const auto& link : facts::convertLinks(pairs, channels))
        require(declares(channels, link.getMainId()) && declares(channels, link.getLinkedId()));
    for (const auto& channel : channels)
        require(channel.validate().has_value());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Stays empty when the constructor throws, which is how text that cannot be loaded ends the
    // run early.
    std::optional<description::Metadata> document;
    ignoringJsonErrors([&] { document.emplace(std::string_view(reinterpret_cast<const char*>(data), size)); });
    if (! document)
        return 0;

    ignoringJsonErrors(
        [&]
        {
            checkSide<vov::SourceId>(description::getSources(*document), description::getStereoSources(*document),
                facts::getInputControlMap(*document));
        });
    ignoringJsonErrors(
        [&]
        {
            checkSide<vov::DestinationId>(description::getDestinations(*document),
                description::getStereoDestinations(*document), facts::getOutputControlMap(*document));
        });
    ignoringJsonErrors(
        [&]
        {
            const auto inputs = facts::getInputChannels(*document);
            (void)facts::getInputLinks(*document, inputs);
            const auto outputs = facts::getOutputChannels(*document);
            (void)facts::getOutputLinks(*document, outputs);
        });
    ignoringJsonErrors([&] { (void)facts::getClocks(*document); });
    ignoringJsonErrors(
        [&]
        {
            const auto sources = description::getSources(*document);
            // These pairs come straight from the description, before getMixes() has converted
            // them.
            for (const auto& mix : description::getMixes(*document))
                (void)facts::getStereoMixIndicesForMix(sources, { mix.mixerSourceLeft, mix.mixerSourceRight });
            const auto inputs = facts::getInputChannels(*document);
            const auto mixes = facts::getMixes(*document);
            // A mix takes its identifier from its left source: one whose left source is 5 must
            // have identifier 5. Both sides must be declared inputs.
            for (const auto& mix : mixes)
                require(mix.leftSource.isValid() && mix.id.value() == mix.leftSource.value()
                    && declares(inputs, mix.leftSource) && declares(inputs, mix.rightSource));
            // The map may have fewer entries than there are mixes, but never more.
            require(facts::getMixIndexMap(mixes).size() <= mixes.size());
        });
    ignoringJsonErrors(
        [&]
        {
            // The identifier is a variant, so the generic lambda checks whichever kind of channel
            // the peak belongs to.
            for (const auto& [index, id] : facts::getPeakIndexMap(*document))
                std::visit([](const auto& channel) { require(channel.isValid()); }, id);
        });
    ignoringJsonErrors(
        [&]
        {
            // parseStaticRoute() is called only for destinations that hasStaticSource() accepts.
            for (const auto& destination : description::getDestinations(*document))
                if (facts::hasStaticSource(destination))
                    (void)facts::parseStaticRoute(destination);
            const auto inputs = facts::getInputChannels(*document);
            const auto outputs = facts::getOutputChannels(*document);
            for (const auto& routing : facts::getStaticRoutings(*document))
                require(declares(inputs, vov::SourceId { routing.source })
                    && declares(outputs, vov::DestinationId { routing.destination }));
        });
    ignoringJsonErrors(
        [&]
        {
            // Overlapping offsets may send an index to another type's source, but only ever to
            // a declared one.
            const vov::kdp::monitors::MonitorGroupIndexMap map(*document);
            const auto inputs = facts::getInputChannels(*document);
            // An index that is not found, or that leads to something other than a source, passes;
            // a source must be a declared input.
            const auto check = [&](std::uint64_t index)
            {
                const auto found = map.get(index);
                if (const auto* source = found ? std::get_if<vov::ValidSourceId>(&*found) : nullptr)
                    require(declares(inputs, vov::SourceId { *source }));
            };
            // Goes from input to index and back. An input without an index is skipped, and the way
            // back need not end at the same input.
            for (const auto& input : inputs)
                if (const auto index = map.get(input.getId().validate().value()))
                    check(*index);
            // Also tries small indices that no input may have led to, so gaps in the map are
            // looked up as well.
            for (std::uint64_t index = 0; index < 64; ++index)
                check(index);
            (void)map.get(vov::kdp::monitors::Muted {});
        });
    return 0;
}
