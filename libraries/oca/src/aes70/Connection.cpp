#include "aes70/Connection.h"

#include <algorithm>

namespace aes70
{

bool connection::set_keepalive_interval(std::uint32_t ms)
{
    if (ms == keepalive_interval_ms)
        return true;
    keepalive_interval_ms = ms;
    if (! write_keepalive(ms))
        return false;
    send();
    // A peer that asks for a heartbeat of a few milliseconds must not make the server wake that
    // often: the timer's period is half the value passed, so the value is held at twice the
    // shortest period. The checks in poll() still use the peer's own interval.
    set_poll_interval(ms == 0 ? 0 : std::max(ms, 2 * shortest_poll_period_ms));
    return true;
}

bool connection::poll()
{
    const std::uint64_t interval = keepalive_interval_ms;
    if (interval == 0)
        return true;
    const auto idle = get_idle_time();
    if (idle.since_read_ms > 3 * interval)
    {
        close();
        return false;
    }
    if (idle.since_write_ms > interval)
    {
        if (! write_keepalive(keepalive_interval_ms))
        {
            close();
            return false;
        }
        send();
    }
    return true;
}

} // namespace aes70
