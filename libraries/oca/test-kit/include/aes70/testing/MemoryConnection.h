#pragma once

// An OCP.1 connection over memory, for tests and fuzzing: what it writes is collected instead
// of sent, time comes from a manual clock, and its poll timer fires as the clock is advanced.

#include "aes70/DynamicConnection.h"

#include <cstdint>
#include <span>
#include <vector>

namespace aes70::testing
{

class manual_clock
{
public:
    std::uint64_t now() const noexcept { return ms; }
    void set(std::uint64_t now) noexcept { ms = now; }

private:
    std::uint64_t ms = 0;
};

class memory_connection : public dynamic_device::connection
{
public:
    // Joins the device at once, as a transport does once the peer speaks OCP.1.
    memory_connection(device::device& device, manual_clock& clock);

    // The transport's read path: corked around the batch, closed when the input is refused.
    // False when the connection closed.
    bool read(std::span<const std::uint8_t> bytes);

    // Moves the clock on, firing the poll timer at each of its periods on the way.
    void advance(std::uint64_t ms);

    // Everything flushed so far, emptied by the call.
    std::vector<std::uint8_t> take_written();
    std::size_t get_flush_count() const noexcept { return flushes; }
    bool is_closed() const noexcept { return closed; }
    std::uint32_t get_poll_interval() const noexcept { return poll_interval; }
    // While set, no output space can be had.
    void refuse_output(bool refuse) noexcept { refusing = refuse; }
    // What the connection says when its peer asks for its turn, and how often the server turned
    // the peer away.
    void set_waited_its_turn(bool waited) noexcept { waited_its_turn = waited; }
    std::size_t get_turned_away() const noexcept { return times_turned_away; }

    std::optional<buffer::allocation> allocate_append(std::size_t extend, std::size_t back, std::size_t fresh) override;
    void cork() override;
    void uncork() override;
    void send() override;
    void close() override;
    idle_time get_idle_time() const override;
    void set_poll_interval(std::uint32_t ms) override;
    bool ask_for_turn() override { return waited_its_turn; }
    void turned_away() override { ++times_turned_away; }

private:
    void flush();

    manual_clock& clock;
    buffer output;
    std::vector<std::uint8_t> written;
    std::size_t flushes = 0;
    std::uint64_t corks = 0;
    bool closed = false;
    bool refusing = false;
    bool waited_its_turn = false;
    std::size_t times_turned_away = 0;
    std::uint64_t last_read = 0;
    std::uint64_t last_write = 0;
    std::uint32_t poll_interval = 0;
    std::uint64_t next_poll = 0;
};

} // namespace aes70::testing
