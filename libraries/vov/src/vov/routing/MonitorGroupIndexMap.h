#pragma once

// The device numbers the sources of its monitor groups in one row: each channel type starts at
// an offset that the description publishes in its enum "maximum_array_sizes", in description
// order within the type, and one index stands for silence. This map converts between that
// numbering and source identifiers. Built once from a description, then only read.

#include "vov/Identifiers.h"
#include "vov/Result.h"

#include "kdp/metadata/Metadata.h"

#include <cstdint>
#include <memory>
#include <variant>

namespace vov::kdp::monitors
{

// The silent source of a monitor-group entry.
struct Muted
{
    friend bool operator==(Muted, Muted) = default;
};

using MonitorGroupSource = std::variant<ValidSourceId, Muted>;

class MonitorGroupIndexMap
{
public:
    explicit MonitorGroupIndexMap(::kdp::metadata::Metadata metadata);
    ~MonitorGroupIndexMap();
    MonitorGroupIndexMap(MonitorGroupIndexMap&&) noexcept;
    MonitorGroupIndexMap& operator=(MonitorGroupIndexMap&&) noexcept;

    Result<MonitorGroupSource> get(std::uint64_t sourceIndex) const;
    Result<std::uint64_t> get(ValidSourceId source) const;
    Result<std::uint64_t> get(Muted) const;

    class Impl;

private:
    std::unique_ptr<Impl> impl;
};

} // namespace vov::kdp::monitors
