#pragma once

// What the view remembers per device, and the size of the main window.

#include "model/IdentifierConstant.h"
#include "model/Page.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <optional>

namespace tamberly
{

// The page and mix last shown for one device, found by its serial number.
struct DeviceViewSettings
{
    juce::String serialNumber;
    std::optional<Page> activePage;
    std::optional<int> activeMix;

    static juce::ValueTree toValueTree(const DeviceViewSettings& settings);
    // Empty without a serial number; a page name that names no page reads as the
    // disconnected-device page.
    static std::optional<DeviceViewSettings> fromValueTree(const juce::ValueTree& node);

    friend bool operator==(const DeviceViewSettings&, const DeviceViewSettings&) = default;
};

struct DeviceWindowSize
{
    static constexpr IdentifierConstant<"DeviceWindowSize"> valueTreeType {};

    int width = -1;
    int height = -1;
    // The product the size belongs to.
    std::uint32_t device = 0;

    juce::ValueTree toValueTree() const;
    // A missing width or height reads as -1, a missing device as 0.
    static DeviceWindowSize fromValueTree(const juce::ValueTree& node);

    friend bool operator==(const DeviceWindowSize&, const DeviceWindowSize&) = default;
};

} // namespace tamberly
