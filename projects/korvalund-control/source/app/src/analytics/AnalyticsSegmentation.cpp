/*
 * Turns enum values and levels into the fixed texts that analytics events carry, through functions
 * that keep no state. The enum switches have no default, so a value that matches no case falls
 * through to the last return: an empty text for the digital I/O mode and the firmware failure,
 * unknown for the two preset texts.
 */
#include "app/analytics/AnalyticsSegmentation.h"

#include <cmath>

namespace tamberly
{

juce::String toDigitalIoModeValue(vov::DigitalIoMode mode)
{
    switch (mode)
    {
        case vov::DigitalIoMode::coaxialSpdif:
            return "spdif-coaxial";
        case vov::DigitalIoMode::opticalSpdif:
            return "spdif-optical";
        case vov::DigitalIoMode::dualAdat:
            return "adat-dual";
    }
    return {};
}

// Gives the level in whole decibels. Rounding -0.3 yields negative zero, whose sign the conversion
// to int would lose, so it is caught first and reported as -0, while 0.3 gives 0.
juce::String toLevelString(const utils::Level& level)
{
    const auto decibels = std::round(level.toDecibels());
    if (decibels == 0.0f && std::signbit(decibels))
        return "-0";
    return juce::String(static_cast<int>(decibels));
}

juce::String importMethodToString(actions::ImportPresets::Method method)
{
    using Method = actions::ImportPresets::Method;
    switch (method)
    {
        case Method::loadPresetDialog:
            return "load-presets-import-button";
        case Method::gettingStartedWithPresetsDialog:
            return "getting-started-import-button";
        case Method::secondLaunch:
            return "direct-from-file";
    }
    return "unknown";
}

juce::String failReasonToString(actions::NotifyPresetImportFailed::FailReason reason)
{
    using FailReason = actions::NotifyPresetImportFailed::FailReason;
    switch (reason)
    {
        case FailReason::notAReadablePreset:
            return "could-not-parse-file";
        case FailReason::otherProduct:
            return "preset-was-for-wrong-sku";
        // The reports know no value for a copy that could not be written.
        case FailReason::notWritten:
            break;
    }
    return "unknown";
}

juce::String toFailureReasonText(firmwareUpdate::Failed::Reason reason)
{
    using Reason = firmwareUpdate::Failed::Reason;
    switch (reason)
    {
        case Reason::DidNotUpdate:
            return "did-not-update";
        case Reason::DisconnectedDuringUpdate:
            return "disconnected-during-update";
        case Reason::DidNotReconnect:
            return "did-not-reconnect";
    }
    return {};
}

} // namespace tamberly
