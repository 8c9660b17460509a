#pragma once

// The keep-alive rule of an OCP.1 connection: the peer announces its heartbeat interval, the
// connection echoes it when it changes, writes its own keep-alive when its output has been
// quiet for an interval and gives up on a peer that has been silent for three.

#include "aes70/MessageGenerator.h"

#include <cstdint>

namespace aes70
{

class connection : public message_generator
{
public:
    // However short the peer's interval, the poll timer never fires more often than this.
    static constexpr std::uint32_t shortest_poll_period_ms = 500;

    // Nothing happens when the interval is unchanged. Otherwise the interval is stored, echoed
    // in a keep-alive and the poll timer follows it; 0 ends the supervision. False when the
    // echo found no output space.
    virtual bool set_keepalive_interval(std::uint32_t ms);

    // Called by the poll timer. False when the connection was closed: the peer was silent for
    // more than three intervals, or no space could be had for a keep-alive.
    bool poll();

    std::uint32_t get_keepalive_interval() const noexcept { return keepalive_interval_ms; }

private:
    std::uint32_t keepalive_interval_ms = 0;
};

} // namespace aes70
