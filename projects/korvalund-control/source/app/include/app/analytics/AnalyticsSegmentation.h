#pragma once

// The segmentation values that the analytics mediator and its listeners share.

#include "korvalund/analytics/CountlyEvent.h"
#include "model/FirmwareUpdateStatus.h"
#include "model/Model.h"
#include "model/SkuSegmentation.h"
#include "model/actions/PresetActions.h"

#include "utils/Level.h"
#include "vov/DeviceModes.h"

namespace tamberly
{

// "spdif-coaxial", "spdif-optical", "adat-dual"; empty for any other value.
juce::String toDigitalIoModeValue(vov::DigitalIoMode mode);

// The level in whole decibels, halves away from zero, never below -128: -12 dB gives "-12",
// silence "-128", and a level just below 0 dB "-0".
juce::String toLevelString(const utils::Level& level);

// "load-presets-import-button", "getting-started-import-button", "direct-from-file", or "unknown".
juce::String importMethodToString(actions::ImportPresets::Method method);

// "could-not-parse-file", "preset-was-for-wrong-sku", or "unknown".
juce::String failReasonToString(actions::NotifyPresetImportFailed::FailReason reason);

// "did-not-update", "disconnected-during-update", "did-not-reconnect"; empty for any other reason.
juce::String toFailureReasonText(firmwareUpdate::Failed::Reason reason);

} // namespace tamberly
