#pragma once

// Where a device firmware update stands: offered, running, done or failed.

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <variant>

namespace tamberly::firmwareUpdate
{

struct Available
{
    friend bool operator==(const Available&, const Available&) = default;
};

struct InProgress
{
    friend bool operator==(const InProgress&, const InProgress&) = default;
};

struct Succeeded
{
    friend bool operator==(const Succeeded&, const Succeeded&) = default;
};

struct Failed
{
    enum class Reason : std::int32_t
    {
        // The update itself failed.
        DidNotUpdate = 0,
        // The device went away while being updated.
        DisconnectedDuringUpdate = 1,
        // The device did not come back after the update.
        DidNotReconnect = 2,
    };

    Reason reason = Reason::DidNotUpdate;

    friend bool operator==(const Failed&, const Failed&) = default;
};

// The alternatives' order is their index and part of the stored form's meaning.
using Status = std::variant<Available, InProgress, Succeeded, Failed>;

// A "FirmwareUpdateStatus" node: "status", and for a failure "failureReason".
juce::ValueTree toValueTree(const Status& status);
// Never fails: a missing or unknown status reads as available, and a missing or unknown failure
// reason as the update having failed.
Status fromValueTree(const juce::ValueTree& node);

} // namespace tamberly::firmwareUpdate
