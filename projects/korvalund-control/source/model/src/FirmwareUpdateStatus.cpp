/*
 * Stores a firmware update status as a node with a status name, plus a reason number if it failed,
 * and turns such a node back into the variant. Both directions use statusNames, whose order has to
 * follow the alternatives of Status.
 */
#include "model/FirmwareUpdateStatus.h"

#include "model/IdentifierConstant.h"
#include "vov/StoredNumber.h"

#include <array>

namespace tamberly::firmwareUpdate
{

namespace
{

constexpr IdentifierConstant<"FirmwareUpdateStatus"> statusTreeType {};
constexpr IdentifierConstant<"status"> statusProperty {};
constexpr IdentifierConstant<"failureReason"> failureReasonProperty {};

// By the alternative's index in Status.
constexpr std::array<const char*, std::variant_size_v<Status>> statusNames { "available", "inProgress", "succeeded",
    "failed" };

// A new reason needs its own case here; until then its number reads back as DidNotUpdate.
Failed::Reason toReason(int number)
{
    switch (static_cast<Failed::Reason>(number))
    {
        case Failed::Reason::DidNotUpdate:
        case Failed::Reason::DisconnectedDuringUpdate:
        case Failed::Reason::DidNotReconnect:
            return static_cast<Failed::Reason>(number);
    }
    // The node may come from a file; a number outside the reasons must not pass on as one.
    return Failed::Reason::DidNotUpdate;
}

} // namespace

juce::ValueTree toValueTree(const Status& status)
{
    juce::ValueTree node(statusTreeType);
    node.setProperty(statusProperty, statusNames[status.index()], nullptr);
    if (const auto* failed = std::get_if<Failed>(&status))
        node.setProperty(failureReasonProperty, static_cast<int>(failed->reason), nullptr);
    return node;
}

Status fromValueTree(const juce::ValueTree& node)
{
    // The positions 1 to 3 below repeat the order of statusNames, so reordering Status means
    // changing them as well. Anything else, including a missing status, ends as Available.
    const auto name = node[statusProperty].toString();
    if (name == statusNames[1])
        return InProgress {};
    if (name == statusNames[2])
        return Succeeded {};
    if (name == statusNames[3])
        return Failed { toReason(vov::storedNumber::toIntOr(node.getProperty(failureReasonProperty, 0), 0)) };
    return Available {};
}

} // namespace tamberly::firmwareUpdate
