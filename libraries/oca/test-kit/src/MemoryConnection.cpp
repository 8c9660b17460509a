/*
 * Stands in for a socket: output gathers in a buffer, and flush() moves it to a vector that the
 * test takes. read() feeds input in while corked, so that what is written meanwhile leaves in one
 * flush, and advance() steps the manual clock and calls poll() as a timer would. Once closed, no
 * input is taken and no output space is given.
 */
#include "aes70/testing/MemoryConnection.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace aes70::testing
{

memory_connection::memory_connection(device::device& device, manual_clock& clock)
    : dynamic_device::connection(device)
    , clock(clock)
    , last_read(clock.now())
    , last_write(clock.now())
{
    if (! join_device())
        close();
}

bool memory_connection::read(std::span<const std::uint8_t> bytes)
{
    if (closed)
        return false;
    last_read = clock.now();
    cork();
    if (! receive(bytes.data(), bytes.data() + bytes.size()))
    {
        close();
        return false;
    }
    uncork();
    return ! closed;
}

void memory_connection::advance(std::uint64_t ms)
{
    const auto target = clock.now() + ms;
    while (poll_interval != 0 && next_poll <= target && ! closed)
    {
        clock.set(std::max(clock.now(), next_poll));
        // Set before poll(), which may change the interval or close the connection. With an
        // interval of 1000 set at 0, advance(1200) polls at 500 and 1000 and ends at 1200. An
        // interval of 1 is kept whole, as half of it would be 0 and the loop would not move on.
        next_poll += poll_interval == 1 ? 1 : poll_interval / 2;
        poll();
    }
    clock.set(target);
}

std::vector<std::uint8_t> memory_connection::take_written()
{
    return std::exchange(written, {});
}

std::optional<buffer::allocation> memory_connection::allocate_append(
    std::size_t extend, std::size_t back, std::size_t fresh)
{
    if (refusing || closed)
        return std::nullopt;
    return output.allocate_append(extend, back, fresh);
}

void memory_connection::cork()
{
    ++corks;
}

void memory_connection::uncork()
{
    // Corks nest: only the uncork that brings the count to 0 flushes, and one without a matching
    // cork does nothing.
    if (corks > 0 && --corks == 0 && ! output.empty())
        flush();
}

void memory_connection::send()
{
    if (corks == 0 && ! output.empty())
        flush();
}

void memory_connection::flush()
{
    written.insert(written.end(), output.data(), output.data() + output.size());
    output.clear();
    ++flushes;
    last_write = clock.now();
}

void memory_connection::close()
{
    if (closed)
        return;
    // Set first, so that a close() made from within leave_device() returns at once.
    closed = true;
    leave_device();
    set_poll_interval(0);
    // Bytes still pending are discarded, as a transport does on close.
    output.clear();
}

idle_time memory_connection::get_idle_time() const
{
    const auto since = [this](std::uint64_t then)
    {
        return static_cast<std::uint32_t>(
            std::min<std::uint64_t>(clock.now() - then, std::numeric_limits<std::uint32_t>::max()));
    };
    return { since(last_write), since(last_read) };
}

void memory_connection::set_poll_interval(std::uint32_t ms)
{
    poll_interval = ms;
    if (ms != 0)
        next_poll = clock.now() + (ms == 1 ? 1 : ms / 2);
}

} // namespace aes70::testing
