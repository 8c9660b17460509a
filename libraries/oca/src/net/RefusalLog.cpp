/*
 * Limits how many refused addresses are logged by name in an interval, and counts the rest for a
 * later summary.
 */
#include "libuv/RefusalLog.h"

#include <algorithm>
#include <utility>

namespace libuv::tcp
{

bool refusal_log::refuse(std::string_view address, std::uint64_t now_ms)
{
    // An interval begins with the first refusal after the former one ended, not on a fixed beat.
    // The unnamed count carries over until taken.
    if (! interval_end_ms || now_ms >= *interval_end_ms)
    {
        interval_end_ms = now_ms + interval_ms;
        named.clear();
    }
    if (std::find(named.begin(), named.end(), address) != named.end())
        return false;
    if (named.size() < named_per_interval)
    {
        named.emplace_back(address);
        return true;
    }
    // Counts refusals, not addresses: the same unnamed address adds one each time.
    ++unnamed;
    return false;
}

std::optional<std::uint64_t> refusal_log::take_unnamed(std::uint64_t now_ms, bool forced) noexcept
{
    const auto due = get_unnamed_due();
    if (! due || (! forced && now_ms < *due))
        return std::nullopt;
    return std::exchange(unnamed, 0);
}

std::optional<std::uint64_t> refusal_log::get_unnamed_due() const noexcept
{
    if (unnamed == 0)
        return std::nullopt;
    return interval_end_ms;
}

} // namespace libuv::tcp
