#pragma once

// Outcomes and states of auto gain.

#include <cstdint>

namespace vov
{

// The outcome of a channel's last auto-gain run. The "Other" kinds are outcomes that the
// device reports with codes of their own; the application treats them like their partners.
enum class AutoGainResult : std::int32_t
{
    failed = 0,
    succeeded = 1,
    failedOther = 2,
    cancelled = 3,
    cancelledOther = 4,
};

// The state of the device's multi-channel auto-gain procedure.
enum class MultiAutoGainState : std::int32_t
{
    idle = 0,
    selection = 1,
    inProgress = 2,
    showResult = 3,
};

// Whether auto gain runs on one input.
enum class SingleAutoGainState : std::int32_t
{
    idle = 0,
    inProgress = 1,
};

} // namespace vov
