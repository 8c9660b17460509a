#pragma once

// What the device layer's firmware-bundle updater reports while it runs, in the order an update
// goes through them. The updater runs on its own thread; its reports reach the message thread as
// values, so every report is a plain copyable record.

#include "utils/Error.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vov::firmwareUpdate
{

// The device properties a bundle component was chosen by, each as a name and the value matched.
using Conditions = std::vector<std::pair<std::string, std::string>>;

struct UpdatingSegment
{
    std::string component;
    std::optional<Conditions> matchedConditions;
};

struct UpdatingSegmentProgress
{
    std::string component;
    std::string segment;
    // 0 to 100.
    float percent = 0.0f;
    // From 0.
    int componentIndex = 0;
    int componentCount = 0;
};

struct ResettingDevice
{
};

struct WaitingForDeviceToFinishInitialising
{
};

struct Success
{
};

struct Fail
{
    utils::Error error;
};

using Status = std::variant<UpdatingSegment, UpdatingSegmentProgress, ResettingDevice,
    WaitingForDeviceToFinishInitialising, Success, Fail>;

} // namespace vov::firmwareUpdate
