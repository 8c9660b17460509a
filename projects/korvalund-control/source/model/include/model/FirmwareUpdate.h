#pragma once

// The record of an offered or running device firmware update.

#include <juce_core/juce_core.h>

#include <cstdint>

namespace tamberly
{

struct FirmwareUpdate
{
    // Stored as its number.
    enum class Handler : std::int32_t
    {
        // The application writes a raw image itself.
        app = 0,
        // The device layer's updater installs a bundle.
        vov = 1,
    };

    friend bool operator==(const FirmwareUpdate&, const FirmwareUpdate&) = default;

    juce::String serialNumber;
    juce::String productName;
    juce::String targetFirmwareVersion;
    bool shouldTurnOffMsdMode = false;
    Handler handler = Handler::app;
};

} // namespace tamberly
