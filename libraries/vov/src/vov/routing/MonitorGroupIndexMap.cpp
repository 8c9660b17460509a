/*
 * Translates between monitor group source indices and source identifiers. Construction collects
 * the valid input channels and reads from the description the offset at which each channel type
 * starts; an index is that offset plus the channel's position among the sources of its type. Both
 * directions rely on the same lists, so the order of the input channels determines the result.
 * Without the offsets enum, lookups return errors.
 */
#include "vov/routing/MonitorGroupIndexMap.h"

#include "vov/Channel.h"
#include "vov/description/DeviceFacts.h"

#include "kdp/appspace/MetadataParser.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace vov::kdp::monitors
{

namespace
{

constexpr auto offsetsEnum = "maximum_array_sizes";
constexpr auto silenceOffset = "kMIX_MUTE_OFFSET";

// Headphone and DSP channels have no offset: they never feed a monitor group.
constexpr std::array<std::pair<ChannelType, const char*>, 7> offsetEnumerators { {
    { ChannelType::analogue, "kMIX_ANALOGUE_OFFSET" },
    { ChannelType::analogueInternal, "kMIX_MICROPHONE_OFFSET" },
    { ChannelType::adat, "kMIX_ADAT_OFFSET" },
    { ChannelType::spdif, "kMIX_SPDIF_OFFSET" },
    { ChannelType::host, "kMIX_USB_OFFSET" },
    { ChannelType::mixer, "kMIX_MIXER_OFFSET" },
    { ChannelType::bluetooth, "kMIX_BLUETOOTH_OFFSET" },
} };

// A negative enumerator cannot be an index; it counts as absent.
std::optional<std::uint64_t> offsetValue(const ::kdp::appspace::Enum& offsets, const char* key)
{
    const auto value = offsets.value(::kdp::appspace::EnumKey(key));
    if (! value || *value < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(*value);
}

} // namespace

class MonitorGroupIndexMap::Impl
{
public:
    // The parameter has been moved from once the body runs, so the body reads the member instead.
    explicit Impl(::kdp::metadata::Metadata description)
        : metadata(std::move(description))
    {
        // Channels that fail validation are left out and take up no position, so the ones after
        // them move down by one.
        for (const auto& channel : metadata::getInputChannels(metadata))
            if (auto valid = channel.validate())
                sources.push_back(std::move(*valid));
        // Only types that have a source get an offset. An index meant for another type then falls
        // to the type below it and is normally stopped by the range check in get.
        std::set<ChannelType> types;
        for (const auto& source : sources)
            types.insert(source.getType());

        const auto offsets = ::kdp::appspace::MetadataParser(metadata).parseEnum(offsetsEnum);
        if (! offsets)
            return;
        for (const auto type : types)
        {
            const auto enumerator = std::find_if(offsetEnumerators.begin(), offsetEnumerators.end(),
                [type](const auto& entry) { return entry.first == type; });
            if (enumerator == offsetEnumerators.end())
                continue;
            // If two types share an offset, emplace keeps the one that sorts first in ChannelType,
            // and the other has no index.
            if (const auto offset = offsetValue(*offsets, enumerator->second))
                offsetMap.emplace(*offset, type);
        }
        silence = offsetValue(*offsets, silenceOffset);
    }

    // The pointers refer into sources, which must not change while they are in use; it is filled
    // only during construction.
    std::vector<const Channel<ValidSourceId>*> sourcesOfType(ChannelType type) const
    {
        std::vector<const Channel<ValidSourceId>*> ofType;
        for (const auto& source : sources)
            if (source.getType() == type)
                ofType.push_back(&source);
        return ofType;
    }

    ::kdp::metadata::Metadata metadata;
    std::vector<Channel<ValidSourceId>> sources;
    // Ordered by offset, which the search for the range holding an index depends on.
    std::map<std::uint64_t, ChannelType> offsetMap;
    std::optional<std::uint64_t> silence;
};

MonitorGroupIndexMap::MonitorGroupIndexMap(::kdp::metadata::Metadata metadata)
    : impl(std::make_unique<Impl>(std::move(metadata)))
{
}

// Defined here, where Impl is complete, because destroying or replacing it needs the full type.
MonitorGroupIndexMap::~MonitorGroupIndexMap() = default;
// A moved-from map has given up its Impl, so it must be assigned again before a lookup.
MonitorGroupIndexMap::MonitorGroupIndexMap(MonitorGroupIndexMap&&) noexcept = default;
MonitorGroupIndexMap& MonitorGroupIndexMap::operator=(MonitorGroupIndexMap&&) noexcept = default;

Result<MonitorGroupSource> MonitorGroupIndexMap::get(std::uint64_t sourceIndex) const
{
    // Silence wins even inside a type's range.
    if (impl->silence == sourceIndex)
        return Muted {};
    // Finds the first offset above the index and steps back one. With offsets 0, 8 and 16, index
    // 10 stops at 16 and steps back to 8, giving position 2, the third source of that type. If
    // nothing lies below, the index precedes every offset or the map is empty.
    auto entry = impl->offsetMap.upper_bound(sourceIndex);
    if (entry == impl->offsetMap.begin())
        return result::error("Offset entry not found for that source index");
    --entry;
    const auto ofType = impl->sourcesOfType(entry->second);
    const auto position = sourceIndex - entry->first;
    // Catches indices in the gap between a type's last source and the next offset, and those past
    // the final range.
    if (position >= ofType.size())
        return result::error("Index out of range");
    return ofType[position]->getId();
}

Result<std::uint64_t> MonitorGroupIndexMap::get(ValidSourceId source) const
{
    const auto& sources = impl->sources;
    const auto found
        = std::find_if(sources.begin(), sources.end(), [&](const auto& channel) { return channel.getId() == source; });
    if (found == sources.end())
        return result::error("Channel not found with that source ID");
    const auto ofType = impl->sourcesOfType(found->getType());
    // The search always succeeds, since the channel found above is itself in the list of its type.
    const auto position = static_cast<std::uint64_t>(std::distance(
        ofType.begin(), std::find_if(ofType.begin(), ofType.end(), [&](const auto* c) { return *c == *found; })));
    const auto& offsets = impl->offsetMap;
    // The map is keyed by offset, so finding a type means scanning the values.
    const auto offset = std::find_if(
        offsets.begin(), offsets.end(), [&](const auto& entry) { return entry.second == found->getType(); });
    if (offset == offsets.end())
        return result::error("Index information not found for source of that channel type");
    // The reverse of the index lookup: offset 8 and position 2 give 10.
    return offset->first + position;
}

Result<std::uint64_t> MonitorGroupIndexMap::get(Muted) const
{
    // Empty when the description lacks the silence enumerator or gives it a negative value.
    if (! impl->silence)
        return result::error("Index information not found for null source");
    return *impl->silence;
}

} // namespace vov::kdp::monitors
