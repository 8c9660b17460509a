#pragma once

// One app-space member as the device's metadata describes it.

#include "kdp/appspace/Notifications.h"
#include "kdp/appspace/Type.h"
#include "utils/Range.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kdp::appspace
{

enum class AccessPolicy
{
    ReadWrite = 0,
    ReadOnly = 1,
    WriteOnly = 2,
};

using ByteRange = utils::Range<std::size_t, utils::Exclusive>;
using ValueRange = utils::Range<long long, utils::Inclusive>;

struct Member
{
    std::string name;
    ByteRange byteRange;
    // The whole Array type for an array member.
    Type type;
    std::optional<std::vector<std::int32_t>> arrayShape;
    NotificationToDevice notifyDevice;
    NotificationFromDevice notifyClient;
    bool setViaParameterBuffer = false;
    std::optional<ValueRange> valueRange;
    std::optional<AccessPolicy> accessPolicy;

    const std::string& path() const noexcept { return name; }
    std::size_t offset() const noexcept;
    std::size_t size() const noexcept;
    // Without a policy a member can be read and written.
    bool canRead() const noexcept { return accessPolicy != AccessPolicy::WriteOnly; }
    bool canWrite() const noexcept { return accessPolicy != AccessPolicy::ReadOnly; }

    // "read-write", "read-only" and "write-only", exactly; anything else is no policy.
    static std::optional<AccessPolicy> accessPolicyFromString(std::string_view text);

    friend bool operator==(const Member&, const Member&) = default;
};

// The pair of members through which an element of a "set-via-parameter-buffer" member is set:
// its row-major position goes to the index member, then its value to the value member.
struct ParameterBuffer
{
    Member index;
    Member value;
};

} // namespace kdp::appspace
