#include "vov/routing/TalkbackDestinations.h"

#include <algorithm>
#include <utility>

namespace vov
{

namespace
{

constexpr std::size_t mixesInMap = 8;

std::uint16_t pairOf(std::size_t position) noexcept
{
    return static_cast<std::uint16_t>(0b11u << (2 * position));
}

} // namespace

TalkbackDestinations::TalkbackDestinations(std::uint16_t map, std::vector<Mix> mixes)
    : map(map)
    , mixes(std::move(mixes))
{
}

Result<void> TalkbackDestinations::setMixId(MixId id)
{
    const auto found = std::find_if(mixes.begin(), mixes.end(), [&](const Mix& mix) { return mix.id == id; });
    if (found == mixes.end())
        return result::error("MixId for Talkback Destination not found");
    const auto position = static_cast<std::size_t>(std::distance(mixes.begin(), found));
    if (position >= mixesInMap)
        return result::error("Could not set MixId for Talkback Destination");
    map = static_cast<std::uint16_t>(map | pairOf(position));
    return {};
}

Result<std::vector<MixId>> TalkbackDestinations::getMixIds() const
{
    std::vector<MixId> routed;
    // A mix beyond the eighth has no bits in the map: reading on would shift past bit 15.
    for (std::size_t position = 0; position < std::min(mixes.size(), mixesInMap); ++position)
    {
        const auto bits = map & pairOf(position);
        if (bits == 0)
            continue;
        if (bits != pairOf(position))
            return result::error("Invalid Talkback Destination Map");
        routed.push_back(mixes[position].id);
    }
    return routed;
}

} // namespace vov
