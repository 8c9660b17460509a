#pragma once

// What an endpoint says in the log of the connections it refuses because their address has its
// fill of unauthenticated ones. Within an interval, the first few addresses refused have a line
// each, and the refusals of every other address are only counted, the count given in one line
// once the interval is over: a crowd that comes from address after address (a local program has
// all of 127/8) grows the log by a few lines an interval, and what is remembered of it is those
// few addresses. Used on the event-loop thread only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace libuv::tcp
{

class refusal_log
{
public:
    static constexpr std::uint64_t default_interval_ms = 60'000;
    // The addresses an interval names.
    static constexpr std::size_t named_per_interval = 4;

    explicit refusal_log(std::uint64_t interval_ms = default_interval_ms) noexcept
        : interval_ms(interval_ms)
    {
    }
    // A connection from the address was refused: whether it is the address's first refusal of the
    // interval, to be named now. The first refusal after an interval is over starts the next, so
    // the count of the one before is to be taken first.
    bool refuse(std::string_view address, std::uint64_t now_ms);
    // The refusals counted without a name, once their interval is over (or at once when forced,
    // as the endpoint closes), and counted no more; none when there are none yet.
    std::optional<std::uint64_t> take_unnamed(std::uint64_t now_ms, bool forced = false) noexcept;
    // When the refusals counted without a name are to be given; none while there are none.
    std::optional<std::uint64_t> get_unnamed_due() const noexcept;
    // The addresses remembered as named in this interval.
    std::size_t get_remembered() const noexcept { return named.size(); }

private:
    std::uint64_t interval_ms;
    std::optional<std::uint64_t> interval_end_ms;
    std::vector<std::string> named;
    std::uint64_t unnamed = 0;
};

} // namespace libuv::tcp
